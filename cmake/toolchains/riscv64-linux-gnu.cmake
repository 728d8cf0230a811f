# Cross build for 64-bit RISC-V (little-endian, unsigned char) with Debian's cross compiler; the
# tests run under user-mode emulation with the target's C and C++ libraries as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(MCPI_TARGET_TRIPLE riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
