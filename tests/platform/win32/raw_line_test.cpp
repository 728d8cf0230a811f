// The console's raw-byte line: bytes written one at a time are held until CR LF ends their line,
// or until the line is full, and then taken as one piece.
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/win32/raw_line.hpp"

namespace {

// Holds the bytes one at a time; the line taken each time hold says it is complete, then what is
// still held, after "|".
std::string pieces(std::string_view bytes) {
  mcpi::RawLine line;
  std::string taken;
  const auto append = [&](std::span<const std::uint8_t> piece) {
    taken.append(piece.begin(), piece.end());
  };
  for (const char c : bytes) {
    if (line.hold(static_cast<std::uint8_t>(c))) {
      append(line.take());
      taken += '/';
    }
  }
  taken += '|';
  append(line.take());
  return taken;
}

TEST(RawLine, ALineIsTakenWholeWhenCrLfEndsIt) {
  const struct {
    std::string_view bytes;
    std::string_view pieces;
  } cases[] = {
      {"Runtime error 106 at 0000:0067.\r\n", "Runtime error 106 at 0000:0067.\r\n/|"},
      {"\r\n\r\n", "\r\n/\r\n/|"},
      {"a\rb\nc\n\rd", "|a\rb\nc\n\rd"},  // a CR or an LF alone, or LF CR, ends no line
      {"ab\r\ncd", "ab\r\n/|cd"},
      {"\r\r\n", "\r\r\n/|"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pieces(c.bytes), c.pieces) << c.bytes;
}

TEST(RawLine, AFullLineIsTakenWithoutWaitingForItsEnd) {
  const std::string full(mcpi::RawLine::capacity, 'x');
  EXPECT_EQ(pieces(full + "yz\r\n"), full + "/yz\r\n/|");
}

}  // namespace
