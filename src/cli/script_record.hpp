// The records that a run for scripts writes, and their encoders. A kind of record is a list of
// fields, each named once and in its order; a record is one value for each. The text, JSON and
// CSV encoders each write a record from that one list, so every format carries the same fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "cli/command_line.hpp"

namespace mcpi {

// A field of a kind of record. The names are a stable interface: a field added later goes at
// the end of its list, and none is renamed or removed.
struct FieldSpec {
  std::string_view name;  // the JSON member's name and the CSV column's
  bool in_text;           // whether the text format writes it
};

// One field's value, held as its text.
class FieldValue {
 public:
  enum class Kind {
    number,  // digits, as JSON and CSV write them
    string,  // quoted in JSON
    none,    // null in JSON, an empty cell in CSV, left out of text
  };

  FieldValue() = default;
  static FieldValue number(std::int64_t value);
  // Digits already in their decimal form, at most 24 bytes.
  static FieldValue number(std::string_view digits);
  // At most 24 printable ASCII bytes, none of them '"', '\', ',' or a space, so that no format
  // needs to escape or quote them.
  static FieldValue string(std::string_view text);
  static FieldValue none() { return {}; }

  Kind kind() const { return kind_; }
  std::string_view text() const { return {text_.data(), size_}; }

 private:
  FieldValue(Kind kind, std::string_view text);

  std::array<char, 24> text_{};
  std::size_t size_ = 0;
  Kind kind_ = Kind::none;
};

// The output of a run for scripts through stdio: the first failed write is remembered with its
// errno, and nothing more is written after it.
class ScriptOutput {
 public:
  explicit ScriptOutput(std::FILE* file) : file_(file) {}

  void put(std::string_view text);
  // Whether a write has failed.
  bool failed() const { return error_ != 0; }
  // Hands the waiting bytes on; the errno of the first failure, 0 when every byte went out.
  int finish();

 private:
  void fail();

  std::FILE* file_;
  int error_ = 0;
};

// The line that goes before a format's records: the CSV header of the names; nothing for text
// and JSON.
void write_header(ScriptOutput& out, OutputFormat format, std::span<const FieldSpec> fields);

// One record as one line: the text fields' values separated by a space (text), one JSON object
// of every field (a line of JSON Lines), or a CSV row of every field. `values` holds one value
// per field, in the fields' order.
void write_record(ScriptOutput& out, OutputFormat format, std::span<const FieldSpec> fields,
                  std::span<const FieldValue> values);

template <std::size_t N>
void write_record(ScriptOutput& out, OutputFormat format, const std::array<FieldSpec, N>& fields,
                  const std::array<FieldValue, N>& values) {
  write_record(out, format, std::span<const FieldSpec>(fields),
               std::span<const FieldValue>(values));
}

}  // namespace mcpi
