// The standard streams for a run that writes for scripts through the C library's stdout and
// stderr, as the system's own command-line tools do. Defined by each platform's file.
//
// - POSIX: a write to a pipe whose reader is gone, or past the file size limit, fails with
//   EPIPE or EFBIG instead of ending the process, so that the program can report it. SIGINT
//   and SIGTERM keep the action they had at start, by default ending the process by the
//   signal.
// - Windows: stdout and stderr take bytes as they are, LF not turned into CR LF. Ctrl-C keeps
//   the system's default action, which ends the process with STATUS_CONTROL_C_EXIT.
// - A web page: nothing to prepare.
#pragma once

namespace mcpi {

void prepare_script_streams();

}  // namespace mcpi
