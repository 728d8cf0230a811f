# The program's messages in other languages, by GNU gettext's conventions.
#
#   po/mcpi.pot        the messages marked N_("...") in src/, made by the target mcpi_pot
#   po/<lang>.po       one language's translations; every .po file here is a language
#   <build>/share/locale/<lang>/LC_MESSAGES/mcpi.mo
#                      each compiled with msgfmt --check, in the place it is installed to,
#                      so that the program in <build>/bin finds it as an installed one does
#
# Where the C library has gettext (glibc), MCPI_SYSTEM_GETTEXT is 1 and the program reads the
# installed catalogues. Elsewhere (Windows, the page, MCPI_STRICT_POSIX, other C libraries) the
# catalogues are built into the program: MCPI_CATALOGUES_SOURCE is their generated source.
# After this file, MCPI_LANGUAGES lists the languages and MCPI_CATALOGUE_FILES their .mo files.
include(GNUInstallDirs)
include(CheckCXXSymbolExists)

find_program(MCPI_MSGFMT msgfmt REQUIRED)
find_program(MCPI_XGETTEXT xgettext)
find_program(MCPI_MSGMERGE msgmerge)

set(MCPI_SYSTEM_GETTEXT 0)
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT MCPI_STRICT_POSIX)
  check_cxx_symbol_exists(dgettext libintl.h mcpi_libc_has_gettext)
  if(mcpi_libc_has_gettext)
    set(MCPI_SYSTEM_GETTEXT 1)
  endif()
endif()

# The way from the installed program to the installed catalogues, and the catalogues' folder.
file(RELATIVE_PATH MCPI_LOCALE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LOCALEDIR})
set(mcpi_locale_build_dir ${PROJECT_BINARY_DIR}/bin/${MCPI_LOCALE_FROM_PROGRAM})
cmake_path(NORMAL_PATH mcpi_locale_build_dir)

file(GLOB mcpi_translations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
list(SORT mcpi_translations)
set(MCPI_LANGUAGES "")
set(MCPI_CATALOGUE_FILES "")
set(mcpi_embedded "")
foreach(translation IN LISTS mcpi_translations)
  get_filename_component(language ${translation} NAME_WE)
  set(catalogue ${mcpi_locale_build_dir}/${language}/LC_MESSAGES/mcpi.mo)
  add_custom_command(
    OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${mcpi_locale_build_dir}/${language}/LC_MESSAGES
    COMMAND ${MCPI_MSGFMT} --check --output-file=${catalogue} ${translation}
    DEPENDS ${translation}
    COMMENT "Compiling the ${language} catalogue"
    VERBATIM)
  list(APPEND MCPI_LANGUAGES ${language})
  list(APPEND MCPI_CATALOGUE_FILES ${catalogue})
  list(APPEND mcpi_embedded "${language}=${catalogue}")
endforeach()
add_custom_target(mcpi_catalogues ALL DEPENDS ${MCPI_CATALOGUE_FILES})

set(MCPI_CATALOGUES_SOURCE ${PROJECT_BINARY_DIR}/generated/catalogues.cpp)
string(REPLACE ";" "\\;" mcpi_embedded_argument "${mcpi_embedded}")
add_custom_command(
  OUTPUT ${MCPI_CATALOGUES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${MCPI_CATALOGUES_SOURCE}
          "-DCATALOGUES=${mcpi_embedded_argument}"
          -P ${PROJECT_SOURCE_DIR}/tools/embed_catalogues.cmake
  DEPENDS ${MCPI_CATALOGUE_FILES} ${PROJECT_SOURCE_DIR}/tools/embed_catalogues.cmake
  COMMENT "Building the catalogues into the program"
  VERBATIM)
# What compiles the source elsewhere waits for this target, which makes it.
add_custom_target(mcpi_catalogues_source DEPENDS ${MCPI_CATALOGUES_SOURCE})

# Remakes po/mcpi.pot from the sources and merges it into every po/<lang>.po; commit the
# result with the change of messages that called for it. The test translations_complete fails
# while a message is new, changed or untranslated.
if(MCPI_XGETTEXT AND MCPI_MSGMERGE)
  add_custom_target(mcpi_pot
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DXGETTEXT=${MCPI_XGETTEXT}
            -DMSGMERGE=${MCPI_MSGMERGE} -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/tools/update_pot.cmake
    COMMENT "Remaking po/mcpi.pot and merging it into po/*.po"
    VERBATIM)
endif()

# mcpi_use_messages(<target>): compiles <target>'s messages for this build's catalogues.
function(mcpi_use_messages target)
  target_compile_definitions(${target} PRIVATE MCPI_SYSTEM_GETTEXT=${MCPI_SYSTEM_GETTEXT}
                             MCPI_LOCALE_FROM_PROGRAM="${MCPI_LOCALE_FROM_PROGRAM}"
                             MCPI_LOCALE_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
  if(NOT MCPI_SYSTEM_GETTEXT)
    target_sources(${target} PRIVATE ${MCPI_CATALOGUES_SOURCE})
  endif()
  add_dependencies(${target} mcpi_catalogues mcpi_catalogues_source)
endfunction()
