// A child process on Windows with its standard handles redirected, for the tests of the Win32
// platform and of the built program: its input from a pipe, a file, NUL or no handle at all, its
// output to a pipe, a file, NUL, no handle, or a pipe whose reader has gone. Its standard error
// is always a pipe. Every run is bounded, and a child that outlives its bound is ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace mcpi::test {

enum class ChildInput { pipe, file, null_device, none };
enum class ChildOutput { pipe, file, null_device, none, broken_pipe, named };

struct ChildOptions {
  ChildInput input = ChildInput::pipe;
  std::string input_bytes;  // for a pipe (written, then its end closed) or a file
  ChildOutput output = ChildOutput::pipe;
  std::string output_name;         // for named: a device or file opened for writing
  bool new_console = false;        // the child gets a console of its own (its handles stay)
  bool new_process_group = false;  // the child starts with Ctrl-C ignored
  bool no_console = false;         // the child has no console at all (DETACHED_PROCESS)
  std::chrono::milliseconds bound{60'000};
};

struct ChildResult {
  std::uint32_t status = 0;  // the exit code
  bool timed_out = false;
  std::string output;  // what reached a pipe or a file
  std::string error;   // standard error
};

// Whether `name` can be opened for writing, as run_child opens a named output.
bool can_open_for_writing(const std::string& name);

// Runs `program` with `arguments`, each passed as one argument.
ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options);

}  // namespace mcpi::test
