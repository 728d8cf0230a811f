# What every package of mcpi shares: the CPack fields that name it, its programs stripped, and
# the documents that the README links to, which are installed beside it so that its links
# resolve.
#
#   mcpi_install_readme_docs(DESTINATION [install() arguments...])
#       installs each docs/ file that README.md links to into DESTINATION/docs

set(CPACK_PACKAGE_NAME mcpi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mcpi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The programs go into a package stripped of their symbols (a page has no program files).
set(CPACK_STRIP_FILES ON)
# A ZIP package is written again with its entries sorted (reproducible.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zip_sorted.cmake)

# The links are read at configure time; a change to the README configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md mcpi_readme)
# A link's target follows "](". Square brackets would keep a CMake list from splitting at its
# semicolons, so they go.
string(REPLACE "](" "<link>" mcpi_readme "${mcpi_readme}")
string(REGEX REPLACE "[][]" "" mcpi_readme "${mcpi_readme}")
string(REGEX MATCHALL "<link>docs/[^)#]+" mcpi_readme_links "${mcpi_readme}")
set(MCPI_README_DOCS "")
foreach(link IN LISTS mcpi_readme_links)
  string(SUBSTRING "${link}" 6 -1 path)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
    message(FATAL_ERROR "README.md links to ${path}, which does not exist")
  endif()
  list(APPEND MCPI_README_DOCS ${PROJECT_SOURCE_DIR}/${path})
endforeach()
list(REMOVE_DUPLICATES MCPI_README_DOCS)
list(SORT MCPI_README_DOCS)

function(mcpi_install_readme_docs destination)
  install(FILES ${MCPI_README_DOCS} DESTINATION ${destination}/docs ${ARGN})
endfunction()
