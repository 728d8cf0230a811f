# Build for WebAssembly with Debian's emscripten. The programs run under node (the tests, with the
# .wasm inside the .js, which the node here needs) and the program itself in a web page.
#
# The compiler, and GoogleTest's sources that the tests are built from, are installed when
# missing (scripts/require-debian-packages). The compiler's optimiser finds Debian's node modules
# through NODE_PATH, which every link sets.
set(mcpi_emscripten_cmake /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${mcpi_emscripten_cmake} OR NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../scripts/require-debian-packages emscripten
                          googletest
                  RESULT_VARIABLE mcpi_emscripten_status)
  if(NOT mcpi_emscripten_status EQUAL 0)
    message(FATAL_ERROR "emscripten or googletest is missing and could not be installed")
  endif()
endif()
include(${mcpi_emscripten_cmake})
# The optimiser runs when a program is linked, from whatever shell runs the build.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# Every program of the build runs under node: the .wasm goes inside the .js, files and the standard
# streams are the machine's own (not a file system in memory), the run-time ends with the program
# (so its output is flushed and its status is the process's), and memory grows as the tests need.
# The page's program sets its own options (web/CMakeLists.txt).
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-sSINGLE_FILE=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1")
