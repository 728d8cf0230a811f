#include "platform/win32/win32_platform.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.hpp"
#include "platform/cp866_utf16.hpp"
#include "platform/message_text.hpp"
#include "platform/win32/system_platform.hpp"
#include "platform/win32/win32_error.hpp"

// The C run-time's own reader of the UTF-16 command line, which a program whose entry point is
// wmain has called before it; its headers do not declare it.
extern "C" {
struct WideMainStartup {
  int new_mode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                   WideMainStartup* startup);
}

namespace mcpi {

namespace {

// What the control handler does with Ctrl-C and Ctrl-Break. The handler receives no argument
// that could lead it to an object, so this is the one piece of state at file scope: the record
// of the platform in force, or, once the notifications are given back, none and `drop` set.
struct ControlHandling {
  std::atomic<Win32Platform::BreakRecord*> record{nullptr};
  std::atomic<bool> drop{false};
};
ControlHandling control_handling;
static_assert(std::atomic<Win32Platform::BreakRecord*>::is_always_lock_free);

// How long a console read that came back empty waits for the control handler's record: the
// handler runs on a thread of its own that the system starts for the break.
constexpr DWORD break_record_wait_ms = 500;

/*----------------------------------------------------------------------------------------------
| The control handler, on a thread the system starts. Ctrl-C and Ctrl-Break are recorded and
| count as handled, so the process goes on to deliver them itself; after the notifications are
| given back they are dropped, still counted as handled, so that the default handler does not
| end a process that is ending with its own status. Closing the console, logging off and
| shutting down are left to the next handler, which ends the process.
*----------------------------------------------------------------------------------------------*/
BOOL WINAPI record_keyboard_break(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  Win32Platform::BreakRecord* record = control_handling.record.load();
  if (record == nullptr) return control_handling.drop.load() ? TRUE : FALSE;
  record->recorded.store(true);
  SetEvent(record->arrived);
  return TRUE;
}

// One WriteFile of `bytes` to a file handle (a disk file, a pipe, NUL).
Win32Platform::FileWrite write_file_once(void* handle, std::span<const std::uint8_t> bytes) {
  DWORD put = 0;
  if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) == 0)
    return {put, GetLastError()};
  return {put, 0};
}

// A write of `bytes` to a file handle, repeated until every byte is out: WriteFile may take fewer
// bytes than offered (a pipe opened for overlapped or non-blocking use). A failure ends it with
// its error, also when that call or an earlier one took part of the bytes. A call that takes no
// byte without failing stops the loop as a short write rather than spinning.
struct Written {
  std::size_t count = 0;
  DWORD error = 0;  // GetLastError of the attempt that failed; 0 when no attempt failed
};

Written write_file_all(Win32Platform::FileWriter writer, HANDLE handle,
                       std::span<const std::uint8_t> bytes) {
  Written result;
  while (result.count < bytes.size()) {
    const Win32Platform::FileWrite attempt = writer(handle, bytes.subspan(result.count));
    if (attempt.error != 0) {
      result.error = attempt.error;
      break;
    }
    if (attempt.taken == 0) break;
    result.count += attempt.taken;
  }
  return result;
}

// UTF-16 units to a console, repeated until every unit is out; a call that takes none without
// failing ends the write short.
Written write_console_units(HANDLE handle, std::span<const wchar_t> units) {
  Written result;
  while (result.count < units.size()) {
    DWORD put = 0;
    if (WriteConsoleW(handle, units.data() + result.count,
                      static_cast<DWORD>(units.size() - result.count), &put, nullptr) == 0) {
      result.error = GetLastError();
      break;
    }
    if (put == 0) break;
    result.count += put;
  }
  return result;
}

// CP866 bytes to a console, as UTF-16 a piece at a time: every CP866 byte is one unit, so the
// count of units written is the count of program bytes.
Written write_console_all(HANDLE handle, std::span<const std::uint8_t> bytes) {
  Written result;
  while (result.count < bytes.size()) {
    std::array<wchar_t, transfer_piece> units{};
    const std::size_t length = std::min(bytes.size() - result.count, units.size());
    for (std::size_t i = 0; i < length; ++i)
      units[i] = static_cast<wchar_t>(cp866_to_unicode[bytes[result.count + i]]);
    const Written piece = write_console_units(handle, std::span(units).first(length));
    result.count += piece.count;
    if (piece.count < length) {
      result.error = piece.error;
      break;
    }
  }
  return result;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

/*----------------------------------------------------------------------------------------------
| The reader thread: one ReadConsoleW or ReadFile per request, its outcome left in the record.
| It blocks in the console for as long as the person takes to type a line, or in the pipe until
| its writer sends something, which is why the caller waits for it and for a break at once,
| rather than reading itself.
*----------------------------------------------------------------------------------------------*/
DWORD WINAPI read_input_on_request(void* parameter) {
  auto& read = *static_cast<Win32Platform::InputRead*>(parameter);
  for (;;) {
    if (WaitForSingleObject(read.requested, INFINITE) != WAIT_OBJECT_0) return 1;
    DWORD got = 0;
    const bool ok =
        read.console ? ReadConsoleW(read.input, read.units.data(), read.asked, &got, nullptr) != 0
                     : ReadFile(read.input, read.bytes.data(), read.asked, &got, nullptr) != 0;
    read.error = ok ? 0 : GetLastError();
    read.got = ok ? got : 0;
    SetEvent(read.finished);
  }
}

// The reader thread needs little: a frame and the system's own.
constexpr SIZE_T reader_stack = 64 * 1024;

}  // namespace

Win32Platform::Win32Platform() noexcept : Win32Platform(write_file_once) {}

Win32Platform::Win32Platform(FileWriter writer) noexcept
    : file_writer_(writer),
      input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      error_(GetStdHandle(STD_ERROR_HANDLE)),
      input_is_console_(is_console(input_)),
      output_is_console_(is_console(output_)),
      error_is_console_(is_console(error_)) {
  // Made once and kept to the end of the process, so a handler still running after the
  // notifications are given back never meets a closed handle.
  break_.arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A disk file does not keep a read waiting; a console and a pipe do.
  if (!input_is_console_ && GetFileType(input_) != FILE_TYPE_PIPE) return;
  input_read_.input = input_;
  input_read_.console = input_is_console_;
  input_read_.requested = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  input_read_.finished = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE reader = nullptr;
  if (input_read_.requested != nullptr && input_read_.finished != nullptr) {
    reader = CreateThread(nullptr, reader_stack, read_input_on_request, &input_read_,
                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  }
  // Without its reader thread the platform reads the console or the pipe itself, and a break
  // waits for the read to end.
  if (reader == nullptr) input_read_.requested = nullptr;
  if (reader != nullptr) CloseHandle(reader);
}

void* Win32Platform::handle_of(Handle handle) const {
  if (handle == handle_input) return input_;
  if (handle == handle_output) return output_;
  return INVALID_HANDLE_VALUE;
}

/*----------------------------------------------------------------------------------------------
| Delivers a break the control handler recorded and no call has delivered yet. The record is
| cleared first, so the termination sequence's own writes go through unless another break comes.
*----------------------------------------------------------------------------------------------*/
void Win32Platform::deliver_keyboard_break_if_recorded() {
  if (events_ == nullptr) return;
  if (!break_.recorded.exchange(false)) return;
  ResetEvent(break_.arrived);
  events_->on_keyboard_break();
}

TransferResult Win32Platform::failure(unsigned long error) {
  const std::optional<std::uint8_t> fault = win32_device_fault(error);
  if (fault && events_ != nullptr) return {0, events_->on_device_fault(*fault)};
  return {0, win32_error_number(error)};
}

/*----------------------------------------------------------------------------------------------
| Has the reader thread make one read of input_read_.asked units or bytes, and waits for it.
| A break that comes meanwhile is delivered at once; when the program declines it, the wait
| goes on for the same read. Whether the read ended (false: the wait itself failed).
| Without a reader thread a console read is made here, and a break waits for its end.
*----------------------------------------------------------------------------------------------*/
bool Win32Platform::wait_for_input_read() {
  InputRead& read = input_read_;
  if (read.requested == nullptr) {
    DWORD got = 0;
    const bool ok = ReadConsoleW(input_, read.units.data(), read.asked, &got, nullptr) != 0;
    read.error = ok ? 0 : GetLastError();
    read.got = ok ? got : 0;
    return true;
  }
  SetEvent(read.requested);
  const std::array<HANDLE, 2> wakers = {read.finished, break_.arrived};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, wakers.data(), FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 + 1) return woke == WAIT_OBJECT_0;
    // Reset before the record is looked at: a handler that records after this sets the event
    // again, and an event set for a break delivered already does not wake the wait twice.
    ResetEvent(break_.arrived);
    deliver_keyboard_break_if_recorded();
  }
}

/*----------------------------------------------------------------------------------------------
| One console read of at most one typed line, as CP866 bytes. A typed Ctrl-C ends a console
| read early with no characters (or with ERROR_OPERATION_ABORTED), possibly before its handler
| has recorded it; such a read waits a moment for the record and delivers the break. When the
| program declines the break, the read starts again, as if none had come. An empty read without
| a break is the end of input.
*----------------------------------------------------------------------------------------------*/
TransferResult Win32Platform::read_console(std::span<std::uint8_t> destination) {
  InputRead& read = input_read_;
  read.asked = static_cast<DWORD>(std::min(destination.size(), read.units.size()));
  for (;;) {
    if (!wait_for_input_read()) return failure(GetLastError());
    if (read.error == 0 && read.got > 0) {
      deliver_keyboard_break_if_recorded();
      for (DWORD i = 0; i < read.got; ++i)
        destination[i] = cp866_from_utf16(static_cast<char16_t>(read.units[i]));
      return {static_cast<std::uint16_t>(read.got), 0};
    }
    if (read.error != 0 && read.error != ERROR_OPERATION_ABORTED) return failure(read.error);
    if (events_ == nullptr) return {};
    const bool broke = WaitForSingleObject(break_.arrived, break_record_wait_ms) == WAIT_OBJECT_0;
    deliver_keyboard_break_if_recorded();
    if (!broke) return {};
  }
}

TransferResult Win32Platform::read(Handle handle, std::span<std::uint8_t> destination) {
  HANDLE system_handle = handle_of(handle);
  destination = destination.first(std::min(destination.size(), max_transfer));
  deliver_keyboard_break_if_recorded();
  if (destination.empty()) return {};
  if (handle == handle_input && input_is_console_) return read_console(destination);
  DWORD got = 0;
  bool ok = false;
  DWORD error = 0;
  if (handle == handle_input && input_read_.requested != nullptr) {
    // A pipe, read by the reader thread while a break may end the wait.
    InputRead& read = input_read_;
    read.asked = static_cast<DWORD>(std::min(destination.size(), read.bytes.size()));
    if (!wait_for_input_read()) return failure(GetLastError());
    ok = read.error == 0;
    error = read.error;
    got = read.got;
    std::copy_n(read.bytes.begin(), got, destination.begin());
  } else {
    ok = ReadFile(system_handle, destination.data(), static_cast<DWORD>(destination.size()), &got,
                  nullptr) != 0;
    error = ok ? 0 : GetLastError();
  }
  deliver_keyboard_break_if_recorded();
  if (ok) return {static_cast<std::uint16_t>(got), 0};
  // A pipe's writer has closed its end: everything it wrote has been read.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
  return failure(error);
}

/*----------------------------------------------------------------------------------------------
| Writes `source` completely: to a console as UTF-16, whatever its code page; to anything else
| unchanged. A failure, also after part of it went out, gives the error. A break is delivered
| only before the first byte; one that came during the write waits for the next call.
*----------------------------------------------------------------------------------------------*/
TransferResult Win32Platform::write(Handle handle, std::span<const std::uint8_t> source) {
  HANDLE system_handle = handle_of(handle);
  source = source.first(std::min(source.size(), max_transfer));
  deliver_keyboard_break_if_recorded();
  if (source.empty()) return {};
  if (handle == handle_output) write_held_raw_bytes();
  const Written put = handle == handle_output && output_is_console_
                          ? write_console_all(system_handle, source)
                          : write_file_all(file_writer_, system_handle, source);
  if (put.error != 0) return failure(put.error);
  return {static_cast<std::uint16_t>(put.count), 0};
}

bool Win32Platform::is_device(Handle handle) {
  return GetFileType(handle_of(handle)) == FILE_TYPE_CHAR;
}

// One byte to standard output, and the bytes of a report to standard error: complete writes
// that deliver no break. A console's raw bytes wait for the end of their line.
bool Win32Platform::write_raw_byte(std::uint8_t byte) {
  if (!output_is_console_)
    return write_file_all(file_writer_, output_, std::span(&byte, 1)).count == 1;
  return !raw_line_.hold(byte) || write_held_raw_bytes();
}

// Writes the raw bytes held for the console in one piece; whether every one went out.
bool Win32Platform::write_held_raw_bytes() {
  const std::span<const std::uint8_t> held = raw_line_.take();
  return held.empty() || write_console_all(output_, held).count == held.size();
}

void Win32Platform::write_diagnostic(std::span<const std::uint8_t> bytes) {
  if (error_is_console_) {
    write_console_all(error_, bytes);
  } else {
    write_file_all(file_writer_, error_, bytes);
  }
}

TimeOfDay Win32Platform::time_of_day() {
  deliver_keyboard_break_if_recorded();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return TimeOfDay{static_cast<std::uint8_t>(now.wHour), static_cast<std::uint8_t>(now.wMinute),
                   static_cast<std::uint8_t>(now.wSecond),
                   static_cast<std::uint8_t>(now.wMilliseconds / 10)};
}

/*----------------------------------------------------------------------------------------------
| Puts the control handler in force for `events`, in front of the handlers already there. A
| process that was started with Ctrl-C ignored is not told of Ctrl-C at all, so it keeps
| ignoring it.
*----------------------------------------------------------------------------------------------*/
void Win32Platform::take_notifications(PlatformEvents& events) {
  events_ = &events;
  break_.recorded.store(false);
  ResetEvent(break_.arrived);
  control_handling.record.store(&break_);
  control_handling.drop.store(false);
  // Added once per process: after give_back_notifications it stays, dropping breaks.
  SetConsoleCtrlHandler(record_keyboard_break, FALSE);
  SetConsoleCtrlHandler(record_keyboard_break, TRUE);
}

/*----------------------------------------------------------------------------------------------
| Ends the delivery of breaks. A break that arrived after the program's last read or write, and
| every later one, is dropped: the program is ending already, with its own status, and the
| default handler must not end it with another. The control handler therefore stays in force,
| dropping Ctrl-C and Ctrl-Break, until the process ends.
*----------------------------------------------------------------------------------------------*/
void Win32Platform::give_back_notifications() {
  if (events_ == nullptr) return;
  control_handling.drop.store(true);
  control_handling.record.store(nullptr);
  break_.recorded.store(false);
  events_ = nullptr;
}

void Win32Platform::end_process(std::uint8_t status) {
  write_held_raw_bytes();
  ExitProcess(status);
}

/*----------------------------------------------------------------------------------------------
| The command line in UTF-16, split by the C run-time exactly as it split argv, each argument
| converted to UTF-8; argv itself holds the ANSI code page's lossy copy. Should the run-time fail,
| argv is used as it is.
*----------------------------------------------------------------------------------------------*/
CommandArguments::CommandArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  WideMainStartup startup{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0 || wide == nullptr) {
    after_name_ = std::span<const char* const>(argv, static_cast<std::size_t>(argc))
                      .subspan(argc > 0 ? 1 : 0);
    return;
  }
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1);
    text_.push_back(std::move(text));
  }
  for (const std::string& text : text_)
    pointers_.push_back(text.c_str());
  after_name_ = pointers_;
}

namespace {

// The errno of a failed write, for the message that reports it.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// The code page of text for a file or pipe: the console's, or the OEM code page that a console
// starts with when the process has none.
UINT message_code_page() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

// Whether the C run-time writes the descriptor in text mode, each LF as CR LF. It says so
// only by setting a mode, so the mode is set back at once.
bool is_text_stream(int descriptor) {
  const int mode = _setmode(descriptor, _O_BINARY);
  if (mode == -1) return true;
  _setmode(descriptor, mode);
  return (mode & _O_BINARY) == 0;
}

}  // namespace

/*----------------------------------------------------------------------------------------------
| The stream's buffered bytes go first, through the C run-time; the text then goes to the
| stream's handle directly, each LF as CR LF in a text stream: UTF-16 to a console, the code
| page's bytes to anything else.
*----------------------------------------------------------------------------------------------*/
bool write_command_text(std::FILE* stream, std::string_view text) {
  if (std::fflush(stream) != 0) return false;
  if (text.empty()) return true;
  const int descriptor = _fileno(stream);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    errno = EBADF;
    return false;
  }
  const int length = static_cast<int>(text.size());
  std::wstring converted(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, converted.data(),
                      static_cast<int>(converted.size()));
  // A text stream ends its lines in CR LF, as the C run-time would.
  const bool text_mode = is_text_stream(descriptor);
  std::wstring units;
  for (const wchar_t unit : converted) {
    if (unit == L'\n' && text_mode) units.push_back(L'\r');
    units.push_back(unit);
  }
  Written put;
  std::size_t wanted = units.size();
  if (is_console(handle)) {
    put = write_console_units(handle, units);
  } else {
    const UINT code_page = message_code_page();
    // The replacement character is the code page's own business in UTF-8 and UTF-7.
    const bool utf = code_page == CP_UTF8 || code_page == CP_UTF7;
    const char* replacement = utf ? nullptr : "?";
    const int wide_length = static_cast<int>(units.size());
    std::vector<char> bytes(static_cast<std::size_t>(WideCharToMultiByte(
        code_page, 0, units.data(), wide_length, nullptr, 0, replacement, nullptr)));
    WideCharToMultiByte(code_page, 0, units.data(), wide_length, bytes.data(),
                        static_cast<int>(bytes.size()), replacement, nullptr);
    wanted = bytes.size();
    put = write_file_all(
        write_file_once, handle,
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  if (put.count == wanted) return true;
  errno = errno_of(put.error);
  return false;
}

/*----------------------------------------------------------------------------------------------
| The user's interface language, as the system names it ("ru-RU"), in gettext's form ("ru_RU").
| A name that is not ASCII, or that the system cannot give, is no language: English.
*----------------------------------------------------------------------------------------------*/
UserLanguages user_languages() noexcept {
  UserLanguages languages;
  std::array<wchar_t, LOCALE_NAME_MAX_LENGTH> name{};
  const LCID language = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(language, name.data(), static_cast<int>(name.size()), 0) <= 0) {
    return languages;
  }
  for (std::size_t i = 0; i + 1 < languages.text.size() && name[i] != L'\0'; ++i) {
    if (name[i] > 0x7F) return {};
    languages.text[i] = name[i] == L'-' ? '_' : static_cast<char>(name[i]);
  }
  return languages;
}

MessageText::MessageText(std::FILE* stream) noexcept : stream_(stream) {}

MessageText::~MessageText() = default;

// A console takes UTF-16 and so shows every character; a file or a pipe takes the code page,
// which shows a character when it converts without a default character or a near one.
bool MessageText::shows(std::string_view text) noexcept {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && is_console(handle)) return true;
  const UINT code_page = message_code_page();
  if (code_page == CP_UTF8 || code_page == CP_UTF7 || text.empty()) return true;
  const int length = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  BOOL defaulted = FALSE;
  const int converted =
      WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(),
                          static_cast<int>(wide.size()), nullptr, 0, nullptr, &defaulted);
  return converted > 0 && defaulted == FALSE;
}

bool MessageText::write(std::string_view text) noexcept {
  return write_command_text(stream_, text);
}

void write_standard_output_as_bytes() {
  _setmode(_fileno(stdout), _O_BINARY);
}

// Both streams take bytes as they are, LF not turned into CR LF. Ctrl-C keeps the system's
// default action, which ends the process with STATUS_CONTROL_C_EXIT.
void prepare_script_streams() {
  write_standard_output_as_bytes();
  _setmode(_fileno(stderr), _O_BINARY);
}

const ManualPlace manual_place = ManualPlace::readme_beside_program;

}  // namespace mcpi
