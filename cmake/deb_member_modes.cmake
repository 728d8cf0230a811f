# Run by cpack after it made a package (CPACK_POST_BUILD_SCRIPTS): the members of a Debian
# package (an ar archive: debian-binary, control.tar.gz, data.tar.gz) carry the modes of the
# files cpack wrote them from, which follow the builder's umask. Each member's mode becomes
# 100644, as dpkg-deb writes it, in place: an ar member's header is 60 bytes of ASCII, its mode
# in bytes 40 to 47 and its size in bytes 48 to 57, and each member starts on an even offset.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(mcpi_dd dd REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "deb_member_modes: ${package} is no ar archive")
  endif()
  file(SIZE ${package} size)
  set(offset 8)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 58 2 header_end)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT header_end STREQUAL "`\n" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "deb_member_modes: no ar member header at ${offset} of ${package}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
                    COMMAND ${mcpi_dd} of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
