/*
 * Encodes records as text, JSON or CSV onto a stdio stream. Values arrive already held as text, so
 * the encoders add only separators, names and quotes. They share one ScriptOutput, which drops
 * whatever follows its first failed write, so no encoder checks for errors; the outcome comes from
 * finish, called after the last record.
 */
#include "cli/script_record.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace mcpi {

// Copies the text into the value's own array, so the caller's buffer may go away afterwards; bytes
// past the 24th are dropped.
FieldValue::FieldValue(Kind kind, std::string_view text)
    : size_(std::min(text.size(), text_.size())), kind_(kind) {
  std::copy_n(text.begin(), size_, text_.begin());
}

FieldValue FieldValue::number(std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  return {Kind::number,
          std::string_view(digits.data(), static_cast<std::size_t>(end - digits.begin()))};
}

FieldValue FieldValue::number(std::string_view digits) {
  return {Kind::number, digits};
}

FieldValue FieldValue::string(std::string_view text) {
  return {Kind::string, text};
}

void ScriptOutput::put(std::string_view text) {
  // An empty piece (the first separator) may have no data: fwrite's pointer may not be null.
  if (error_ != 0 || text.empty()) return;
  // Cleared so that an errno left by an earlier call is not taken for this write's reason.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
}

int ScriptOutput::finish() {
  // stdio may hold bytes back, so a write error can first appear at this flush.
  if (error_ == 0) {
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail();
  }
  return error_;
}

void ScriptOutput::fail() {
  // Zero means success in error_, so a failure that leaves errno at 0 is recorded as EIO.
  error_ = errno != 0 ? errno : EIO;
}

void write_header(ScriptOutput& out, OutputFormat format, std::span<const FieldSpec> fields) {
  if (format != OutputFormat::csv) return;
  std::string_view separator;
  for (const FieldSpec& field : fields) {
    out.put(separator);
    out.put(field.name);
    separator = ",";
  }
  out.put("\n");
}

namespace {

void write_text(ScriptOutput& out, std::span<const FieldSpec> fields,
                std::span<const FieldValue> values) {
  std::string_view separator;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].in_text || values[i].kind() == FieldValue::Kind::none) continue;
    out.put(separator);
    out.put(values[i].text());
    // Set only once a value is written, so skipped fields leave no stray space.
    separator = " ";
  }
}

void write_json(ScriptOutput& out, std::span<const FieldSpec> fields,
                std::span<const FieldValue> values) {
  out.put("{");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.put(",");
    out.put("\"");
    out.put(fields[i].name);
    out.put("\":");
    switch (values[i].kind()) {
      case FieldValue::Kind::number:
        out.put(values[i].text());
        break;
      case FieldValue::Kind::string:
        out.put("\"");
        out.put(values[i].text());
        out.put("\"");
        break;
      case FieldValue::Kind::none:
        out.put("null");
        break;
    }
  }
  out.put("}");
}

void write_csv(ScriptOutput& out, std::span<const FieldValue> values) {
  std::string_view separator;
  for (const FieldValue& value : values) {
    out.put(separator);
    // A none value is empty but keeps its comma: seed 7, no clock and 1000 points begin
    // "7,,1000,".
    out.put(value.text());
    separator = ",";
  }
}

}  // namespace

void write_record(ScriptOutput& out, OutputFormat format, std::span<const FieldSpec> fields,
                  std::span<const FieldValue> values) {
  switch (format) {
    case OutputFormat::text:
      write_text(out, fields, values);
      break;
    case OutputFormat::json:
      write_json(out, fields, values);
      break;
    case OutputFormat::csv:
      write_csv(out, values);
      break;
  }
  out.put("\n");
}

}  // namespace mcpi
