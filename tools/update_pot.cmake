# cmake -DSOURCE_DIR=<repository> -DXGETTEXT=<xgettext> -DMSGMERGE=<msgmerge> -DVERSION=<v>
#       [-DPO_DIR=<folder>] -P update_pot.cmake
#
# Remakes po/mcpi.pot from the messages marked N_("...") in src/, then brings every
# po/<lang>.po in step with it (msgmerge: a changed message becomes fuzzy, a new one
# untranslated). PO_DIR, by default the repository's po/, is the folder of both. The template is rewritten only when more than its creation date changed, so
# that a run over unchanged sources changes no file.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.hpp")
list(SORT sources)
if(NOT PO_DIR)
  set(PO_DIR "${SOURCE_DIR}/po")
endif()
set(template "${PO_DIR}/mcpi.pot")
execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword=N_ --add-comments=TRANSLATORS: --add-location=file
          --package-name=mcpi --package-version=${VERSION} --no-wrap
          "--copyright-holder=The mcpi developers" --msgid-bugs-address=developers@mcpi.example
          --output=${template}.new ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
set(changed TRUE)
if(EXISTS "${template}")
  file(READ "${template}" old)
  file(READ "${template}.new" new)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" old "${old}")
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" new "${new}")
  if(old STREQUAL new)
    set(changed FALSE)
  endif()
endif()
if(changed)
  file(RENAME "${template}.new" "${template}")
  file(GLOB translations "${PO_DIR}/*.po")
  foreach(translation IN LISTS translations)
    execute_process(COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-wrap
                            "${translation}" "${template}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
else()
  file(REMOVE "${template}.new")
endif()
