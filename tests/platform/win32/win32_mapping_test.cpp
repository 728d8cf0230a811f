// The Win32 layer's two pure mappings, run on every build: typed UTF-16 text to CP866 bytes, and
// GetLastError numbers to device faults and to the platform's error numbers.
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "platform/cp866.hpp"
#include "platform/cp866_utf16.hpp"
#include "platform/win32/win32_error.hpp"

namespace {

TEST(Cp866FromUtf16, EveryCp866CharacterComesBackAsItsByte) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(mcpi::cp866_from_utf16(mcpi::cp866_to_unicode[byte]), byte) << byte;
  }
}

TEST(Cp866FromUtf16, CharactersCp866LacksBecomeOneQuestionMarkPerUnit) {
  // Latin é, the euro sign, a CJK ideograph, and both halves of a surrogate pair.
  for (const char16_t unit : {u'\u00E9', u'\u20AC', u'\u4E2D', u'\xD83D', u'\xDE00'}) {
    EXPECT_EQ(mcpi::cp866_from_utf16(unit), mcpi::cp866_replacement) << static_cast<int>(unit);
  }
  const char16_t typed[] = {u'1', u'\u0412', u'\xD83D', u'\xDE00', u'\r', u'\n'};
  std::uint8_t bytes[6] = {};
  mcpi::utf16_to_cp866(typed, bytes);
  const std::uint8_t expected[6] = {0x31, 0x82, 0x3F, 0x3F, 0x0D, 0x0A};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST(Win32Error, DeviceFaultNumbersGiveTheirFaultCodes) {
  const struct {
    std::uint32_t error;
    std::optional<std::uint8_t> fault;
  } cases[] = {
      {18, std::nullopt},   // ERROR_NO_MORE_FILES, just below the range
      {19, 0},              // ERROR_WRITE_PROTECT
      {21, 2},              // ERROR_NOT_READY
      {28, 9},              // ERROR_OUT_OF_PAPER: fault 9, error 159
      {31, 12},             // ERROR_GEN_FAILURE: fault 12, error 162, as EIO on POSIX
      {32, std::nullopt},   // ERROR_SHARING_VIOLATION, just above
      {1117, 12},           // ERROR_IO_DEVICE
      {112, std::nullopt},  // ERROR_DISK_FULL
      {232, std::nullopt},  // ERROR_NO_DATA
  };
  for (const auto& c : cases)
    EXPECT_EQ(mcpi::win32_device_fault(c.error), c.fault) << c.error;
}

TEST(Win32Error, ErrorNumbersKeepTheirStatusAndNeverEndAsSuccess) {
  const struct {
    std::uint32_t error;
    std::uint16_t number;
  } cases[] = {
      {6, 6},             // ERROR_INVALID_HANDLE
      {112, 112},         // ERROR_DISK_FULL
      {232, 232},         // ERROR_NO_DATA
      {995, 995},         // ERROR_OPERATION_ABORTED: status 995 mod 256 = 227
      {0x12345, 0x2345},  // past 16 bits: the low sixteen, same status
      {0, 31},            // a failure that gives no number
      {256, 31},          // would end with status 0
      {0x10000, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mcpi::win32_error_number(c.error), c.number) << c.error;
    EXPECT_NE(mcpi::win32_error_number(c.error) % 256, 0) << c.error;
  }
}

}  // namespace
