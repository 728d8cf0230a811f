# Run by cpack after it made a package (CPACK_POST_BUILD_SCRIPTS): beside a source tarball, in
# the folder cpack writes it to, SHA256SUMS, one line "<SHA-256>  <file name>" per tarball, as
# sha256sum writes and checks it. cpack copies the tarball there after this script, unchanged.
if(NOT CPACK_GENERATOR MATCHES "^T")
  return()
endif()
set(mcpi_sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  file(SHA256 ${package} sum)
  string(APPEND mcpi_sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${mcpi_sums}")
