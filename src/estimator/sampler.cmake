# The random source, the plain sampling loop and the fast sampler.
add_library(mcpi_sampler STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sampling_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sampler_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sampler.cpp)
target_include_directories(mcpi_sampler PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mcpi_sampler
  PUBLIC mcpi_real mcpi_runtime
  PRIVATE hwy::hwy Threads::Threads mcpi_warnings)
