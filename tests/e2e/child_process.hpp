// Runs a program as a user would: with standard input and output bound to pipes, files,
// devices or a pseudo-terminal, a bounded wait, and its exit status.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mcpi::e2e {

struct Exit {
  bool exited = false;     // ended by exit, with status
  int status = -1;         // exit status, when exited
  int signal = 0;          // the signal that ended it, when not exited
  bool timed_out = false;  // killed because it outlived the bound
  bool core_dumped = false;
};

// Standard input: bytes through a pipe (closed after them), a path opened for reading,
// closed altogether, bytes through a pipe that is then held open (the program waits for more),
// bytes through one end of a socket pair whose other end is held open, or the master side of a
// pseudo-terminal whose raw slave side sends the bytes and is held open.
struct Input {
  enum class Kind { bytes, path, closed, held_open, socket, terminal_master } kind = Kind::bytes;
  std::string value;  // the bytes, or the path
};

// Standard output: captured through a pipe, a regular file that is read back afterwards, a
// path opened for writing (/dev/full, /dev/null), a pipe whose reader has already gone, closed,
// a slow terminal: a raw, non-blocking pseudo-terminal that is full when the program starts
// and whose reader then takes 64 bytes every millisecond (the program runs with LC_ALL=C), or a
// full pipe: one that is full when the program starts and is read only after the signal, or the
// master side of a pseudo-terminal whose raw slave side is read (the program runs with
// LC_ALL=C).
struct Output {
  enum class Kind {
    pipe,
    file,
    path,
    broken_pipe,
    closed,
    slow_terminal,
    full_pipe,
    terminal_master
  } kind = Kind::pipe;
  std::string value;
};

// A signal sent to the program a while after it started (number 0: none; under an emulator the
// while is longer by the emulator's start allowance), `count` times, `gap` apart, and bytes
// written to a held-open standard input right after it, which then ends. With `after_reply`,
// the signal is sent instead once the program's side of a socket standard input has sent that
// text back (within the run's bound).
struct Signal {
  int number = 0;
  std::chrono::milliseconds after{0};
  std::string then_input{};
  int count = 1;
  std::chrono::microseconds gap{0};
  std::string after_reply{};
};

struct Result {
  Exit exit;
  std::string output;        // what reached a pipe, file or terminal (after the terminal's filler)
  std::string error_output;  // what reached standard error, a pipe
  // From the last signal sent to the end of the program (zero when none was sent).
  std::chrono::milliseconds signal_to_end{0};
};

Result run(const std::vector<std::string>& argv, const Input& input, const Output& output,
           std::chrono::milliseconds bound = std::chrono::seconds(20), Signal send = {});

// A program running on a pseudo-terminal.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void type(const std::string& keys);
  // Sends SIGINT to the program, as kill(1) does: unlike a typed Ctrl-C, the terminal's input
  // and output are left as they are.
  void interrupt();
  // Reads the screen until `text` has appeared (true) or the bound has passed (false).
  bool wait_for(const std::string& text,
                std::chrono::milliseconds bound = std::chrono::seconds(10));
  // True while the program has not ended.
  bool running();
  Exit wait(std::chrono::milliseconds bound = std::chrono::seconds(10));
  const std::string& screen() const { return screen_; }

 private:
  void drain(int timeout_ms);
  void drain_to_end(std::chrono::milliseconds bound);
  int master_ = -1;
  int pid_ = -1;
  std::optional<Exit> exit_;
  std::string screen_;
};

}  // namespace mcpi::e2e
