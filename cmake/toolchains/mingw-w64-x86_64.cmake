# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the POSIX thread model), linked
# statically so that mcpi.exe needs no DLL beside it. The tests run under wine, whose prefix (its
# Windows directory and registry) lives in the build tree: runs never touch the home directory.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MCPI_TARGET_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MCPI_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MCPI_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MCPI_TARGET_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MCPI_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ run-time libraries and the thread library go into every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(MCPI_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
set(MCPI_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${MCPI_WINE_PREFIX} WINEDEBUG=-all ${MCPI_WINE})

# Wine's first start creates the prefix, which takes seconds; done once here, it is not raced by
# the first tests that run side by side.
if(NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE" AND NOT EXISTS ${MCPI_WINE_PREFIX}/system.reg)
  message(STATUS "Creating the wine prefix ${MCPI_WINE_PREFIX}")
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                  OUTPUT_QUIET ERROR_QUIET)
endif()
