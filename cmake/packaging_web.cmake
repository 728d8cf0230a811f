# The ZIP package of the page folder, ready for a static host.
#
#   cpack --config <build>/CPackConfig.cmake  mcpi-<version>-web.zip: the folder mcpi-<version>-web
#                                             with index.html, everything it loads, and the
#                                             licence
install(DIRECTORY ${MCPI_WEB_PAGE_DIR}/ DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_common.cmake)
set(CPACK_PACKAGE_FILE_NAME mcpi-${PROJECT_VERSION}-web)

include(CPack)
