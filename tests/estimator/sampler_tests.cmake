# Tests of the random source, the plain loop and the fast sampler.
add_executable(random_source_test ${CMAKE_CURRENT_LIST_DIR}/random_source_test.cpp)
target_link_libraries(random_source_test PRIVATE mcpi_sampler mcpi_warnings GTest::gtest_main)
gtest_discover_tests(random_source_test PROPERTIES LABELS unit)

add_executable(sampler_test ${CMAKE_CURRENT_LIST_DIR}/sampler_test.cpp)
target_link_libraries(sampler_test PRIVATE mcpi_sampler hwy::hwy mcpi_warnings GTest::gtest_main)
gtest_discover_tests(sampler_test PROPERTIES LABELS unit)

# Every one of the 2^32 generator states; about a minute on 15 cores.
add_executable(sampler_exhaustive_test ${CMAKE_CURRENT_LIST_DIR}/sampler_exhaustive_test.cpp)
target_link_libraries(sampler_exhaustive_test PRIVATE mcpi_sampler Threads::Threads mcpi_warnings
                      GTest::gtest_main)
add_test(NAME sampler_exhaustive COMMAND sampler_exhaustive_test)
set_tests_properties(sampler_exhaustive PROPERTIES LABELS exhaustive TIMEOUT 1800)
