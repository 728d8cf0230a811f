// What the built program writes, as the end-to-end tests on every system check it: the result
// line, the run-time error report and the places in the program that the report names.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mcpi::test {

// Whether text starts with "PI=", two spaces, one digit 0-4, a point, 11 digits and then
// line_end.
inline bool starts_with_result_line(std::string_view text, std::string_view line_end) {
  if (text.size() < 18 + line_end.size() || text.substr(0, 5) != "PI=  ") return false;
  if (text[5] < '0' || text[5] > '4' || text[6] != '.') return false;
  for (std::size_t i = 7; i < 18; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text.substr(18, line_end.size()) == line_end;
}

// The lines of text without their LF; a last line without one ends in "<no line end>".
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Text written as a terminal shows it: each LF as CR LF.
inline std::string on_terminal(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') shown.push_back('\r');
    shown.push_back(c);
  }
  return shown;
}

// Whether text is exactly one result line ending in CR LF.
inline bool is_result_line(std::string_view text) {
  return text.size() == 20 && starts_with_result_line(text, "\r\n");
}

// The 33-byte report of run-time error `number` at 0000:`offset`.
inline std::string report(int number, const char* offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at 0000:%s.\r\n", number, offset);
  return text;
}

// Where the program stops: after reading N, and at the division by N.
inline constexpr const char* at_input = "0067";
inline constexpr const char* at_division = "0131";
// Where the program stops when the prompt is refused, and at the end when the output is.
inline constexpr const char* at_prompt = "0046";
inline constexpr const char* at_output_close = "0198";

}  // namespace mcpi::test
