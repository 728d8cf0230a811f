// The program's call sites that can fail, each with its fixed location.
//
// A run-time error report names the place directly after the failing call: segment 0 (the
// program's own code) and an offset that is fixed per call site, non-zero and different for
// every site. The offsets are the enum values.
#pragma once

#include <cstdint>

namespace mcpi {

enum class Location : std::uint16_t {
  prompt_statement = 0x0046,   // check_io after the prompt
  input_statement = 0x0067,    // check_io after reading N
  hits_scale = 0x0110,         // hits * 4.0
  estimate_division = 0x0131,  // 4 hits / N
  result_statement = 0x0168,   // check_io after the PI= line
  final_statement = 0x017D,    // check_io after the last Enter
  output_close = 0x0198,       // closing standard output at the normal end
};

struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend constexpr bool operator==(ErrorLocation, ErrorLocation) = default;
};

constexpr ErrorLocation error_location_of(Location site) {
  return ErrorLocation{0, static_cast<std::uint16_t>(site)};
}

}  // namespace mcpi
