#include "runtime/int_input.hpp"

#include <array>

#include "platform/text_bytes.hpp"

namespace mcpi {

namespace {

inline constexpr std::uint32_t accumulator_limit = std::uint32_t{1} << 28;

int decimal_digit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9' ? byte - '0' : -1;
}

int hex_digit(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return decimal_digit(byte);
}

// ---------------------------------------------------------------------------------------------
// TokenScanner: gathers one token of at most 32 bytes into its own area.
//   skipping: 0x1A ends the scan unconsumed with an empty token; any other byte up to 0x20 is
//             dropped; a byte above 0x20 is the token's first byte.
//   in-token: with 32 bytes gathered the scan ends without examining the next byte; a byte up
//             to 0x20 ends it unconsumed; any other byte is gathered.
// Both states resume across refills.
// ---------------------------------------------------------------------------------------------
class TokenScanner final : public Scanner {
 public:
  void restart() override {
    in_token_ = false;
    length_ = 0;
  }

  ScanStatus scan(std::span<const std::uint8_t> unread, std::size_t& consumed) override {
    std::size_t i = 0;
    while (!in_token_) {
      if (i == unread.size()) {
        consumed = i;
        return ScanStatus::more;
      }
      const std::uint8_t byte = unread[i];
      if (byte == byte_end_of_text) {
        consumed = i;
        return ScanStatus::done;
      }
      ++i;
      if (byte > byte_blank_limit) {
        token_[length_++] = byte;
        in_token_ = true;
      }
    }
    for (;;) {
      if (length_ == token_.size()) break;
      if (i == unread.size()) {
        consumed = i;
        return ScanStatus::more;
      }
      const std::uint8_t byte = unread[i];
      if (byte <= byte_blank_limit) break;
      token_[length_++] = byte;
      ++i;
    }
    consumed = i;
    return ScanStatus::done;
  }

  std::span<const std::uint8_t> token() const { return {token_.data(), length_}; }

 private:
  std::array<std::uint8_t, int_token_capacity> token_{};
  std::size_t length_ = 0;
  bool in_token_ = false;
};

}  // namespace

std::optional<std::int32_t> parse_int32(std::span<const std::uint8_t> token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i == token.size()) return std::nullopt;

  std::uint32_t accumulator = 0;
  if (token[i] == '$') {
    ++i;
    if (i == token.size()) return std::nullopt;
    for (; i < token.size(); ++i) {
      const int digit = hex_digit(token[i]);
      if (digit < 0 || accumulator >= accumulator_limit) return std::nullopt;
      accumulator = accumulator * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(negative ? 0u - accumulator : accumulator);
  }

  for (; i < token.size(); ++i) {
    const int digit = decimal_digit(token[i]);
    if (digit < 0 || accumulator >= accumulator_limit) return std::nullopt;
    accumulator = accumulator * 10 + static_cast<std::uint32_t>(digit);
  }
  if (accumulator == 0) return 0;
  if (negative) {
    if (accumulator > std::uint32_t{1} << 31) return std::nullopt;
    return static_cast<std::int32_t>(0u - accumulator);
  }
  if (accumulator > std::uint32_t{0x7FFFFFFF}) return std::nullopt;
  return static_cast<std::int32_t>(accumulator);
}

std::int32_t read_int32(Runtime& runtime, TextStream& stream) {
  TokenScanner scanner;
  scan_input(runtime, stream, scanner);
  if (scanner.token().empty()) return 0;
  const std::optional<std::int32_t> value = parse_int32(scanner.token());
  if (!value) {
    runtime.io_result = error_invalid_number;
    return 0;
  }
  return *value;
}

}  // namespace mcpi
