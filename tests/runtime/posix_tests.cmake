# The POSIX platform under a real pipe, file, null device and pseudo-terminal.
add_executable(posix_probe posix_probe.cpp)
target_link_libraries(posix_probe PRIVATE mcpi_posix Threads::Threads)

add_executable(posix_platform_test posix_platform_test.cpp)
target_link_libraries(posix_platform_test PRIVATE mcpi_posix GTest::gtest_main util)
target_compile_definitions(posix_platform_test PRIVATE MCPI_POSIX_PROBE="$<TARGET_FILE:posix_probe>")
add_dependencies(posix_platform_test posix_probe)
gtest_discover_tests(posix_platform_test PROPERTIES LABELS posix TIMEOUT 60)
