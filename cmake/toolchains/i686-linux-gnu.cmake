# Cross build for 32-bit x86 (little-endian, signed char, 32-bit long, size_t and time_t) with
# Debian's cross compiler.
#
# An x86-64 kernel runs 32-bit x86 programs itself, and qemu-i386 cannot be used: a program it
# runs that calls fork(2) leaves a child that never returns from it, so no test could start a
# program. The tests run the target's own dynamic loader, with the target's C and C++ libraries,
# on the build machine's processor instead; qemu-i386 is used only where the kernel refuses
# 32-bit programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MCPI_TARGET_TRIPLE i686-linux-gnu)
set(MCPI_QEMU_ARCH i386)
set(MCPI_TARGET_TIME_BITS 32)  # checked by the clock test, which must see this width
set(MCPI_TARGET_LOADER /usr/${MCPI_TARGET_TRIPLE}/lib/ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
