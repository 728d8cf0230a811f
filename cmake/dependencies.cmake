# The libraries the tests and the benchmarks need. The program itself needs neither.
#
#   MCPI_BUILD_TESTS  AUTO (default): the tests are built when GoogleTest is found
#                     ON: GoogleTest is required; OFF: no tests
#   MCPI_BUILD_BENCH  the same for Google Benchmark and the benchmarks
#   MCPI_GTEST_SOURCE_DIR
#                     build GoogleTest from these sources instead of finding the installed
#                     libraries; a cross build does so by default, since the host's libraries
#                     are of the wrong architecture
#
# After this file, MCPI_BUILD_TESTS and MCPI_BUILD_BENCH are ON or OFF, and when the tests are
# on the targets GTest::gtest, GTest::gtest_main and (if present) GTest::gmock exist.

set(MCPI_BUILD_TESTS AUTO CACHE STRING "Build the test suite: AUTO (when GoogleTest is found), ON or OFF")
set(MCPI_BUILD_BENCH AUTO CACHE STRING "Build the benchmarks: AUTO (when Google Benchmark is found), ON or OFF")
set_property(CACHE MCPI_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE MCPI_BUILD_BENCH PROPERTY STRINGS AUTO ON OFF)

if(CMAKE_CROSSCOMPILING)
  set(mcpi_gtest_source_default /usr/src/googletest)
else()
  set(mcpi_gtest_source_default "")
endif()
set(MCPI_GTEST_SOURCE_DIR "${mcpi_gtest_source_default}" CACHE PATH
    "Build GoogleTest from these sources (empty: use the installed libraries)")

# mcpi_resolve(VAR FOUND WHAT PACKAGES): turns the cache value of VAR into ON or OFF, and stops
# configure when VAR asks for a library that is not there.
function(mcpi_resolve var found what packages)
  string(TOUPPER "${${var}}" value)
  if(value STREQUAL "AUTO")
    if(found)
      set(${var} ON PARENT_SCOPE)
    else()
      message(STATUS "${what} not found: ${var} is OFF (it needs ${packages})")
      set(${var} OFF PARENT_SCOPE)
    endif()
  elseif(${var})
    if(NOT found)
      # A line that starts with a blank is printed as it is, not wrapped.
      message(FATAL_ERROR " ${var} is ON but ${what} was not found: install ${packages} (or -D${var}=OFF)")
    endif()
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
endfunction()

# GoogleTest.
set(mcpi_gtest_found FALSE)
if(MCPI_BUILD_TESTS)  # AUTO and ON both look for it
  if(MCPI_GTEST_SOURCE_DIR)
    if(EXISTS ${MCPI_GTEST_SOURCE_DIR}/CMakeLists.txt)
      set(BUILD_GMOCK ON)
      set(INSTALL_GTEST OFF)
      add_subdirectory(${MCPI_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
      # The sources name their targets gtest, gtest_main and gmock; recent ones also give the
      # GTest:: aliases that the installed package defines.
      foreach(lib IN ITEMS gtest gtest_main gmock gmock_main)
        if(TARGET ${lib} AND NOT TARGET GTest::${lib})
          add_library(GTest::${lib} ALIAS ${lib})
        endif()
        # The framework is not what the tests test: compiled lightly optimised, in half the
        # time of the build type's flags, which come first on the command line.
        if(TARGET ${lib})
          target_compile_options(${lib} PRIVATE -O1)
        endif()
      endforeach()
      set(mcpi_gtest_found TRUE)
    endif()
  else()
    find_package(GTest CONFIG QUIET)
    if(NOT GTest_FOUND)
      find_package(GTest QUIET)
    endif()
    if(TARGET GTest::gtest AND TARGET GTest::gtest_main)
      set(mcpi_gtest_found TRUE)
    endif()
  endif()
endif()
if(MCPI_GTEST_SOURCE_DIR)
  mcpi_resolve(MCPI_BUILD_TESTS ${mcpi_gtest_found} "GoogleTest's sources (${MCPI_GTEST_SOURCE_DIR})"
               "the Debian package googletest")
else()
  mcpi_resolve(MCPI_BUILD_TESTS ${mcpi_gtest_found} "GoogleTest" "the Debian packages libgtest-dev libgmock-dev")
endif()

# Google Benchmark.
set(mcpi_benchmark_found FALSE)
if(MCPI_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(TARGET benchmark::benchmark)
    set(mcpi_benchmark_found TRUE)
  endif()
endif()
mcpi_resolve(MCPI_BUILD_BENCH ${mcpi_benchmark_found} "Google Benchmark" "the Debian package libbenchmark-dev")
