/*
 * Checks how a 32-bit integer is read from text input, at three levels. The token table calls
 * parse_int32 on bare bytes; the stream cases run read_int32 and then end_read_line over scripted
 * reads, checking the value, io_result, the unread bytes and the number of reads. The random test
 * compares the same pair of calls with a model that sees the input as one string, so the way input
 * is split into reads must not change the outcome. Both calls share the stream's buffer position
 * and rt.io_result, so their order matters.
 */
#include "runtime/int_input.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/console.hpp"
#include "support/int_input_model.hpp"

namespace mcpi::test {
namespace {

// The span only points into the string, so the string must outlive its use.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct TokenCase {
  std::string token;
  std::optional<std::int32_t> value;  // nothing: not accepted
};

TEST(ParseInt32, Tokens) {
  const std::optional<std::int32_t> bad;
  // Decimal tokens must fit the signed range, so 2147483648 is accepted only with a minus.
  // Hexadecimal tokens give a 32-bit pattern: $FFFFFFFF is -1, and a minus negates that pattern,
  // so -$FFFFFFFF is 1 and -$80000000 stays INT32_MIN. Leading zeros do not count towards
  // overflow, but $100000000 needs a 33rd bit and is refused.
  const std::vector<TokenCase> cases = {
      {"0", 0},
      {"-0", 0},
      {"+0", 0},
      {"-00", 0},
      {"$0", 0},
      {"-$0", 0},
      {"2147483647", 2147483647},
      {"2147483648", bad},
      {"-2147483648", INT32_MIN},
      {"-2147483649", bad},
      {"268435456", 268435456},
      {"2684354559", bad},
      {"4294967295", bad},
      {"99999999999", bad},
      {std::string(29, '0') + "123", 123},
      {std::string(32, '0'), 0},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$0FFFFFFFF", -1},
      {std::string("$").append(27, '0').append("FFFFFFFF"), -1},
      {"$100000000", bad},
      {"-$1", -1},
      {"-$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"+$10", 16},
      {"$ff", 255},
      {"$Ff", 255},
      {"$abcdef", 11259375},
      {"$ABCDEF", 11259375},
      {"+", bad},
      {"-", bad},
      {"$", bad},
      {"-$", bad},
      {"+$", bad},
      {"$g", bad},
      {"$-1", bad},
      {"$$1", bad},
      {"$1x", bad},
      {"$FFFFFFFFx", bad},
      {"1x", bad},
      {"0x10", bad},
      {"1.5", bad},
      {"1e3", bad},
      {"2147483647x", bad},
      {"--1", bad},
      {"+-1", bad},
      {"-+1", bad},
      {"12\xFF", bad},
      {"1$2", bad},
      {"$G0", bad},
      {"-2147483647", -2147483647},
      {"7", 7},
      {"-$7FFFFFFF", -2147483647},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(parse_int32(bytes_of(c.token)), c.value) << '"' << c.token << '"';
  }
  // No bytes at all is refused like a lone sign, not read as 0.
  EXPECT_EQ(parse_int32({}), std::nullopt);
}

struct StreamCase {
  const char* name;
  std::vector<std::string> chunks;  // successive reads; then end of input
  // When set, the failure takes the place of the end of input as the event after the last chunk.
  std::uint16_t read_error;         // a failing read after the chunks (0: none)
  std::int32_t value;
  std::uint16_t io_result;
  std::string unread_after_token;  // in the buffer after read_int32
  // Equals unread_after_token when read_int32 left an error or the next byte is 0x1A, since
  // end_read_line then consumes nothing.
  std::string unread_after_line;   // in the buffer after end_read_line
  // Counts the empty read that reports the end of input, so "99" with no line end takes 2.
  std::size_t reads;               // reads made by read_int32
};

using IntInput = Console;

TEST_F(IntInput, ReadStatements) {
  const std::string z = "\x1A";
  // A token is cut at 32 bytes. Of 39 zeros and a 5, the first 32 zeros give 0 and "00000005"
  // stays unread; 40 ones leave 8 behind and the 32 taken overflow, giving 106. When the 32nd byte
  // is also the last one buffered, no further read is made to look for the token's end.
  const std::vector<StreamCase> cases = {
      {"plain", {"123\r\n"}, 0, 123, 0, "\r\n", "", 1},
      {"blanks around", {"  -45  \r\n"}, 0, -45, 0, "  \r\n", "", 1},
      {"tabs around", {"\t12\t\r\n"}, 0, 12, 0, "\t\r\n", "", 1},
      {"blank lines first", {"\r\n", "\r\n", "  42\r\n"}, 0, 42, 0, "\r\n", "", 3},
      {"0x1A first", {z + "5\r\n"}, 0, 0, 0, z + "5\r\n", z + "5\r\n", 1},
      {"0x1A after blanks", {"  " + z}, 0, 0, 0, z, z, 1},
      {"no input", {}, 0, 0, 0, "", "", 1},
      {"end of input ends the token", {"99"}, 0, 99, 0, "", "", 2},
      {"0x1A ends the token", {"12" + z}, 0, 12, 0, z, z, 1},
      {"cut after 32 zeros", {std::string(39, '0') + "5\r\nn"}, 0, 0, 0, "00000005\r\nn", "n", 1},
      {"40 ones", {std::string(40, '1') + "\r\n"}, 0, 0, 106, "11111111\r\n", "11111111\r\n", 1},
      {"32nd byte ends without a look",
       {std::string(31, '0') + "8 9\r\n"},
       0,
       8,
       0,
       " 9\r\n",
       "",
       1},
      {"32nd byte last of its read", {std::string(31, '0') + "8", " 9\r\n"}, 0, 8, 0, "", "", 1},
      {"token over three reads",
       {std::string(20, '0'), std::string(11, '0') + "7", "6\r\n"},
       0,
       7,
       0,
       "",
       "",
       2},
      {"invalid token", {"12x\r\n"}, 0, 0, 106, "\r\n", "\r\n", 1},
      {"0xFF is part of a token", {"12\xFF\r\n"}, 0, 0, 106, "\r\n", "\r\n", 1},
      {"control bytes are blanks",
       {std::string("\x01\x00\x1F", 3) + "3\r\n"},
       0,
       3,
       0,
       "\r\n",
       "",
       1},
      {"read failure mid-token keeps the value", {"12"}, 5, 12, 5, "", "", 2},
      {"read failure mid-token, invalid token", {"1x"}, 5, 0, 106, "", "", 2},
      {"read failure before any token", {"  "}, 5, 0, 5, "", "", 2},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh runtime for each case keeps io_result, the read count and unread bytes from leaking
    // into the next one.
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    p.queue_inputs(c.chunks);
    if (c.read_error != 0) p.queue_read_error(c.read_error);
    TextStream& s = rt.standard_input;
    EXPECT_EQ(read_int32(rt, s), c.value);
    // An invalid token's 106 replaces the number of a read failure that cut it short: "1x"
    // followed by failure 5 ends with 106, while "12" keeps 5.
    EXPECT_EQ(rt.io_result, c.io_result);
    EXPECT_EQ(test::unread(s), c.unread_after_token);
    EXPECT_EQ(p.reads, c.reads);
    end_read_line(rt, s);
    EXPECT_EQ(test::unread(s), c.unread_after_line);
  }
}

TEST_F(IntInput, PendingErrorReadsNothing) {
  start(true);
  platform.queue_input("123\r\n");
  runtime.io_result = 106;
  EXPECT_EQ(read_int32(runtime, in()), 0);
  // The pending error is tested before the buffer is filled, so the queued line is left alone.
  EXPECT_EQ(platform.reads, 0u);
  EXPECT_EQ(runtime.io_result, 106);
}

TEST_F(IntInput, NotOpenForInput) {
  start(true);
  EXPECT_EQ(read_int32(runtime, out()), 0);
  EXPECT_EQ(runtime.io_result, error_not_open_for_input);
}

TEST_F(IntInput, SecondTokenOnTheSameLine) {
  start(true);
  platform.queue_input("7 -8\r\n");
  EXPECT_EQ(read_int32(runtime, in()), 7);
  EXPECT_EQ(read_int32(runtime, in()), -8);
  end_read_line(runtime, in());
  // The second token comes from bytes already buffered; blanks between the tokens are skipped by
  // the second call.
  EXPECT_EQ(platform.reads, 1u);
}

// ---- a random comparison with a whole-string model of the two scanners -----------------------

std::string random_input(std::mt19937& rng) {
  // The long pieces cross the limits that matter: 35 zeros and 40 ones exceed the 32-byte token,
  // 200 spaces and 150 letters exceed the 128-byte buffer.
  static const std::vector<std::string> pieces = {
      "\r",
      "\n",
      "\r\n",
      "\x1A",
      "\t",
      " ",
      "  ",
      "0",
      "1",
      "7",
      "9",
      "00000",
      "123456789",
      "2147483647",
      "2147483648",
      "+",
      "-",
      "$",
      "a",
      "F",
      "ff",
      "x",
      ".",
      "\xFF",
      "\x80",
      std::string(1, '\0'),
      std::string(40, '1'),
      std::string(35, '0'),
      std::string(200, ' '),
      std::string(150, 'q'),
      "$FFFFFFFF",
      "$100000000",
      "-2147483648",
  };
  std::uniform_int_distribution<std::size_t> count(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string s;
  for (std::size_t n = count(rng); n > 0; --n) {
    const std::string& piece = pieces[pick(rng)];
    // A scan stops for good at 0x1A, so frequent ones would leave little of the input exercised. A
    // dropped piece still uses up its turn in the count.
    if (piece == "\x1A" && rng() % 4 != 0) continue;  // keep 0x1A rarer than the rest
    s += piece;
  }
  return s;
}

TEST(IntInputProperty, MatchesAWholeStringModel) {
  // The fixed seed makes each run produce the same inputs, so a failure can be repeated.
  std::mt19937 rng(20240607);
  for (int iteration = 0; iteration < 20000; ++iteration) {
    const std::string input = random_input(rng);
    std::vector<std::size_t> chunk_sizes;
    for (std::size_t left = input.size(); left > 0;) {
      // About two thirds of the chunks are at most 8 bytes, which often splits tokens and CR LF
      // pairs between reads; the others may be as long as a whole buffer.
      const std::size_t limit = rng() % 3 == 0 ? 128 : 8;
      const std::size_t k = std::min<std::size_t>(left, 1 + rng() % limit);
      chunk_sizes.push_back(k);
      left -= k;
    }
    StartedRuntime row;
    FakePlatform& p = row.platform;
    Runtime& rt = row.runtime;
    std::size_t offset = 0;
    for (const std::size_t k : chunk_sizes) {
      p.queue_input(std::string_view(input).substr(offset, k));
      offset += k;
    }
    const std::int32_t value = read_int32(rt, rt.standard_input);
    end_read_line(rt, rt.standard_input);

    const TextStream& s = rt.standard_input;
    // Bytes delivered but still buffered were not consumed. With "5\r\nab" in one chunk, 5 bytes
    // are delivered, 2 remain unread, and 3 were consumed.
    const std::size_t consumed = p.delivered - (s.buffer_end - s.buffer_pos);
    const ModelOutcome expected = model_statement(input);

    ASSERT_EQ(value, expected.value) << ::testing::PrintToString(input);
    ASSERT_EQ(rt.io_result, expected.io_result) << ::testing::PrintToString(input);
    ASSERT_EQ(consumed, expected.consumed) << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace mcpi::test
