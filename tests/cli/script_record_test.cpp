// The encoders of a run for scripts: one record of any kind of record, in each format.
#include "cli/script_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/pipe_text.hpp"

namespace mcpi {
namespace {

// A kind of record of its own, as another mode would declare it: a string, a number that the
// text format writes, and a value that may be missing.
constexpr std::array<FieldSpec, 3> fields = {{
    {"clock", false},
    {"points", true},
    {"estimate", true},
}};

// What the encoders write for the header and two records (three short lines).
std::string encoded(OutputFormat format, const std::array<FieldValue, 3>& first,
                    const std::array<FieldValue, 3>& second) {
  return through_pipe([&](std::FILE* stream) {
    ScriptOutput out(stream);
    write_header(out, format, fields);
    write_record(out, format, fields, first);
    write_record(out, format, fields, second);
    return std::string(out.finish() == 0 ? "" : "write failed: ");
  });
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
