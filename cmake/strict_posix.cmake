# The program built from POSIX.1-2008 alone: the interfaces that macOS, FreeBSD, OpenBSD and
# NetBSD share. Its sources are compiled with _POSIX_C_SOURCE=200809L and without _GNU_SOURCE
# (which g++ defines for C++ on glibc), so that the C library declares nothing else and any
# other call breaks the build. The code is the same as in every POSIX build; only what the C
# library shows it differs.
#
#   MCPI_STRICT_POSIX   OFF (default); ON: the program's own code compiled so
#
# mcpi_strict_posix(<target>...) applies it to the program's libraries and to mcpi itself. The
# tests and the developer tools keep the whole C library: they make pseudo-terminals, name
# spaces and threads that the program never needs.
option(MCPI_STRICT_POSIX "Compile the program with POSIX.1-2008 interfaces alone" OFF)
if(MCPI_STRICT_POSIX AND (WIN32 OR EMSCRIPTEN))
  message(FATAL_ERROR "MCPI_STRICT_POSIX is for POSIX systems")
endif()

function(mcpi_strict_posix)
  if(NOT MCPI_STRICT_POSIX)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L)
  endforeach()
endfunction()
