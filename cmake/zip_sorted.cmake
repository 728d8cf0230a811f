# Run by cpack after it made a package (CPACK_POST_BUILD_SCRIPTS): writes a ZIP package again
# from the staged files, its entries in sorted order, since cpack adds a folder's files in the
# order the file system lists them. The archive writer gives every entry the time
# SOURCE_DATE_EPOCH (set by cpack_project_config.cmake where the environment does not set it),
# as cpack's own does.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
# The entries' names start with the package's folder unless the package has none.
if(CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
  set(mcpi_base ${CPACK_TOPLEVEL_DIRECTORY})
else()
  set(mcpi_base ${CPACK_TEMPORARY_DIRECTORY})
endif()
file(GLOB_RECURSE mcpi_entries RELATIVE ${mcpi_base} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT mcpi_entries)
# An entry's time is a local date and time, written in UTC so that it is the same in every time
# zone. An entry also holds its file's numeric owner and group: the archive is written in a user
# namespace that maps the builder to root (unshare, where the system allows one), so that they
# are 0 whoever builds; without one they are the builder's.
find_program(mcpi_unshare unshare)
set(mcpi_zip_command ${CMAKE_COMMAND} -E env TZ=UTC0 ${CMAKE_COMMAND} -E tar cf)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${package})
  set(mcpi_zip_failed 1)
  if(mcpi_unshare)
    execute_process(COMMAND ${mcpi_unshare} --map-root-user ${mcpi_zip_command} ${package}
                            --format=zip -- ${mcpi_entries}
                    WORKING_DIRECTORY ${mcpi_base} RESULT_VARIABLE mcpi_zip_failed
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(mcpi_zip_failed)
    message(STATUS "zip_sorted: no user namespace; the entries of ${package} carry the builder's owner")
    file(REMOVE ${package})
    execute_process(COMMAND ${mcpi_zip_command} ${package} --format=zip -- ${mcpi_entries}
                    WORKING_DIRECTORY ${mcpi_base} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
