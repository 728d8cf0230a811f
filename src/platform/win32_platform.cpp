#include "platform/win32_platform.hpp"

#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/cp866.hpp"
#include "platform/cp866_utf16.hpp"
#include "platform/win32_error.hpp"

namespace mcpi {

namespace {

// The record the control handler writes into. The handler receives no argument that could lead
// it to an object, so the platform in force is the one piece of state at file scope.
std::atomic<Win32Platform::BreakRecord*> break_record_in_force{nullptr};

constexpr std::size_t max_transfer = 0xFFFF;
// Text converted for the console a piece at a time, on the stack.
constexpr std::size_t console_piece = 128;
// How long a console read that came back empty waits for the control handler's record: the
// handler runs on a thread of its own that the system starts for the break.
constexpr DWORD break_record_wait_ms = 500;

/*----------------------------------------------------------------------------------------------
| The control handler, on a thread the system starts. Ctrl-C and Ctrl-Break are recorded and
| count as handled, so the process goes on to deliver them itself. Closing the console, logging
| off and shutting down are left to the next handler, which ends the process.
*----------------------------------------------------------------------------------------------*/
BOOL WINAPI record_keyboard_break(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  Win32Platform::BreakRecord* record = break_record_in_force.load();
  if (record == nullptr) return FALSE;
  record->recorded.store(true);
  SetEvent(record->arrived);
  return TRUE;
}

}  // namespace

Win32Platform::Win32Platform() noexcept
    : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
  DWORD mode = 0;
  input_is_console_ = GetConsoleMode(input_, &mode) != 0;
  output_is_console_ = GetConsoleMode(output_, &mode) != 0;
  // Made once and kept to the end of the process, so a handler still running after the
  // notifications are given back never meets a closed handle.
  break_.arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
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
| One console read of at most one typed line, as CP866 bytes. A break ends a console read early
| with no characters (or with ERROR_OPERATION_ABORTED), possibly before its handler has
| recorded it; such a read waits a moment for the record and delivers the break. An empty read
| without a break is the end of input.
*----------------------------------------------------------------------------------------------*/
TransferResult Win32Platform::read_console(std::span<std::uint8_t> destination) {
  std::array<wchar_t, console_piece> units{};
  const DWORD ask = static_cast<DWORD>(std::min(destination.size(), units.size()));
  DWORD got = 0;
  const bool ok = ReadConsoleW(input_, units.data(), ask, &got, nullptr) != 0;
  const DWORD error = ok ? 0 : GetLastError();
  if (ok && got > 0) {
    deliver_keyboard_break_if_recorded();
    for (DWORD i = 0; i < got; ++i)
      destination[i] = cp866_from_utf16(static_cast<char16_t>(units[i]));
    return {static_cast<std::uint16_t>(got), 0};
  }
  if (!ok && error != ERROR_OPERATION_ABORTED) return failure(error);
  if (events_ != nullptr) WaitForSingleObject(break_.arrived, break_record_wait_ms);
  deliver_keyboard_break_if_recorded();
  return {};
}

TransferResult Win32Platform::read(Handle handle, std::span<std::uint8_t> destination) {
  HANDLE system_handle = handle_of(handle);
  destination = destination.first(std::min(destination.size(), max_transfer));
  deliver_keyboard_break_if_recorded();
  if (destination.empty()) return {};
  if (handle == handle_input && input_is_console_) return read_console(destination);
  DWORD got = 0;
  const bool ok = ReadFile(system_handle, destination.data(),
                           static_cast<DWORD>(destination.size()), &got, nullptr) != 0;
  const DWORD error = ok ? 0 : GetLastError();
  deliver_keyboard_break_if_recorded();
  if (ok) return {static_cast<std::uint16_t>(got), 0};
  // A pipe's writer has closed its end: everything it wrote has been read.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
  return failure(error);
}

/*----------------------------------------------------------------------------------------------
| Shows `source` on the console as UTF-16, completely, a piece at a time. Every CP866 byte is
| one UTF-16 unit, so the count of units written is the count of program bytes. A failure after
| part of the text went out gives that count (a short write); a failure before any gives the
| error.
*----------------------------------------------------------------------------------------------*/
TransferResult Win32Platform::write_console(std::span<const std::uint8_t> source) {
  std::size_t done = 0;
  while (done < source.size()) {
    std::array<wchar_t, console_piece> units{};
    const std::size_t length = std::min(source.size() - done, units.size());
    for (std::size_t i = 0; i < length; ++i)
      units[i] = static_cast<wchar_t>(cp866_to_unicode[source[done + i]]);
    std::size_t written = 0;
    while (written < length) {
      DWORD put = 0;
      if (WriteConsoleW(output_, units.data() + written, static_cast<DWORD>(length - written), &put,
                        nullptr) == 0) {
        const DWORD error = GetLastError();
        done += written;
        if (done == 0) return failure(error);
        return {static_cast<std::uint16_t>(done), 0};
      }
      written += put;
    }
    done += length;
  }
  return {static_cast<std::uint16_t>(done), 0};
}

TransferResult Win32Platform::write(Handle handle, std::span<const std::uint8_t> source) {
  HANDLE system_handle = handle_of(handle);
  source = source.first(std::min(source.size(), max_transfer));
  deliver_keyboard_break_if_recorded();
  if (source.empty()) return {};
  if (handle == handle_output && output_is_console_) return write_console(source);
  DWORD put = 0;
  if (WriteFile(system_handle, source.data(), static_cast<DWORD>(source.size()), &put, nullptr) ==
      0) {
    return failure(GetLastError());
  }
  return {static_cast<std::uint16_t>(put), 0};
}

bool Win32Platform::is_device(Handle handle) {
  return GetFileType(handle_of(handle)) == FILE_TYPE_CHAR;
}

// One byte to standard output, without waiting for a break; its outcome is not reported.
void Win32Platform::write_raw_byte(std::uint8_t byte) {
  DWORD put = 0;
  if (output_is_console_) {
    const wchar_t unit = static_cast<wchar_t>(cp866_to_unicode[byte]);
    WriteConsoleW(output_, &unit, 1, &put, nullptr);
  } else {
    WriteFile(output_, &byte, 1, &put, nullptr);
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
  break_record_in_force.store(&break_);
  SetConsoleCtrlHandler(record_keyboard_break, TRUE);
}

/*----------------------------------------------------------------------------------------------
| Takes the control handler away again. A break that arrived after the program's last read or
| write is dropped: the program is ending already, with its own status.
*----------------------------------------------------------------------------------------------*/
void Win32Platform::give_back_notifications() {
  if (events_ == nullptr) return;
  SetConsoleCtrlHandler(record_keyboard_break, FALSE);
  break_record_in_force.store(nullptr);
  break_.recorded.store(false);
  events_ = nullptr;
}

void Win32Platform::end_process(std::uint8_t status) {
  ExitProcess(status);
}

}  // namespace mcpi
