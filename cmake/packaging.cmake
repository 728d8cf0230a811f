# Installation and the Debian package.
#
#   cmake --install <build> [--prefix DIR]    bin/, share/man/man1/, share/doc/mcpi/
#   cpack --config <build>/CPackConfig.cmake  mcpi_<version>_<arch>.deb
#
# The version is the project's; the manual pages carry it through configure_file.

include(GNUInstallDirs)

install(TARGETS mcpi mcpi-vectors RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(MCPI_MAN_PAGES "")
foreach(page IN ITEMS mcpi.1 mcpi-vectors.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  list(APPEND MCPI_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page})
endforeach()
install(FILES ${MCPI_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian looks for the licence of a package under this name.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# ---------------------------------------------------------------------------------------------
# CPack: one Debian binary package.
# ---------------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mcpi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mcpi developers")
set(CPACK_PACKAGE_CONTACT "mcpi developers <mcpi@localhost>")
# The control file takes the summary as its first Description line and this as the rest.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monte-Carlo estimate of pi with exact six-byte real arithmetic")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "mcpi asks for a number of points N, samples N pseudo-random points of a\n"
       "square and prints 4 x hits / N. It reproduces byte for byte the answers of a\n"
       "long-lived console program: its six-byte real arithmetic with exact\n"
       "rounding, its decimal output, its console streams, its run-time error\n"
       "report and its exit statuses.\n"
       "The package also holds mcpi-vectors, a driver that answers test requests\n"
       "with the same arithmetic.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "mcpi developers <mcpi@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

find_program(MCPI_DPKG dpkg)
if(MCPI_DPKG)
  execute_process(COMMAND ${MCPI_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# The programs link libc, libstdc++, libgcc and Highway's shared library. dpkg-shlibdeps finds
# the packages and their minimum versions; without it they are named here.
find_program(MCPI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MCPI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libhwy1")
endif()

include(CPack)
