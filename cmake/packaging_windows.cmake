# Installation and the ZIP package for Windows.
#
#   cmake --install <build> [--prefix DIR]    mcpi.exe, mcpi-vectors.exe, README.md, LICENSE
#   cpack --config <build>/CPackConfig.cmake  mcpi-<version>-win64.zip
#
# The programs are linked statically, so the folder needs no DLL beside them.
install(TARGETS mcpi mcpi-vectors RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME mcpi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mcpi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monte-Carlo estimate of pi with exact six-byte real arithmetic")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)

include(CPack)
