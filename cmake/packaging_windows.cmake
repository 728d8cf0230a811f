# Installation and the ZIP package for Windows.
#
#   cmake --install <build> [--prefix DIR]    mcpi.exe, mcpi-vectors.exe, README.txt and
#                                             README.ru.txt (for Windows), README.md,
#                                             README.ru.md, LICENSE, docs/ (what the README
#                                             links to)
#   cpack --config <build>/CPackConfig.cmake  mcpi-<version>-win64.zip
#
# The programs are linked statically, so the folder needs no DLL beside them.
install(TARGETS mcpi mcpi-vectors RUNTIME DESTINATION .)
# README.txt is for Windows users, as Notepad and the console read text: UTF-8 with a byte
# order mark (in the template), lines ending in CR LF.
# README.ru.txt is the same in Russian.
foreach(readme IN ITEMS README.txt README.ru.txt)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/${readme}.in ${PROJECT_BINARY_DIR}/${readme}
                 @ONLY NEWLINE_STYLE CRLF)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/README.ru.txt
              ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_common.cmake)
mcpi_install_readme_docs(.)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION}-win64)

include(CPack)
