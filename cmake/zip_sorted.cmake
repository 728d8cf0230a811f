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
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip -- ${mcpi_entries}
                  WORKING_DIRECTORY ${mcpi_base} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
