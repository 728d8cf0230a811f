#include "platform/browser/browser_platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/cp866.hpp"
#include "platform/cp866_utf16.hpp"

namespace mcpi {

namespace {

// The calls into the page's host object (browser_platform.hpp lists what each does). The two
// that wait are asynchronous: the build unwinds the WebAssembly stack while they wait. Their
// bodies are JavaScript, which the C++ formatter would break.
// clang-format off

// The next typed line, at most `capacity` units, into `units`; -1 when a break ended the wait.
EM_ASYNC_JS(int, host_read_line, (char16_t* units, int capacity), {
  const text = await Module.mcpiHost.readLine(capacity);
  if (text === null) return -1;
  const count = Math.min(text.length, capacity);
  for (let i = 0; i < count; ++i)
    HEAPU16[(units >> 1) + i] = text.charCodeAt(i);
  return count;
});

EM_JS(void, host_write, (const char16_t* units, int count), {
  Module.mcpiHost.write(
      String.fromCharCode.apply(null, HEAPU16.subarray(units >> 1, (units >> 1) + count)));
});

EM_JS(void, host_diagnostic, (const char16_t* units, int count), {
  Module.mcpiHost.diagnostic(
      String.fromCharCode.apply(null, HEAPU16.subarray(units >> 1, (units >> 1) + count)));
});

EM_JS(int, host_take_break, (), { return Module.mcpiHost.takeBreak() ? 1 : 0; });

EM_JS(void, host_catch_breaks, (int on), { Module.mcpiHost.catchBreaks(on != 0); });

// hours << 24 | minutes << 16 | seconds << 8 | hundredths.
EM_JS(int, host_clock, (), {
  const t = Module.mcpiHost.clock();
  return t[0] << 24 | t[1] << 16 | t[2] << 8 | t[3];
});

// Tells the page the status and never resumes.
EM_ASYNC_JS(void, host_exit, (int status), {
  Module.mcpiHost.exit(status);
  await new Promise(() => {});
});
// clang-format on

// Shows CP866 bytes as Unicode, a piece at a time; `show` is host_write or host_diagnostic.
template <typename Show>
void show_as_unicode(std::span<const std::uint8_t> bytes, Show show) {
  std::array<char16_t, transfer_piece> units;
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), units.size());
    std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), units.begin(),
                   [](std::uint8_t byte) { return cp866_to_unicode[byte]; });
    show(units.data(), static_cast<int>(count));
    bytes = bytes.subspan(count);
  }
}

}  // namespace

void BrowserPlatform::deliver_keyboard_break_if_recorded() {
  if (events_ != nullptr && host_take_break() != 0) events_->on_keyboard_break();
}

/*----------------------------------------------------------------------------------------------
| One typed line, or as much of it as fits. A break that ends the wait is delivered here; when
| the program declines it, the read waits on for the line.
*----------------------------------------------------------------------------------------------*/
TransferResult BrowserPlatform::read(Handle, std::span<std::uint8_t> destination) {
  std::array<char16_t, transfer_piece> units;
  const int capacity = static_cast<int>(std::min(destination.size(), units.size()));
  if (capacity == 0) return {};
  int count = -1;
  while (count < 0) {
    deliver_keyboard_break_if_recorded();
    count = host_read_line(units.data(), capacity);
  }
  const auto taken = static_cast<std::size_t>(count);
  utf16_to_cp866(std::span(units).first(taken), destination);
  return {static_cast<std::uint16_t>(taken), 0};
}

TransferResult BrowserPlatform::write(Handle, std::span<const std::uint8_t> source) {
  deliver_keyboard_break_if_recorded();
  source = source.first(std::min(source.size(), max_transfer));
  show_as_unicode(source, host_write);
  return {static_cast<std::uint16_t>(source.size()), 0};
}

bool BrowserPlatform::is_device(Handle) {
  return true;
}

bool BrowserPlatform::write_raw_byte(std::uint8_t byte) {
  show_as_unicode(std::span(&byte, 1), host_write);
  return true;
}

void BrowserPlatform::write_diagnostic(std::span<const std::uint8_t> bytes) {
  show_as_unicode(bytes, host_diagnostic);
}

TimeOfDay BrowserPlatform::time_of_day() {
  deliver_keyboard_break_if_recorded();
  const auto t = static_cast<std::uint32_t>(host_clock());
  return TimeOfDay{static_cast<std::uint8_t>(t >> 24), static_cast<std::uint8_t>(t >> 16),
                   static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)};
}

void BrowserPlatform::take_notifications(PlatformEvents& events) {
  events_ = &events;
  host_take_break();  // a Ctrl-C from before the program caught breaks is not one
  host_catch_breaks(1);
}

void BrowserPlatform::give_back_notifications() {
  host_catch_breaks(0);
  host_take_break();
  events_ = nullptr;
}

void BrowserPlatform::end_process(std::uint8_t status) {
  host_exit(status);
  std::abort();  // host_exit does not resume
}

}  // namespace mcpi
