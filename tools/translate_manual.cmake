# cmake -DMASTER=<docs/page.1.in> -DTRANSLATION=<po/man/lang.po> -DOUTPUT=<page.1>
#       -DVERSION=<v> -DPO4A_TRANSLATE=<po4a-translate> -DPO4A_UPDATEPO=<po4a-updatepo>
#       -DMSGFMT=<msgfmt> -P translate_manual.cmake
#
# Writes one language's manual page from the English one and its po4a translation, with the
# version filled in as configure_file fills it in the English page. A paragraph whose
# translation is missing or fuzzy stays English, and the build reports how many have fallen
# behind the English page: the target mcpi_man_po brings the .po file in step, and a
# translator then translates what it marks.
set(options -f man -M UTF-8 -o groff_code=verbatim -o untranslated=TH)
get_filename_component(language "${TRANSLATION}" NAME_WE)
execute_process(
  COMMAND "${PO4A_TRANSLATE}" ${options} -L UTF-8 -k 0 -m "${MASTER}" -p "${TRANSLATION}"
          -l "${OUTPUT}.in"
  RESULT_VARIABLE failed OUTPUT_VARIABLE errors ERROR_VARIABLE errors)
string(REGEX REPLACE "[^\n]*is deprecated[^\n]*\n?" "" errors "${errors}")
if(failed OR NOT errors STREQUAL "")
  message(FATAL_ERROR "po4a-translate failed on ${TRANSLATION}:\n${errors}")
endif()
set(PROJECT_VERSION "${VERSION}")
configure_file("${OUTPUT}.in" "${OUTPUT}" @ONLY)
file(REMOVE "${OUTPUT}.in")

# The translation merged with the English page as it stands, in a scratch copy.
set(scratch "${OUTPUT}.check.po")
file(COPY_FILE "${TRANSLATION}" "${scratch}")
execute_process(COMMAND "${PO4A_UPDATEPO}" ${options} --msgmerge-opt=--backup=off
                        -m "${MASTER}" -p "${scratch}" OUTPUT_QUIET ERROR_QUIET)
# msgfmt counts: "N translated messages, M fuzzy translations, K untranslated messages."
execute_process(COMMAND "${MSGFMT}" --statistics --output-file=/dev/null "${scratch}"
                ERROR_VARIABLE statistics)
set(behind 0)
foreach(kind "fuzzy translation" "untranslated message")
  if(statistics MATCHES "([0-9]+) ${kind}")
    math(EXPR behind "${behind} + ${CMAKE_MATCH_1}")
  endif()
endforeach()
file(REMOVE "${scratch}")
if(behind GREATER 0)
  get_filename_component(page "${MASTER}" NAME)
  message(WARNING "The ${language} translation of ${page} has fallen behind the English page: "
                  "${behind} paragraphs untranslated or changed since. Build the target "
                  "mcpi_man_po and translate what it marks in ${TRANSLATION}.")
endif()
