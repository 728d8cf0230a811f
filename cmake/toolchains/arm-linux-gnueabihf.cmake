# Cross build for 32-bit ARM with hardware floating point (little-endian, unsigned char, 32-bit
# long, size_t and time_t) with Debian's cross compiler; the tests run under user-mode emulation
# with the target's C and C++ libraries as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MCPI_TARGET_TRIPLE arm-linux-gnueabihf)
set(MCPI_TARGET_TIME_BITS 32)  # checked by the clock test, which must see this width
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
