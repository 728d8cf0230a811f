# Checks that golden_requests still writes the requests of the golden file, so that the file
# stays the one its generator makes. Arguments: -DGENERATOR= -DGOLDEN=
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE requests RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
file(READ ${GOLDEN} golden)
string(REGEX REPLACE "(^|\n)#[^\n]*" "" golden "${golden}")
string(REGEX REPLACE " => [^\n]*" "" golden "${golden}")
string(REGEX REPLACE "^\n+" "" golden "${golden}")
if(NOT requests STREQUAL golden)
  message(FATAL_ERROR "golden_requests no longer writes the golden file's requests: make the "
                      "file again (the golden-file target), with the reason")
endif()
