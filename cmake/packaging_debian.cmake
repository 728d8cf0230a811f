# Installation and the Debian package.
#
#   cmake --install <build> [--prefix DIR]    bin/, share/man/man1/, share/doc/mcpi/, the
#                                             shells' completions and the catalogues
#                                             (share/locale/) in share/
#   cpack --config <build>/CPackConfig.cmake  mcpi_<version>-<release>_<arch>.deb
#
# The install rules fall into three components:
#   programs   the two programs, their manual pages, mcpi's shell completions and message
#              catalogues, the licence (copyright) and the documents the README links to
#              (docs/): everywhere
#   readme     README.md as it is: a plain installation only
#   debian     README.md.gz, changelog.Debian.gz and the lintian overrides: the package only
#              (EXCLUDE_FROM_ALL, so cmake --install leaves them out)
#
# The version is the project's; the manual pages (docs/*.1.in) carry it through
# configure_file. Manual pages, the Debian changelog and the packaged README are compressed with
# gzip -9n (no name, no time stamp, so the package is the same on every build); without gzip
# they are installed as they are.

include(GNUInstallDirs)

set(MCPI_PACKAGE_MAINTAINER "mcpi developers <developers@mcpi.example>" CACHE STRING
    "Name and address in the Maintainer field of the Debian package and in its changelog")
set(MCPI_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the package")
set(MCPI_PACKAGE_VERSION ${PROJECT_VERSION}-${MCPI_PACKAGE_RELEASE})

install(TARGETS mcpi mcpi-vectors RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
# The compilers' identification strings (.comment) are no part of a program.
if(CMAKE_OBJCOPY)
  foreach(program IN ITEMS mcpi mcpi-vectors)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                    COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT programs)
  endforeach()
endif()

# The catalogues of the program's messages (cmake/translations.cmake), where gettext looks.
foreach(language catalogue IN ZIP_LISTS MCPI_LANGUAGES MCPI_CATALOGUE_FILES)
  install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES
          COMPONENT programs)
endforeach()

# The shells' completions, where each shell looks for them.
install(FILES ${MCPI_COMPLETIONS_DIR}/mcpi DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        COMPONENT programs)
# zsh: under /usr in vendor-completions, where Debian's zsh looks; under any other prefix in
# site-functions, which zsh built for that prefix has on its fpath. The prefix is the one of
# the installation (/usr for the Debian package), known only when it runs.
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?\$\")
    set(mcpi_zsh_folder vendor-completions)
  else()
    set(mcpi_zsh_folder site-functions)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${mcpi_zsh_folder}\"
       TYPE FILE FILES \"${MCPI_COMPLETIONS_DIR}/_mcpi\")"
        COMPONENT programs)
install(FILES ${MCPI_COMPLETIONS_DIR}/mcpi.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT programs)

find_program(MCPI_GZIP gzip)

# mcpi_install_compressed(FILE DESTINATION COMPONENT [EXCLUDE_FROM_ALL]): installs FILE, as
# FILE.gz where gzip is found.
set(MCPI_COMPRESSED "")
function(mcpi_install_compressed file destination component)
  if(MCPI_GZIP)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${MCPI_GZIP} -9nkf ${file} DEPENDS ${file}
                       COMMENT "Compressing ${file}" VERBATIM)
    install(FILES ${file}.gz DESTINATION ${destination} COMPONENT ${component} ${ARGN})
    set(MCPI_COMPRESSED ${MCPI_COMPRESSED} ${file}.gz PARENT_SCOPE)
  else()
    install(FILES ${file} DESTINATION ${destination} COMPONENT ${component} ${ARGN})
  endif()
endfunction()

foreach(page IN ITEMS mcpi.1 mcpi-vectors.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  mcpi_install_compressed(${PROJECT_BINARY_DIR}/man/${page} ${CMAKE_INSTALL_MANDIR}/man1 programs)
endforeach()

# mcpi's manual in the other languages: po/man/<language>.po translates docs/mcpi.1.in through
# po4a (tools/translate_manual.cmake), into share/man/<language>/man1. The build says when a
# translation has fallen behind the English page; mcpi_man_po brings the files in step.
# Without po4a the English page alone is built and installed.
find_program(MCPI_PO4A_TRANSLATE po4a-translate)
find_program(MCPI_PO4A_UPDATEPO po4a-updatepo)
file(GLOB mcpi_manual_translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/man/*.po)
if(NOT MCPI_PO4A_TRANSLATE OR NOT MCPI_PO4A_UPDATEPO)
  message(STATUS "po4a not found: the manual is built in English alone (install po4a)")
  set(mcpi_manual_translations "")
endif()
list(SORT mcpi_manual_translations)
set(MCPI_TRANSLATED_MANUALS "")
foreach(translation IN LISTS mcpi_manual_translations)
  get_filename_component(language ${translation} NAME_WE)
  set(page ${PROJECT_BINARY_DIR}/man/${language}/mcpi.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${language}
    COMMAND ${CMAKE_COMMAND} -DMASTER=${PROJECT_SOURCE_DIR}/docs/mcpi.1.in
            -DTRANSLATION=${translation} -DOUTPUT=${page} -DVERSION=${PROJECT_VERSION}
            -DPO4A_TRANSLATE=${MCPI_PO4A_TRANSLATE} -DPO4A_UPDATEPO=${MCPI_PO4A_UPDATEPO}
            -DMSGFMT=${MCPI_MSGFMT} -P ${PROJECT_SOURCE_DIR}/tools/translate_manual.cmake
    DEPENDS ${translation} ${PROJECT_SOURCE_DIR}/docs/mcpi.1.in
            ${PROJECT_SOURCE_DIR}/tools/translate_manual.cmake
    COMMENT "Translating the manual into ${language}"
    VERBATIM)
  mcpi_install_compressed(${page} ${CMAKE_INSTALL_MANDIR}/${language}/man1 programs)
  list(APPEND MCPI_TRANSLATED_MANUALS ${page})
endforeach()
add_custom_target(mcpi_translated_manuals ALL DEPENDS ${MCPI_TRANSLATED_MANUALS})
set(mcpi_man_po_commands "")
foreach(translation IN LISTS mcpi_manual_translations)
  file(RELATIVE_PATH translation ${PROJECT_SOURCE_DIR} ${translation})
  list(APPEND mcpi_man_po_commands COMMAND ${MCPI_PO4A_UPDATEPO} -f man -M UTF-8
       -o groff_code=verbatim -o untranslated=TH --porefs noline --msgmerge-opt=--no-wrap
       --msgmerge-opt=--backup=off -m docs/mcpi.1.in -p ${translation})
endforeach()
add_custom_target(mcpi_man_po ${mcpi_man_po_commands}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  COMMENT "Bringing po/man/*.po in step with docs/mcpi.1.in" VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
               ${PROJECT_BINARY_DIR}/doc/changelog.Debian @ONLY)
mcpi_install_compressed(${PROJECT_BINARY_DIR}/doc/changelog.Debian ${CMAKE_INSTALL_DOCDIR} debian
                        EXCLUDE_FROM_ALL)
# Debian compresses documents over 4 KB; a plain installation keeps the README readable as it
# is.
configure_file(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/doc/README.md COPYONLY)
mcpi_install_compressed(${PROJECT_BINARY_DIR}/doc/README.md ${CMAKE_INSTALL_DOCDIR} debian
                        EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
# The documents it links to, as they are, so that both forms of the README can follow its links.
include(${CMAKE_CURRENT_LIST_DIR}/packaging_common.cmake)
mcpi_install_readme_docs(${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
add_custom_target(mcpi_compressed_docs ALL DEPENDS ${MCPI_COMPRESSED})

# The machine-readable copyright file, which also serves as the licence: the copyright line
# and the licence text of LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE MCPI_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" MCPI_COPYRIGHT "${MCPI_COPYRIGHT}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mcpi_license)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" mcpi_license "${mcpi_license}")
string(STRIP "${mcpi_license}" mcpi_license)
# Each line indented by one space; an empty line becomes " ."
string(REGEX REPLACE "\n\n" "\n.\n" mcpi_license "${mcpi_license}")
string(REGEX REPLACE "\n" "\n " MCPI_LICENSE_TEXT " ${mcpi_license}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright
               @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME mcpi
        COMPONENT debian EXCLUDE_FROM_ALL)

# ---------------------------------------------------------------------------------------------
# CPack: one Debian binary package.
# ---------------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${MCPI_PACKAGE_MAINTAINER}")
# The control file takes the summary as its first Description line and this as the rest.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "mcpi asks for a number of points N, samples N pseudo-random points of a\n"
       "square and prints 4 x hits / N. It reproduces byte for byte the answers of a\n"
       "long-lived console program: its six-byte real arithmetic with exact\n"
       "rounding, its decimal output, its console streams, its run-time error\n"
       "report and its exit statuses.\n"
       "The package also holds mcpi-vectors, a driver that answers test requests\n"
       "with the same arithmetic.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package of the programs and the Debian files, without the plain README.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};mcpi;programs;/"
                                 "${PROJECT_BINARY_DIR};mcpi;debian;/")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MCPI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MCPI_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

find_program(MCPI_DPKG dpkg)
if(MCPI_DPKG)
  execute_process(COMMAND ${MCPI_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# The programs link libc, and mcpi-vectors libstdc++ and libgcc as well. dpkg-shlibdeps finds
# the packages and their minimum versions; without it they are named here.
find_program(MCPI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MCPI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
