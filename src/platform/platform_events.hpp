// PlatformEvents: what a platform reports to the program outside the results of its calls.
//
// A platform that has taken the notifications (Platform::take_notifications) calls these from
// inside a read or write: on_keyboard_break when the user breaks the program, on_device_fault
// when the device reports a hardware fault. The run-time implements them; the platform knows
// nothing else of it.
#pragma once

#include <cstdint>

namespace mcpi {

class PlatformEvents {
 public:
  // Ends the program as a keyboard break does, or returns when the program declines the break
  // because it is ending for one already; the interrupted read or write then goes on.
  virtual void on_keyboard_break() = 0;
  // The error number that the read or write during which the fault `fault_code` happened
  // fails with.
  virtual std::uint16_t on_device_fault(std::uint8_t fault_code) = 0;

 protected:
  ~PlatformEvents() = default;  // not deleted through this interface
};

}  // namespace mcpi
