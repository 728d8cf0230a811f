// The encoders of a run for scripts: one record of any kind of record, in each format.
#include "cli/script_record.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <cstdio>
#include <string>

namespace mcpi {
namespace {

// A kind of record of its own, as another mode would declare it: a string, a number that the
// text format writes, and a value that may be missing.
constexpr std::array<FieldSpec, 3> fields = {{
    {"clock", false},
    {"points", true},
    {"estimate", true},
}};

// What the encoders write for the header and two records, taken through a pipe (not a
// temporary file, whose names on Windows other test programs running at the same time draw).
std::string encoded(OutputFormat format, const std::array<FieldValue, 3>& first,
                    const std::array<FieldValue, 3>& second) {
  int ends[2];
#ifdef _WIN32
  const bool opened = _pipe(ends, 4096, _O_BINARY) == 0;
  std::FILE* const writer = opened ? _fdopen(ends[1], "wb") : nullptr;
  std::FILE* const reader = opened ? _fdopen(ends[0], "rb") : nullptr;
#else
  const bool opened = pipe(ends) == 0;
  std::FILE* const writer = opened ? fdopen(ends[1], "wb") : nullptr;
  std::FILE* const reader = opened ? fdopen(ends[0], "rb") : nullptr;
#endif
  if (writer == nullptr || reader == nullptr) return "no pipe";
  // Three short lines, well within what the pipe holds.
  ScriptOutput out(writer);
  write_header(out, format, fields);
  write_record(out, format, fields, first);
  write_record(out, format, fields, second);
  std::string text = out.finish() == 0 ? "" : "write failed: ";
  std::fclose(writer);
  for (int c; (c = std::fgetc(reader)) != EOF;)
    text.push_back(static_cast<char>(c));
  std::fclose(reader);
  return text;
}

TEST(WriteRecord, EachFormatCarriesTheFieldsInTheirOrder) {
  const std::array<FieldValue, 3> first = {FieldValue::string("12:34:56.78"),
                                           FieldValue::number(std::int64_t{2147483647}),
                                           FieldValue::number("3.14159600000")};
  const std::array<FieldValue, 3> second = {
      FieldValue::none(), FieldValue::number(std::int64_t{-1}), FieldValue::none()};
  EXPECT_EQ(encoded(OutputFormat::text, first, second), "2147483647 3.14159600000\n-1\n");
  EXPECT_EQ(encoded(OutputFormat::json, first, second),
            "{\"clock\":\"12:34:56.78\",\"points\":2147483647,\"estimate\":3.14159600000}\n"
            "{\"clock\":null,\"points\":-1,\"estimate\":null}\n");
  EXPECT_EQ(encoded(OutputFormat::csv, first, second),
            "clock,points,estimate\n12:34:56.78,2147483647,3.14159600000\n,-1,\n");
}

}  // namespace
}  // namespace mcpi
