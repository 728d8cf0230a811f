/*
 * Starts a program with redirected standard handles, waits for it within a time bound and gathers
 * its exit code, output and standard error. Handles are opened first, then the child starts and
 * the parent drops its copies of the child's ends. From there one thread feeds the input and two
 * drain the pipes while the caller's thread waits. Output sent to a temporary file is read back
 * after the child has ended. A pipe, redirection file or process that cannot be created throws
 * std::runtime_error.
 */
#include "win32_child.hpp"

#include <windows.h>

#include <array>
#include <stdexcept>
#include <thread>

namespace mcpi::test {

namespace {

// A handle closed when it goes out of scope.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  // A copy would close the same handle a second time.
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }
  HANDLE get() const { return handle_; }
  void reset(HANDLE handle = nullptr) {
    // Both values mean "no handle": CreateFile reports failure with INVALID_HANDLE_VALUE, while an
    // unset member is null.
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Call it straight after the failing call, since another system call may replace the number
// GetLastError returns.
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: " + std::to_string(GetLastError()));
}

// A pipe whose `child_end` is inherited and whose other end is not.
void make_pipe(OwnedHandle& read_end, OwnedHandle& write_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  if (!CreatePipe(&r, &w, &inherit, 0)) fail("CreatePipe");
  read_end.reset(r);
  write_end.reset(w);
  // Both ends were created inheritable, so the parent's end loses the flag here. Were the child to
  // inherit the write end of its own input pipe, closing ours would never give it end of input.
  SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0);
}

std::string temporary_file_name() {
  std::array<char, MAX_PATH + 1> directory{};
  std::array<char, MAX_PATH + 1> name{};
  if (GetTempPathA(static_cast<DWORD>(directory.size()), directory.data()) == 0) {
    fail("GetTempPath");
  }
  // With 0 as its number, GetTempFileName picks an unused name and creates the file, so run_child
  // later opens an existing empty file and must delete it.
  if (GetTempFileNameA(directory.data(), "mcp", 0, name.data()) == 0) fail("GetTempFileName");
  return name.data();
}

HANDLE open_inherited(const std::string& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle = CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail("CreateFile");
  return handle;
}

void write_all(HANDLE handle, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 16));
    // A failure ends the transfer quietly, because a child may exit or close its input before
    // reading everything.
    if (!WriteFile(handle, bytes.data() + done, piece, &put, nullptr)) return;
    done += put;
  }
}

void read_all(HANDLE handle, std::string& into) {
  std::array<char, 4096> chunk{};
  DWORD got = 0;
  // A file ends with a successful read of 0 bytes, a pipe whose writers have gone with a failed
  // read; both stop the loop.
  while (ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    into.append(chunk.data(), got);
  }
}

std::string file_contents(const std::string& name) {
  OwnedHandle file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (file.get() != INVALID_HANDLE_VALUE) read_all(file.get(), bytes);
  return bytes;
}

// One argument quoted for the command line as the C run-time splits it.
std::string quoted(const std::string& argument) {
  std::string text(1, '"');
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so they are held until the next character is
    // known. One backslash and a quote become three backslashes and a quote; the one in a\b stays
    // single.
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text.push_back(c);
  }
  text.append(2 * backslashes, '\\');
  text.push_back('"');
  return text;
}

// A program built on a POSIX machine is named by its POSIX path; wine shows the root of that
// file system as drive Z:.
std::string windows_path(std::string path) {
  if (path.empty() || path.front() != '/') return path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::string drive = "Z:";
  drive += path;
  return drive;
}

}  // namespace

bool can_open_for_writing(const std::string& name) {
  // OPEN_EXISTING keeps the check from creating a file under that name.
  OwnedHandle handle(CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle.get() != INVALID_HANDLE_VALUE;
}

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options) {
  OwnedHandle child_in;
  OwnedHandle feed;  // our end of an input pipe
  std::string input_file;
  switch (options.input) {
    case ChildInput::pipe:
      make_pipe(child_in, feed, true);
      break;
    case ChildInput::file: {
      input_file = temporary_file_name();
      OwnedHandle file(open_inherited(input_file, GENERIC_WRITE, CREATE_ALWAYS));
      write_all(file.get(), options.input_bytes);
      file.reset();
      child_in.reset(open_inherited(input_file, GENERIC_READ, OPEN_EXISTING));
      break;
    }
    case ChildInput::null_device:
      child_in.reset(open_inherited("NUL", GENERIC_READ, OPEN_EXISTING));
      break;
    case ChildInput::none:
      break;
  }

  OwnedHandle child_out;
  OwnedHandle drain;  // our end of an output pipe
  std::string output_file;
  switch (options.output) {
    case ChildOutput::pipe:
      make_pipe(drain, child_out, false);
      break;
    case ChildOutput::broken_pipe:
      make_pipe(drain, child_out, false);
      // The only read end closes before the child starts, so even its first write finds no reader.
      drain.reset();
      break;
    case ChildOutput::file:
      output_file = temporary_file_name();
      child_out.reset(open_inherited(output_file, GENERIC_WRITE, CREATE_ALWAYS));
      break;
    case ChildOutput::null_device:
      child_out.reset(open_inherited("NUL", GENERIC_WRITE, OPEN_EXISTING));
      break;
    case ChildOutput::named:
      child_out.reset(open_inherited(options.output_name, GENERIC_WRITE, OPEN_EXISTING));
      break;
    case ChildOutput::none:
      break;
  }
  OwnedHandle error_drain;
  OwnedHandle child_error;
  make_pipe(error_drain, child_error, false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // With this flag the three handles are used as given, so a null one from the "none" choices
  // leaves the child without that handle.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in.get();
  startup.hStdOutput = child_out.get();
  startup.hStdError = child_error.get();
  const std::string program_path = windows_path(program);
  std::string command_line = quoted(program_path);
  for (const std::string& argument : arguments) {
    command_line.push_back(' ');
    command_line += quoted(argument);
  }
  DWORD flags = 0;
  if (options.new_console) flags |= CREATE_NEW_CONSOLE;
  if (options.new_process_group) flags |= CREATE_NEW_PROCESS_GROUP;
  // Windows refuses DETACHED_PROCESS together with CREATE_NEW_CONSOLE, so a caller may set only
  // one of no_console and new_console.
  if (options.no_console) flags |= DETACHED_PROCESS;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program_path.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                      nullptr, nullptr, &startup, &process)) {
    fail("CreateProcess");
  }
  OwnedHandle process_handle(process.hProcess);
  OwnedHandle thread_handle(process.hThread);
  // The child holds its own copies now; ours would keep the pipes from ending.
  child_in.reset();
  child_out.reset();
  child_error.reset();

  ChildResult result;
  // Pipes hold a limited amount, so feeding and draining run side by side; done in turn, parent
  // and child could each block on a full pipe. Each reader fills its own member of result.
  std::thread feeder([&] {
    if (feed.get() != nullptr) write_all(feed.get(), options.input_bytes);
    // This close is the child's end of input, and it comes even if the write stopped early.
    feed.reset();
  });
  std::thread output_reader([&] {
    if (drain.get() != nullptr) read_all(drain.get(), result.output);
  });
  std::thread error_reader([&] { read_all(error_drain.get(), result.error); });

  if (WaitForSingleObject(process_handle.get(), static_cast<DWORD>(options.bound.count())) !=
      WAIT_OBJECT_0) {
    result.timed_out = true;
    TerminateProcess(process_handle.get(), 0xDEAD);
    // TerminateProcess returns before the process is gone; without this wait the exit code could
    // still read as STILL_ACTIVE.
    WaitForSingleObject(process_handle.get(), INFINITE);
  }
  DWORD status = 0;
  GetExitCodeProcess(process_handle.get(), &status);
  result.status = status;
  // The joins come after the child's end, which closes its pipe ends and so releases a blocked
  // write or read. They must precede any use of result.output.
  feeder.join();
  output_reader.join();
  error_reader.join();
  if (!output_file.empty()) {
    result.output = file_contents(output_file);
    DeleteFileA(output_file.c_str());
  }
  // The file was opened without delete sharing, so it can go only once the parent's handle and the
  // child's are closed.
  if (!input_file.empty()) DeleteFileA(input_file.c_str());
  return result;
}

}  // namespace mcpi::test
