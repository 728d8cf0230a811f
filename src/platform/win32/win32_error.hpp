// How a Win32 error number (GetLastError) becomes the platform's error number or a device fault.
//
// Win32 numbers 19 to 31 are the device faults, in the order of the fault codes 0 to 12:
// write-protected medium, unknown unit, drive not ready, unknown command, data error (CRC), bad
// request length, seek error, unknown medium, sector not found, out of paper, write fault, read
// fault, general failure. The later ERROR_IO_DEVICE (1117), "an I/O device error", is the
// general failure too, as EIO is on POSIX. Every other number is a refused call and passes
// through as the platform's error number, which ends the program with that number mod 256.
#pragma once

#include <cstdint>
#include <optional>

namespace mcpi {

inline constexpr std::uint32_t win32_error_write_protect = 19;  // ERROR_WRITE_PROTECT
inline constexpr std::uint32_t win32_error_gen_failure = 31;    // ERROR_GEN_FAILURE
inline constexpr std::uint32_t win32_error_io_device = 1117;    // ERROR_IO_DEVICE

// The fault code (0-12) of a Win32 error number that reports a device fault.
constexpr std::optional<std::uint8_t> win32_device_fault(std::uint32_t error) {
  if (error >= win32_error_write_protect && error <= win32_error_gen_failure) {
    return static_cast<std::uint8_t>(error - win32_error_write_protect);
  }
  if (error == win32_error_io_device) {
    return static_cast<std::uint8_t>(win32_error_gen_failure - win32_error_write_protect);
  }
  return std::nullopt;
}

/*----------------------------------------------------------------------------------------------
| The platform's error number for a refused call. Win32 numbers run past 255 and even past
| 65535, and the program ends with its error number mod 256, so a number whose low eight bits are
| zero (0 itself, from a call that failed without saying why, or 256, 512, ...) would end a failed
| run with status 0, the status of success. Such a number is reported as ERROR_GEN_FAILURE (31)
| instead; every other number keeps its low sixteen bits, which carry the status unchanged.
*----------------------------------------------------------------------------------------------*/
constexpr std::uint16_t win32_error_number(std::uint32_t error) {
  if ((error & 0xFF) == 0) return static_cast<std::uint16_t>(win32_error_gen_failure);
  return static_cast<std::uint16_t>(error & 0xFFFF);
}

}  // namespace mcpi
