#include "runtime/write_real.hpp"

#include "real/decimal_text.hpp"

namespace mcpi {

// The text right-aligned in the width, as write_text writes any text: the width is a minimum.
void write_real(Runtime& runtime, TextStream& stream, Real6 x, std::int16_t width,
                std::int16_t decimals) {
  write_text(runtime, stream, format_fixed(x, decimals).view(), width);
}

}  // namespace mcpi
