#include "runtime/write_real.hpp"

#include "real/decimal_text.hpp"

namespace mcpi {

void write_real(Runtime& runtime, TextStream& stream, Real6 x, std::int16_t width,
                std::int16_t decimals) {
  const FixedText text = format_fixed(x, decimals);
  const int padding = int{width} - int{text.length};
  if (padding > 0) write_spaces(runtime, stream, static_cast<std::uint16_t>(padding));
  write_bytes(runtime, stream,
              std::span<const std::uint8_t>(
                  reinterpret_cast<const std::uint8_t*>(text.chars.data()), text.length));
}

}  // namespace mcpi
