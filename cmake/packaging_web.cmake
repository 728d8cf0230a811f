# The ZIP package of the page folder, ready for a static host.
#
#   cpack --config <build>/CPackConfig.cmake  mcpi-<version>-web.zip: the folder mcpi-<version>-web
#                                             with index.html and everything it loads
install(DIRECTORY ${MCPI_WEB_PAGE_DIR}/ DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME mcpi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mcpi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monte-Carlo estimate of pi with exact six-byte real arithmetic")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION}-web)

include(CPack)
