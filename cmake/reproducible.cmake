# Builds that give the same bytes twice: one commit built in two folders, at two times, gives
# the same programs and the same packages.
#
# - What is compiled for Release names no folder of the source or build tree
#   (-ffile-prefix-map).
# - A Windows program's header carries no link time.
# - Installed folders have the same modes under every umask (the end of this file).
# - Packages: every file time is SOURCE_DATE_EPOCH, which cpack honours; where the environment
#   does not set it, cpack_project_config.cmake sets it to the time of the last commit, asked of
#   git when cpack runs. The Debian package lists its files sorted; a ZIP package is written
#   again by zip_sorted.cmake with its entries sorted, in place of the file system's order.
#   The manual pages and documents are compressed with gzip -n (no name, no time).

# Only in Release, the build of the packages: the builds with debug information keep the real
# folders, so that a debugger finds the sources.
add_compile_options(
  "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/;-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>")
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

set(CPACK_MCPI_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)

# Installed and packaged folders are rwxr-xr-x whatever the builder's umask; files take their
# modes from the install rules.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
