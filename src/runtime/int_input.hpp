// Integer input: one whitespace-delimited token of at most 32 bytes read as a 32-bit integer.
//
// A token is an optional sign followed either by decimal digits whose value lies in
// -2147483648..2147483647, or by "$" and hexadecimal digits (either case) whose value is below
// 2^32, read as a two's-complement pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/runtime.hpp"
#include "runtime/text_stream.hpp"

namespace mcpi {

inline constexpr std::size_t int_token_capacity = 32;

// The token's value, or nothing when it is not a valid integer. token holds 1 to 32 bytes; an
// empty token is not valid.
std::optional<std::int32_t> parse_int32(std::span<const std::uint8_t> token);

// Reads one token from the stream and returns its value. Leading bytes up to 0x20 are skipped
// across lines and refills; the byte that ends the token stays unread, and so does a 0x1A met
// before any token. Returns 0, io_result unchanged, when no token was found before the end of
// input or a 0x1A; returns 0 with io_result = 106 for a token parse_int32 does not accept. With
// io_result already set nothing is read and the result is 0.
std::int32_t read_int32(Runtime& runtime, TextStream& stream);

}  // namespace mcpi
