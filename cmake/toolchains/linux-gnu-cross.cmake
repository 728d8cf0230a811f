# The part the Linux cross toolchains share: compilers named by the target triple, the target's
# libraries under /usr/<triple>, and qemu-user as the emulator through which ctest runs every
# test program (gtest_discover_tests lists the tests through it too).
set(MCPI_TARGET_ROOT /usr/${MCPI_TARGET_TRIPLE})

set(CMAKE_C_COMPILER ${MCPI_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MCPI_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH ${MCPI_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user is named by the triple's first word unless the toolchain names it. A toolchain whose
# programs the build machine's processor runs itself names the target's dynamic loader instead
# (MCPI_TARGET_LOADER), which runs them with the target's libraries when the kernel allows it.
if(NOT MCPI_QEMU_ARCH)
  string(REGEX REPLACE "-.*" "" MCPI_QEMU_ARCH ${MCPI_TARGET_TRIPLE})
endif()
if(MCPI_TARGET_LOADER)
  execute_process(COMMAND ${MCPI_TARGET_LOADER} --version RESULT_VARIABLE mcpi_loader_status
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(MCPI_TARGET_LOADER AND mcpi_loader_status EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MCPI_TARGET_LOADER} --library-path ${MCPI_TARGET_ROOT}/lib)
  set(MCPI_EMULATOR_PRELOADS ON)  # the loader honours LD_PRELOAD as the system's does
else()
  find_program(MCPI_QEMU qemu-${MCPI_QEMU_ARCH} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MCPI_QEMU} -L ${MCPI_TARGET_ROOT})
endif()

# The build machine's compiled locales are in its own byte order, which a big-endian target's C
# library refuses: the programs would never see a UTF-8 locale. A UTF-8 locale compiled for the
# target's byte order stands in for them (LOCPATH, set by the emulator in the program's
# environment).
if(MCPI_TARGET_BIG_ENDIAN AND NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
  set(mcpi_locale_dir ${CMAKE_BINARY_DIR}/locale)
  if(NOT EXISTS ${mcpi_locale_dir}/C.UTF-8/LC_CTYPE)
    find_program(MCPI_LOCALEDEF localedef REQUIRED)
    file(MAKE_DIRECTORY ${mcpi_locale_dir})
    execute_process(COMMAND ${MCPI_LOCALEDEF} --big-endian -c -i C -f UTF-8
                            ${mcpi_locale_dir}/C.UTF-8 RESULT_VARIABLE mcpi_localedef_status)
    if(NOT EXISTS ${mcpi_locale_dir}/C.UTF-8/LC_CTYPE)
      message(FATAL_ERROR "localedef could not compile C.UTF-8 (${mcpi_localedef_status})")
    endif()
  endif()
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LOCPATH=${mcpi_locale_dir})
endif()
