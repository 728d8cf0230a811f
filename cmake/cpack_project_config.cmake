# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE, reproducible.cmake).
#
# Without SOURCE_DATE_EPOCH in the environment, the package's file times are the time of the
# last commit of the source tree; outside a git checkout they are the time of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MCPI_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE mcpi_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE mcpi_git_failed ERROR_QUIET)
  if(NOT mcpi_git_failed AND mcpi_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${mcpi_commit_time})
  endif()
endif()

# The source package holds the source tree as it is, under its own folder, not under the prefix
# of an installation.
if(CPACK_INSTALLED_DIRECTORIES)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
