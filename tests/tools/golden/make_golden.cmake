# Makes the golden file: each request of golden_requests with the answer of mcpi-vectors, as
# "REQUEST => ANSWER" lines. Run on x86-64 through the build's golden-file target, with the
# reason for the new answers:
#   cmake -B build/release -DMCPI_GOLDEN_REASON="why the answers change"
#   cmake --build build/release --target golden-file
# The reasons of earlier runs are kept at the top of the file.
# Arguments: -DGENERATOR= -DTOOL= -DOUTPUT= -DREASON=
cmake_minimum_required(VERSION 3.25)
if(REASON STREQUAL "")
  message(FATAL_ERROR "the golden file is made again only for a reason: set MCPI_GOLDEN_REASON")
endif()
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE requests RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
set(request_file ${CMAKE_CURRENT_BINARY_DIR}/golden.requests)
file(WRITE ${request_file} "${requests}")
execute_process(COMMAND ${TOOL} INPUT_FILE ${request_file} OUTPUT_VARIABLE answers
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mcpi-vectors answered with status ${status}: a request is malformed")
endif()

set(history "")
if(EXISTS ${OUTPUT})
  file(STRINGS ${OUTPUT} old_lines REGEX "^# - ")
  foreach(old IN LISTS old_lines)
    string(APPEND history "${old}\n")
  endforeach()
endif()
string(TIMESTAMP today "%Y-%m-%d" UTC)
cmake_host_system_information(RESULT machine QUERY OS_PLATFORM)
string(APPEND history "# - ${today}, ${machine}: ${REASON}\n")

string(REPLACE "\n" ";" request_lines "${requests}")
string(REPLACE "\n" ";" answer_lines "${answers}")
list(POP_BACK request_lines)
list(POP_BACK answer_lines)
list(LENGTH request_lines count)
list(LENGTH answer_lines answered)
if(NOT count EQUAL answered)
  message(FATAL_ERROR "${count} requests but ${answered} answers")
endif()
set(text "# The golden file: answers of mcpi-vectors that every machine must give byte for byte.\n")
string(APPEND text "# Made by tests/tools/golden/make_golden.cmake from the requests of golden_requests.cpp.\n")
string(APPEND text "# Made again only when an answer is meant to change; each time, and why:\n")
string(APPEND text "${history}")
foreach(request answer IN ZIP_LISTS request_lines answer_lines)
  string(APPEND text "${request} => ${answer}\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
message(STATUS "${OUTPUT}: ${count} requests")
