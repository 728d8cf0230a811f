// win32_run_with_events: runs a program in the console it was started in and delivers console
// control events to it on request, as Windows delivers a typed Ctrl-C or Ctrl-Break.
//
//   win32_run_with_events TRIGGER [--ignore-ctrl-c] [--input-pipe] PROGRAM
//
// Windows tells a console process of Ctrl-C or Ctrl-Break by starting a new thread in it at
// kernelbase's CtrlRoutine, with the event code as the thread's argument; CtrlRoutine calls the
// process's control handlers, and ends the process when none handles the event. A typed ^C
// also ends a pending console read. Under wine a typed ^C does one or the other, never both:
// with the terminal's isig on it runs the handlers and the read goes on, with isig off it ends
// the read and runs no handler; and GenerateConsoleCtrlEvent cannot raise Ctrl-Break. So the
// console tests type ^C with isig off, and this helper delivers the event as Windows does. The
// test asks for an event by creating the file TRIGGER holding the event code ("0" for Ctrl-C,
// "1" for Ctrl-Break); once the target's handlers have run, the file is deleted.
//
// With --ignore-ctrl-c the program starts as the leader of a new process group, which the
// system starts with Ctrl-C ignored. With --input-pipe its standard input is a pipe that this
// helper holds open and never writes to, so that a read of it waits until a break ends it; its
// output stays the console's. The exit status is the program's; 100 to 103 mean that
// this helper failed, and it says why on standard error.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "win32_run_with_events: %s failed: %lu\n", what, GetLastError());
  return 100;
}

// The event code the trigger file asks for, or -1 while there is none.
int requested_event(const char* trigger) {
  HANDLE file = CreateFileA(trigger, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  char code = 0;
  DWORD got = 0;
  const bool read = ReadFile(file, &code, 1, &got, nullptr) != 0 && got == 1;
  CloseHandle(file);
  if (!read || (code != '0' && code != '1')) return -1;
  return code - '0';
}

// Starts CtrlRoutine in `process` with `event` and waits for it: the handlers it calls have run
// when it returns. The system DLLs lie at the same address in every process, so this process's
// CtrlRoutine is the target's too.
bool deliver(HANDLE process, int event) {
  const HMODULE kernelbase = GetModuleHandleA("kernelbase.dll");
  if (kernelbase == nullptr) return false;
  const FARPROC routine = GetProcAddress(kernelbase, "CtrlRoutine");
  if (routine == nullptr) return false;
  HANDLE thread =
      CreateRemoteThread(process, nullptr, 0,
                         reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine)),
                         reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)), 0, nullptr);
  if (thread == nullptr) return false;
  WaitForSingleObject(thread, 10'000);
  CloseHandle(thread);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: win32_run_with_events TRIGGER [--ignore-ctrl-c] [--input-pipe] "
                 "PROGRAM\n");
    return 103;
  }
  const char* trigger = argv[next++];
  bool ignore_ctrl_c = false;
  if (std::string_view(argv[next]) == "--ignore-ctrl-c") {
    ignore_ctrl_c = true;
    ++next;
  }
  bool input_pipe = false;
  if (next < argc && std::string_view(argv[next]) == "--input-pipe") {
    input_pipe = true;
    ++next;
  }
  if (next != argc - 1) return 103;
  std::string command_line = std::string("\"") + argv[next] + "\"";

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // The pipe's write end stays open here, unwritten, until the program has ended.
  HANDLE pipe_write = nullptr;
  if (input_pipe) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE pipe_read = nullptr;
    if (!CreatePipe(&pipe_read, &pipe_write, &inherited, 0)) return fail("CreatePipe");
    SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, 0);
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
      SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipe_read;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(argv[next], command_line.data(), nullptr, nullptr, input_pipe ? TRUE : FALSE,
                      ignore_ctrl_c ? CREATE_NEW_PROCESS_GROUP : 0, nullptr, nullptr, &startup,
                      &child)) {
    return fail("CreateProcess");
  }
  CloseHandle(child.hThread);
  while (WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
    const int event = requested_event(trigger);
    if (event < 0) continue;
    if (!deliver(child.hProcess, event)) {
      TerminateProcess(child.hProcess, 101);
      return fail("starting CtrlRoutine");
    }
    if (!DeleteFileA(trigger)) {
      TerminateProcess(child.hProcess, 102);
      return fail("DeleteFile");
    }
  }
  if (pipe_write != nullptr) CloseHandle(pipe_write);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  return static_cast<int>(status);
}
