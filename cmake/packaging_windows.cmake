# Installation and the ZIP package for Windows.
#
#   cmake --install <build> [--prefix DIR]    mcpi.exe, mcpi-vectors.exe, README.txt (for
#                                             Windows), README.md, LICENSE, docs/ (what the
#                                             README links to)
#   cpack --config <build>/CPackConfig.cmake  mcpi-<version>-win64.zip
#
# The programs are linked statically, so the folder needs no DLL beside them.
install(TARGETS mcpi mcpi-vectors RUNTIME DESTINATION .)
# README.txt is for Windows users, as Notepad and the console read text: UTF-8 with a byte
# order mark (in the template), lines ending in CR LF.
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README.txt.in ${PROJECT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_common.cmake)
mcpi_install_readme_docs(.)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION}-win64)

include(CPack)
