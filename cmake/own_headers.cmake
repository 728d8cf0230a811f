# mcpi_own_headers(<target>): gives the library <target> only its own folder's headers. The
# folder is linked into a directory of the build tree named after the target
# (include/<target>/<folder> -> the folder), and that directory is the target's include
# directory, so "<folder>/name.hpp" is found by the target and by what links it, and by nothing
# else: a header of a layer that a target does not link is not found.
function(mcpi_own_headers target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
