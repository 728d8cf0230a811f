// The translations of a .po file as the tests' model of a catalogue: each message that is
// translated and not fuzzy (what msgfmt compiles), and the English text of a program's
// answer with every such message in it replaced by its translation.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace mcpi::test {

struct Translation {
  std::string english;
  std::string translated;
  bool c_format = false;
};

// The string of one quoted line of a .po file, its escapes undone.
inline std::string po_string(const std::string& line) {
  std::string text;
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  for (std::size_t i = open + 1; i < close; ++i) {
    if (line[i] != '\\') {
      text.push_back(line[i]);
      continue;
    }
    const char escaped = line[++i];
    text.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
  }
  return text;
}

// The messages of `path`; empty when it cannot be read.
inline std::vector<Translation> read_po(const std::string& path) {
  std::ifstream file(path);
  std::vector<Translation> messages;
  Translation entry;
  bool fuzzy = false;
  std::string* field = nullptr;
  const auto finish = [&] {
    if (!entry.english.empty() && !entry.translated.empty() && !fuzzy) messages.push_back(entry);
    entry = {};
    fuzzy = false;
    field = nullptr;
  };
  for (std::string line; std::getline(file, line);) {
    if (line.empty()) {
      finish();
    } else if (line.starts_with("#,")) {
      fuzzy = fuzzy || line.find("fuzzy") != std::string::npos;
      entry.c_format = entry.c_format || line.find(" c-format") != std::string::npos;
    } else if (line.starts_with("msgid ")) {
      field = &entry.english;
      *field = po_string(line);
    } else if (line.starts_with("msgstr ")) {
      field = &entry.translated;
      *field = po_string(line);
    } else if (line.starts_with("\"") && field != nullptr) {
      *field += po_string(line);
    }
  }
  finish();
  return messages;
}

// `text` with each "%s" replaced by `argument`.
inline std::string with_argument(std::string text, const std::string& argument) {
  for (std::size_t mark = text.find("%s"); mark != std::string::npos;
       mark = text.find("%s", mark + argument.size()))
    text.replace(mark, 2, argument);
  return text;
}

// `english`, a program's answer, with each message of `messages` in it (the longest first, a
// "%s" standing for `argument`) replaced by its translation.
inline std::string translated(std::string english, std::vector<Translation> messages,
                              const std::string& argument = "") {
  std::sort(messages.begin(), messages.end(), [](const Translation& a, const Translation& b) {
    return a.english.size() > b.english.size();
  });
  for (const Translation& m : messages) {
    const std::string from = m.c_format ? with_argument(m.english, argument) : m.english;
    const std::string to = m.c_format ? with_argument(m.translated, argument) : m.translated;
    for (std::size_t at = english.find(from); at != std::string::npos;
         at = english.find(from, at + to.size()))
      english.replace(at, from.size(), to);
  }
  return english;
}

}  // namespace mcpi::test
