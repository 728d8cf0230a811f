#include "cli/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "estimator/random_source.hpp"
#include "platform/command_text.hpp"

#ifndef MCPI_VERSION
#define MCPI_VERSION "unknown"
#endif

namespace mcpi {

const char* const help_text =
    "Usage: mcpi [--seed=S | --clock=HH:MM:SS.hh]\n"
    "  or:  mcpi -h | --help | --version\n"
    "Asks in Russian for a number of points N, draws N pseudo-random points from\n"
    "the square [0,2) x [0,2) and prints 4 x (points inside or on the circle of\n"
    "radius 1 around (1,1)) / N as \"PI=  d.ddddddddddd\". Then it waits for Enter.\n"
    "\n"
    "      --seed=S             start the generator at S, 0 to 4294967295, instead\n"
    "                           of at the seed made from the time of day\n"
    "      --clock=HH:MM:SS.hh  start it at the seed made at that time of day,\n"
    "                           00:00:00.00 to 23:59:59.99, to replay a run\n"
    "  -h, --help               show this help and exit\n"
    "      --version            show the version and exit\n"
    "\n"
    "N is a whole number from -2147483648 to 2147483647: an optional sign, then\n"
    "decimal digits, or $ and hexadecimal digits ($FF is 255; $80000000 to\n"
    "$FFFFFFFF are negative). Blanks and blank lines before it are skipped, only\n"
    "its first 32 characters are read, and the rest of its line is ignored\n"
    "(\"1 000\" is 1). A negative N gives 0.\n"
    "\n"
    "A line ends at CR or CR LF; on a terminal, Enter ends it. A lone LF ends the\n"
    "number but not its line: what follows, up to the next CR, is skipped with\n"
    "it. Output to a file or a pipe, prompt included, appears only at the end.\n"
    "\n"
    "Exit status: 0 the result was written; 2 a bad command line; 106 N is not a\n"
    "whole number in range; 200 N is 0 or the input ended first; 101 a short\n"
    "write; 162 a hardware I/O error; 255 interrupted (Ctrl-C); any other: the\n"
    "system's error number of a refused read or write. After an error the\n"
    "program writes \"Runtime error NNN at 0000:XXXX.\".\n"
    "\n"
#ifdef _WIN32
    "The guide: README.md, beside mcpi.exe in its ZIP package.\n";
#else
    "The manual: man mcpi\n";
#endif

const char* const version_text =
    "mcpi " MCPI_VERSION
    "\n"
    "Copyright (C) 2026 The mcpi developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

namespace {

using Complaint = CommandLine::Complaint;

enum class Option { help, version, seed, clock };

struct LongOption {
  std::string_view name;
  Option option;
  bool takes_value;
};

constexpr std::array<LongOption, 4> long_options = {{
    {"--help", Option::help, false},
    {"--version", Option::version, false},
    {"--seed", Option::seed, true},
    {"--clock", Option::clock, true},
}};

// The option that `name` (with its "--") stands for: the name itself, or an unambiguous start
// of one. The options' names begin with different letters, so a start is never ambiguous.
const LongOption* find_long_option(std::string_view name) {
  const LongOption* found = nullptr;
  for (const LongOption& candidate : long_options) {
    if (candidate.name == name) return &candidate;
    if (name.size() > 2 && candidate.name.starts_with(name)) found = &candidate;
  }
  return found;
}

// S: decimal digits only, 0 to 4294967295 (leading zeros allowed).
std::optional<std::uint32_t> parse_seed(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// HH:MM:SS.hh, two digits each, within a day; the seed the clock gives at that moment.
std::optional<std::uint32_t> parse_clock(std::string_view text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  std::array<std::uint8_t, 4> fields{};  // hours, minutes, seconds, hundredths
  constexpr std::array<std::uint8_t, 4> limits = {23, 59, 59, 99};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const char high = text[3 * i];
    const char low = text[3 * i + 1];
    if (high < '0' || high > '9' || low < '0' || low > '9') return std::nullopt;
    fields[i] = static_cast<std::uint8_t>((high - '0') * 10 + (low - '0'));
    if (fields[i] > limits[i]) return std::nullopt;
  }
  return seed_from_time(fields[0], fields[1], fields[2], fields[3]);
}

// The text of a complaint around its subject.
struct ComplaintText {
  std::string_view before;
  std::string_view after;
};

ComplaintText text_of(Complaint complaint) {
  switch (complaint) {
    case Complaint::none:
      break;
    case Complaint::unrecognized_option:
      return {"unrecognized option '", "'"};
    case Complaint::unexpected_argument:
      return {"unexpected argument '", "'"};
    case Complaint::needless_value:
      return {"option '", "' doesn't allow an argument"};
    case Complaint::missing_value:
      return {"option '", "' requires an argument"};
    case Complaint::bad_seed:
      return {"invalid seed '", "'; S is a whole number from 0 to 4294967295"};
    case Complaint::bad_clock:
      return {"invalid clock '", "'; the time is HH:MM:SS.hh, from 00:00:00.00 to 23:59:59.99"};
  }
  return {"", ""};
}

// A refusal that standard error does not take is not reported further: the status says it.
void put(std::FILE* stream, std::string_view text) {
  static_cast<void>(write_command_text(stream, text));
}

}  // namespace

CommandLine read_command_line(std::span<const char* const> arguments) {
  bool help = false;
  bool version = false;
  std::optional<std::uint32_t> seed;
  Complaint complaint = Complaint::none;
  std::string_view subject;
  auto refuse = [&](Complaint what, std::string_view about) {
    if (complaint != Complaint::none) return;
    complaint = what;
    subject = about;
  };

  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      refuse(Complaint::unexpected_argument, argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h") {
      help = true;
    } else if (!argument.starts_with("--")) {
      refuse(Complaint::unrecognized_option, argument);
    } else {
      // The name, and the value after "=" if there is one. (remove_prefix and remove_suffix
      // cannot throw, so the program carries no exception machinery for this.)
      const std::size_t equals = std::min(argument.find('='), argument.size());
      std::string_view name = argument;
      name.remove_suffix(argument.size() - equals);
      const LongOption* option = find_long_option(name);
      std::optional<std::string_view> value;
      if (equals < argument.size()) {
        value = argument;
        value->remove_prefix(equals + 1);
      }
      if (option == nullptr) {
        refuse(Complaint::unrecognized_option, argument);
      } else if (!option->takes_value) {
        if (value) {
          refuse(Complaint::needless_value, option->name);
        } else {
          (option->option == Option::help ? help : version) = true;
        }
      } else if (!value && i + 1 == arguments.size()) {
        refuse(Complaint::missing_value, option->name);
      } else {
        if (!value) value = arguments[++i];
        const bool is_seed = option->option == Option::seed;
        const std::optional<std::uint32_t> given =
            is_seed ? parse_seed(*value) : parse_clock(*value);
        if (given) {
          seed = given;
        } else {
          refuse(is_seed ? Complaint::bad_seed : Complaint::bad_clock, *value);
        }
      }
    }
  }

  if (help) return {CommandLine::Action::help, std::nullopt, Complaint::none, {}};
  if (complaint != Complaint::none)
    return {CommandLine::Action::refuse, std::nullopt, complaint, subject};
  if (version) return {CommandLine::Action::version, std::nullopt, Complaint::none, {}};
  return {CommandLine::Action::run, seed, Complaint::none, {}};
}

void write_refusal(std::FILE* stream, const CommandLine& command) {
  const ComplaintText text = text_of(command.complaint);
  put(stream, "mcpi: ");
  put(stream, text.before);
  put(stream, command.subject);
  put(stream, text.after);
  put(stream, "\nTry 'mcpi --help' for more information.\n");
  static_cast<void>(std::fflush(stream));
}

}  // namespace mcpi
