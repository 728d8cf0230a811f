# The platform layer for POSIX systems, used by the program and its real-terminal tests.
add_library(mcpi_posix STATIC posix_platform.cpp)
target_link_libraries(mcpi_posix PUBLIC mcpi_runtime mcpi_warnings)
