# Cross build for 64-bit IBM Z (big-endian, unsigned char) with Debian's cross compiler; the
# tests run under user-mode emulation with the target's C and C++ libraries as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(MCPI_TARGET_TRIPLE s390x-linux-gnu)
set(MCPI_TARGET_BIG_ENDIAN ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
