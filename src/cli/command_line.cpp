#include "cli/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "estimator/random_source.hpp"
#include "platform/command_text.hpp"
#include "runtime/int_input.hpp"

#ifndef MCPI_VERSION
#define MCPI_VERSION "unknown"
#endif

namespace mcpi {

const char* const help_text =
    "Usage: mcpi [--seed=S | --clock=HH:MM:SS.hh]\n"
    "  or:  mcpi -n N [--format=FORMAT] [--series=K] [--seed=S | --clock=HH:MM:SS.hh]\n"
    "  or:  mcpi -h | --help | --version\n"
    "Asks in Russian for a number of points N, draws N pseudo-random points from\n"
    "the square [0,2) x [0,2) and prints 4 x (points inside or on the circle of\n"
    "radius 1 around (1,1)) / N as \"PI=  d.ddddddddddd\". Then it waits for Enter.\n"
    "With --points it takes N from the command line and writes for scripts.\n"
    "\n"
    "      --seed=S             start the generator at S, 0 to 4294967295, instead\n"
    "                           of at the seed made from the time of day\n"
    "      --clock=HH:MM:SS.hh  start it at the seed made at that time of day,\n"
    "                           00:00:00.00 to 23:59:59.99, to replay a run\n"
    "  -n, --points=N           estimate from N points, 1 to 2147483647 (the forms\n"
    "                           below), without prompt, input or waiting for Enter\n"
    "      --format=FORMAT      how --points writes: text (the estimate alone, the\n"
    "                           default), json (one object) or csv (a header, a row)\n"
    "      --series=K           with --points: the running estimate at K values of\n"
    "                           n, 1 to 10000, spread on a log scale from 1 to N\n"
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
    "With --points the output is ASCII with LF line ends, and the status is 0 on\n"
    "success, 1 when a write failed (\"mcpi: write error: ...\") and 2 for a bad\n"
    "command line; Ctrl-C ends the program by its signal.\n"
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

constexpr std::array<std::string_view, 3> format_names = {"text", "json", "csv"};

constexpr std::array<OptionSpec, 7> options = {{
    {OptionId::help, "--help", 'h', "", {}, "show the help and exit"},
    {OptionId::version, "--version", 0, "", {}, "show the version and exit"},
    {OptionId::seed, "--seed", 0, "S", {}, "start the generator at seed S"},
    {OptionId::clock, "--clock", 0, "HH:MM:SS.hh", {}, "start it at the seed of this time of day"},
    {OptionId::points, "--points", 'n', "N", {}, "estimate from N points, no dialogue"},
    {OptionId::format, "--format", 0, "FORMAT", format_names, "output of --points"},
    {OptionId::series, "--series", 0, "K", {}, "the running estimate at K values of n"},
}};

// The option that `name` (with its "--") stands for: the name itself, or the one option whose
// name starts so. Null when none does; `ambiguous` when several do.
const OptionSpec* find_long_option(std::string_view name, bool& ambiguous) {
  const OptionSpec* found = nullptr;
  ambiguous = false;
  for (const OptionSpec& candidate : options) {
    if (candidate.name == name) {
      ambiguous = false;
      return &candidate;
    }
    if (name.size() > 2 && candidate.name.starts_with(name)) {
      ambiguous = found != nullptr;
      found = &candidate;
    }
  }
  return ambiguous ? nullptr : found;
}

const OptionSpec* find_short_option(char letter) {
  for (const OptionSpec& candidate : options)
    if (candidate.short_name == letter) return &candidate;
  return nullptr;
}

// Decimal digits only, at most `limit` (leading zeros allowed).
std::optional<std::uint32_t> parse_decimal(std::string_view text, std::uint32_t limit) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// HH:MM:SS.hh, two digits each, within a day.
std::optional<TimeOfDay> parse_clock(std::string_view text) {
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
  return TimeOfDay{fields[0], fields[1], fields[2], fields[3]};
}

// N as the dialogue reads it, but the whole argument: a token of 1 to 32 bytes above the blank,
// from 1 to 2147483647.
std::optional<std::int32_t> parse_points(std::string_view text) {
  if (text.empty() || text.size() > int_token_capacity) return std::nullopt;
  std::array<std::uint8_t, int_token_capacity> token{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    token[i] = static_cast<std::uint8_t>(text[i]);
    if (token[i] <= 0x20) return std::nullopt;
  }
  const std::optional<std::int32_t> n = parse_int32(std::span(token).first(text.size()));
  if (!n || *n < 1) return std::nullopt;
  return n;
}

std::optional<OutputFormat> parse_format(std::string_view text) {
  for (std::size_t i = 0; i < format_names.size(); ++i)
    if (format_names[i] == text) return static_cast<OutputFormat>(i);
  return std::nullopt;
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
    case Complaint::ambiguous_option:
      return {"option '", "' is ambiguous; possibilities:"};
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
    case Complaint::bad_points:
      return {"invalid number of points '", "'; N is a whole number from 1 to 2147483647"};
    case Complaint::bad_format:
      return {"invalid format '", "'; FORMAT is text, json or csv"};
    case Complaint::bad_series:
      return {"invalid series '", "'; K is a whole number from 1 to 10000"};
    case Complaint::needs_points:
      return {"option '", "' requires --points"};
  }
  return {"", ""};
}

// A refusal that standard error does not take is not reported further: the status says it.
void put(std::FILE* stream, std::string_view text) {
  static_cast<void>(write_command_text(stream, text));
}

}  // namespace

std::span<const OptionSpec> option_table() {
  return options;
}

CommandLine read_command_line(std::span<const char* const> arguments) {
  bool help = false;
  bool version = false;
  bool has_points = false;
  CommandLine run;
  std::string_view format_option;  // the name of a --format or --series given
  Complaint complaint = Complaint::none;
  std::string_view subject;
  auto refuse = [&](Complaint what, std::string_view about) {
    if (complaint != Complaint::none) return;
    complaint = what;
    subject = about;
  };
  // Takes the value of an option; refuses a bad one.
  auto take = [&](const OptionSpec& option, std::string_view value) {
    switch (option.id) {
      case OptionId::seed:
        if (const auto seed = parse_decimal(value, 0xFFFFFFFFu)) {
          run.seed = seed;
          run.clock.reset();
        } else {
          refuse(Complaint::bad_seed, value);
        }
        break;
      case OptionId::clock:
        if (const auto t = parse_clock(value)) {
          run.seed = seed_from_time(t->hours, t->minutes, t->seconds, t->hundredths);
          run.clock = t;
        } else {
          refuse(Complaint::bad_clock, value);
        }
        break;
      case OptionId::points:
        if (const auto n = parse_points(value)) {
          run.points = *n;
          has_points = true;
        } else {
          refuse(Complaint::bad_points, value);
        }
        break;
      case OptionId::format:
        format_option = option.name;
        if (const auto format = parse_format(value)) {
          run.format = *format;
        } else {
          refuse(Complaint::bad_format, value);
        }
        break;
      case OptionId::series:
        format_option = option.name;
        if (const auto k = parse_decimal(value, series_limit); k && *k > 0) {
          run.series = static_cast<std::int32_t>(*k);
        } else {
          refuse(Complaint::bad_series, value);
        }
        break;
      case OptionId::help:
      case OptionId::version:
        break;
    }
  };

  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      refuse(Complaint::unexpected_argument, argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (!argument.starts_with("--")) {
      // A short option: -h alone, or one that takes a value, attached (-n5) or next.
      const OptionSpec* option = find_short_option(argument[1]);
      std::string_view value = argument;
      value.remove_prefix(2);
      std::string_view name = argument;
      name.remove_suffix(value.size());
      if (option == nullptr || (option->value.empty() && !value.empty())) {
        refuse(Complaint::unrecognized_option, argument);
      } else if (option->id == OptionId::help) {
        help = true;
      } else if (value.empty() && i + 1 == arguments.size()) {
        refuse(Complaint::missing_value, name);
      } else {
        take(*option, value.empty() ? std::string_view(arguments[++i]) : value);
      }
    } else {
      // The name, and the value after "=" if there is one. (remove_prefix and remove_suffix
      // cannot throw, so the program carries no exception machinery for this.)
      const std::size_t equals = std::min(argument.find('='), argument.size());
      std::string_view name = argument;
      name.remove_suffix(argument.size() - equals);
      bool ambiguous = false;
      const OptionSpec* option = find_long_option(name, ambiguous);
      std::optional<std::string_view> value;
      if (equals < argument.size()) {
        value = argument;
        value->remove_prefix(equals + 1);
      }
      if (ambiguous) {
        refuse(Complaint::ambiguous_option, name);
      } else if (option == nullptr) {
        refuse(Complaint::unrecognized_option, argument);
      } else if (option->value.empty()) {
        if (value) {
          refuse(Complaint::needless_value, option->name);
        } else {
          (option->id == OptionId::help ? help : version) = true;
        }
      } else if (!value && i + 1 == arguments.size()) {
        refuse(Complaint::missing_value, option->name);
      } else {
        take(*option, value ? *value : std::string_view(arguments[++i]));
      }
    }
  }
  if (!has_points && !format_option.empty()) refuse(Complaint::needs_points, format_option);

  CommandLine answer;
  if (help) {
    answer.action = CommandLine::Action::help;
  } else if (complaint != Complaint::none) {
    answer.action = CommandLine::Action::refuse;
    answer.complaint = complaint;
    answer.subject = subject;
  } else if (version) {
    answer.action = CommandLine::Action::version;
  } else {
    answer = run;
    answer.action = has_points ? CommandLine::Action::script : CommandLine::Action::run;
  }
  return answer;
}

void write_refusal(std::FILE* stream, const CommandLine& command) {
  const ComplaintText text = text_of(command.complaint);
  put(stream, "mcpi: ");
  put(stream, text.before);
  put(stream, command.subject);
  put(stream, text.after);
  if (command.complaint == Complaint::ambiguous_option) {
    for (const OptionSpec& option : options) {
      if (!option.name.starts_with(command.subject)) continue;
      put(stream, " '");
      put(stream, option.name);
      put(stream, "'");
    }
  }
  put(stream, "\nTry 'mcpi --help' for more information.\n");
  static_cast<void>(std::fflush(stream));
}

}  // namespace mcpi
