# What every package of mcpi shares: the CPack fields that name it, its programs stripped, and
# the documents that the README links to, with those that they link to in turn, which are
# installed beside it so that every link resolves.
#
#   mcpi_install_readme_docs(DESTINATION [install() arguments...])
#       installs each docs/ file that README.md leads to into DESTINATION/docs, and the README
#       in other languages that it links to (README.ru.md) into DESTINATION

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
# A Debian package's members take the modes dpkg-deb gives them, whatever the umask.
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)

# The links are read at configure time; a change to a document configures again. The README
# links to documents in docs/, and they to others beside them and to their pictures, as
# Markdown links or HTML src and href: every file so reached is installed.
set(MCPI_README_DOCS "")
set(MCPI_README_TRANSLATIONS "")
set(mcpi_documents_to_read ${PROJECT_SOURCE_DIR}/README.md)
while(mcpi_documents_to_read)
  list(POP_FRONT mcpi_documents_to_read document)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${document})
  get_filename_component(folder ${document} DIRECTORY)
  file(READ ${document} text)
  # A link's target follows "](", or src=" or href=" in HTML. Square brackets and semicolons
  # would keep a CMake list from splitting where it should, so they go.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX REPLACE "(src|href)=\"" "<link>" text "${text}")
  string(REGEX REPLACE "[][;]" "" text "${text}")
  string(REGEX MATCHALL "<link>[^)\"#<> \t\n]+" links "${text}")
  foreach(link IN LISTS links)
    string(SUBSTRING "${link}" 6 -1 path)
    if(path MATCHES "^[a-z]+:")
      continue()
    endif()
    get_filename_component(target ${path} ABSOLUTE BASE_DIR ${folder})
    # The README in another language (README.ru.md) goes beside it, and the README itself is
    # there already.
    if(target STREQUAL "${PROJECT_SOURCE_DIR}/README.md")
      continue()
    endif()
    if(target MATCHES "^${PROJECT_SOURCE_DIR}/README\\.[a-z_]+\\.md$")
      if(NOT target IN_LIST MCPI_README_TRANSLATIONS)
        list(APPEND MCPI_README_TRANSLATIONS ${target})
        list(APPEND mcpi_documents_to_read ${target})
      endif()
      continue()
    endif()
    if(NOT target MATCHES "^${PROJECT_SOURCE_DIR}/docs/")
      message(FATAL_ERROR "${document} links to ${path}, which is not in docs/")
    endif()
    if(NOT EXISTS ${target})
      message(FATAL_ERROR "${document} links to ${path}, which does not exist")
    endif()
    if(NOT target IN_LIST MCPI_README_DOCS)
      list(APPEND MCPI_README_DOCS ${target})
      if(target MATCHES "\\.md$")
        list(APPEND mcpi_documents_to_read ${target})
      endif()
    endif()
  endforeach()
endwhile()
list(SORT MCPI_README_DOCS)

function(mcpi_install_readme_docs destination)
  install(FILES ${MCPI_README_DOCS} DESTINATION ${destination}/docs ${ARGN})
  if(MCPI_README_TRANSLATIONS)
    install(FILES ${MCPI_README_TRANSLATIONS} DESTINATION ${destination} ${ARGN})
  endif()
endfunction()

# The source package, for a distribution to take a release from:
#   cmake --build <build> --target package_source    mcpi-<version>.tar.gz of the source tree,
#                                                    without build trees and version control,
#                                                    and SHA256SUMS beside it
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" mcpi_source_pattern "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" mcpi_binary_pattern "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${mcpi_source_pattern}/build/" "^${mcpi_binary_pattern}/"
    "/\\.git$" "/\\.git/" "/node_modules/" "~$" "\\.swp$")
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/source_checksums.cmake)
