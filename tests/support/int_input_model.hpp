// A whole-string model of the input statement: read_int32 and then end_read_line over one input
// string, with none of the chunking, buffering or scanner states of the real code. The tests and
// the fuzz target compare the stream code with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mcpi::test {

// The value of a token as its definition states it, over exact wide arithmetic.
inline std::optional<std::int32_t> model_value(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  const bool hex = i < token.size() && token[i] == '$';
  if (hex) ++i;
  if (i == token.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    if (value > (std::int64_t{1} << 33)) value = std::int64_t{1} << 33;  // saturate: too large
  }
  if (hex) {
    if (value >= (std::int64_t{1} << 32)) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

struct ModelOutcome {
  std::int32_t value = 0;
  std::uint16_t io_result = 0;
  std::size_t consumed = 0;
  bool read_past_end = false;  // a scan asked the platform for a byte after the last one of s
};

// read_int32 and then end_read_line over the input s. After the last byte of s the platform
// answers with end of input when `failure` is 0, otherwise the read fails with that number (and,
// with io_result set, no scan asks again).
inline ModelOutcome model_statement(std::string_view s, std::uint16_t failure = 0) {
  ModelOutcome out;
  std::size_t p = 0;
  const auto exhausted = [&] {
    if (p < s.size()) return false;
    out.read_past_end = true;
    if (failure != 0) out.io_result = failure;
    return true;
  };
  const auto byte = [&] { return static_cast<std::uint8_t>(s[p]); };

  // Token scanner: skip bytes up to 0x20 except 0x1A, then take up to 32 bytes above 0x20.
  while (!exhausted() && byte() != 0x1A && byte() <= 0x20)
    ++p;
  std::string token;
  while (token.size() < 32 && p < s.size() && byte() > 0x20)
    token += s[p++];
  if (!token.empty() && token.size() < 32) exhausted();  // the byte that would end the token
  if (!token.empty()) {
    const std::optional<std::int32_t> v = model_value(token);
    if (!v) {
      out.io_result = 106;
      out.consumed = p;
      return out;
    }
    out.value = *v;
  }
  if (out.io_result != 0) {
    out.consumed = p;
    return out;
  }

  // Line-end scanner: up to and including CR, then an optional LF; 0x1A is never consumed.
  while (!exhausted() && byte() != 0x1A) {
    if (s[p++] == '\r') {
      if (!exhausted() && byte() == '\n') ++p;
      break;
    }
  }
  out.consumed = p;
  return out;
}

}  // namespace mcpi::test
