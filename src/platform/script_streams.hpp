// The standard streams for a run that writes for scripts through the C library's stdout and
// stderr, as the system's own command-line tools do. Defined by each platform's file.
//
// - POSIX: a write past the file size limit fails with EFBIG instead of ending the process,
//   so that the program can report it. SIGPIPE, SIGINT and SIGTERM keep the action they had at
//   start: by default a pipe whose reader has gone ends the process by SIGPIPE, silently, as
//   it ends the system's own tools, and where the parent ignores SIGPIPE the write fails with
//   EPIPE, reported as other failed writes are.
// - Windows: stdout and stderr take bytes as they are, LF not turned into CR LF. Ctrl-C keeps
//   the system's default action, which ends the process with STATUS_CONTROL_C_EXIT.
// - A web page: nothing to prepare.
#pragma once

namespace mcpi {

void prepare_script_streams();

}  // namespace mcpi
