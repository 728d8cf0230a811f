# Hardening of the programs as Debian builds its packages: checked libc calls where the size of
# the buffer is known (_FORTIFY_SOURCE=2, which needs optimisation: -O2 or more, unless the
# flags given to the build, e.g. CXXFLAGS from a distribution, set a level of their own), a stack
# canary in every function with an array or an address taken (-fstack-protector-strong), and
# relocations resolved at start-up and then made read-only (-z relro -z now).
#
#   MCPI_HARDENING   ON (default): the flags above, on ELF targets; OFF: none of them
#
# MCPI_HARDENED is set TRUE where the flags are applied, for the package test.
#
# Sanitizer builds, whose run-time intercepts the same libc calls, and Windows, whose linker
# has no relro, go without.
option(MCPI_HARDENING "Build with the hardening flags of Debian packages" ON)

set(MCPI_HARDENED FALSE)
if(MCPI_HARDENING AND NOT WIN32 AND NOT EMSCRIPTEN AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # Release is -O3 and RelWithDebInfo -O2; Debug and MinSizeRel (-O0, -Os) are left alone.
  # The compiler may predefine the macro with another level, hence -U first. A level that the
  # given flags name is the packager's choice and stays as it is.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" mcpi_build_type)
  if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${mcpi_build_type}}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_compile_options(-fstack-protector-strong)
  add_link_options(LINKER:-z,relro,-z,now)
  set(MCPI_HARDENED TRUE)
endif()
