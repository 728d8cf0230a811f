// write_real: a Real6 as fixed-point decimal text, right-aligned in a field, as an item of a
// write statement.
#pragma once

#include <cstdint>

#include "real/real6.hpp"
#include "runtime/runtime.hpp"
#include "runtime/text_stream.hpp"

namespace mcpi {

// Writes format_fixed(x, decimals) after width - length spaces when that is positive; the text
// is always written whole. Stream errors are left in io_result as for write_bytes.
void write_real(Runtime& runtime, TextStream& stream, Real6 x, std::int16_t width,
                std::int16_t decimals);

}  // namespace mcpi
