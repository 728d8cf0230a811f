#include "cli/command_line.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/messages.hpp"
#include "estimator/random_source.hpp"
#include "platform/system.hpp"
#include "runtime/int_input.hpp"

#ifndef MCPI_VERSION
#define MCPI_VERSION "unknown"
#endif

namespace mcpi {

namespace {

// The help but for its last line, one message of the catalogue per paragraph, so that a
// translator keeps each paragraph's lines within 80 columns; a blank line goes before each but
// the first two, and before the last line.
constexpr std::array<const char*, 6> help_paragraphs = {
    N_("Usage: mcpi [--seed=S | --clock=HH:MM:SS.hh]\n"
       "  or:  mcpi -n N [--format=FORMAT] [--series=K] [--seed=S | --clock=HH:MM:SS.hh]\n"
       "  or:  mcpi -n N --find-clock=RESULT [--format=FORMAT] [--jobs=J] [--quiet]\n"
       "  or:  mcpi -h | --help | --version\n"),
    N_("Asks in Russian for a number of points N, draws N pseudo-random points from\n"
       "the square [0,2) x [0,2) and prints 4 x (points inside or on the circle of\n"
       "radius 1 around (1,1)) / N as \"PI=  d.ddddddddddd\". Then it waits for Enter.\n"
       "With --points it takes N from the command line and writes for scripts.\n"),
    N_("      --seed=S             start the generator at S, 0 to 4294967295, instead\n"
       "                           of at the seed made from the time of day\n"
       "      --clock=HH:MM:SS.hh  start it at the seed made at that time of day,\n"
       "                           00:00:00.00 to 23:59:59.99, to replay a run\n"
       "  -n, --points=N           estimate from N points, 1 to 2147483647, without\n"
       "                           prompt, input or waiting for Enter; N is written as\n"
       "                           below, but with no blanks: -n ' 1000' is refused\n"
       "      --format=FORMAT      how --points writes: text (the estimate alone, the\n"
       "                           default), json (one object) or csv (a header, a row)\n"
       "      --series=K           with --points: the running estimate at K values of\n"
       "                           n, 1 to 10000, on a log scale from 1 to N (K = 1:\n"
       "                           N alone)\n"
       "      --find-clock=RESULT  with --points: list every time of day, 00:00:00.00\n"
       "                           to 23:59:59.99, whose run of N points prints RESULT,\n"
       "                           the estimate (3.14159600000) or its whole line\n"
       "                           (\"PI=  3.14159600000\"); text gives one HH:MM:SS.hh\n"
       "                           a line, json and csv the fields of --points\n"
       "  -j, --jobs=J             search on J threads, 1 to 1024 (default: one a core)\n"
       "  -q, --quiet              no progress line or summary on a terminal\n"
       "  -h, --help               show this help and exit\n"
       "      --version            show the version and exit\n"),
    N_("N is a whole number from -2147483648 to 2147483647: an optional sign, then\n"
       "decimal digits, or $ and hexadecimal digits ($FF is 255; $80000000 to\n"
       "$FFFFFFFF are negative). Blanks and blank lines before it are skipped, only\n"
       "its first 32 characters are read, and the rest of its line is ignored\n"
       "(\"1 000\" is 1). A negative N gives 0.\n"),
    N_("A line ends at CR or CR LF; on a terminal, Enter ends it. A lone LF ends the\n"
       "number but not its line: what follows, up to the next CR, is skipped with\n"
       "it. Output to a file or a pipe, prompt included, appears only at the end.\n"),
    N_("Exit status: 0 the result was written; 2 a bad command line; 106 N is not a\n"
       "whole number in range; 200 N is 0 or the input ended first; 101 a short\n"
       "write; 162 a hardware I/O error; 255 interrupted (Ctrl-C); any other: the\n"
       "system's error number of a refused read or write. After an error the\n"
       "program writes \"Runtime error NNN at 0000:XXXX.\".\n"
       "With --points the output is ASCII with LF line ends, and the status is 0 on\n"
       "success, 1 when a write failed (\"mcpi: write error: ...\") and 2 for a bad\n"
       "command line; Ctrl-C, and a pipe whose reader has gone, end the program by\n"
       "the signal. With --find-clock, as grep's: 0 a time matched, 1 none did, 2 a\n"
       "bad command line or a failed write.\n"),
};

// The last line of the help, which names the manual where the system's users find it, by
// ManualPlace.
constexpr std::array<const char*, 2> manual_lines = {
    N_("The manual: man mcpi\n"),
    N_("The guide: README.txt, beside mcpi.exe in its ZIP package.\n"),
};

// The version's notice; the line of the name and version and the copyright stay as they are.
constexpr const char* version_heading = "mcpi " MCPI_VERSION
                                        "\n"
                                        "Copyright (C) 2026 The mcpi developers\n";
constexpr const char* version_notice =
    N_("License MIT: <https://opensource.org/licenses/MIT>\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");

}  // namespace

bool write_help(std::FILE* stream, const Messages& messages) {
  bool written = true;
  for (std::size_t i = 0; i < help_paragraphs.size(); ++i) {
    if (i > 1) written = write_command_text(stream, "\n") && written;
    written = messages.say(stream, help_paragraphs[i]) && written;
  }
  written = write_command_text(stream, "\n") && written;
  return messages.say(stream, manual_lines[static_cast<std::size_t>(manual_place)]) && written;
}

bool write_version(std::FILE* stream, const Messages& messages) {
  const bool heading = write_command_text(stream, version_heading);
  return messages.say(stream, version_notice) && heading;
}

namespace {

using Complaint = CommandLine::Complaint;

constexpr std::array<std::string_view, 3> format_names = {"text", "json", "csv"};

constexpr std::array<OptionSpec, 10> options = {{
    {OptionId::help, "--help", 'h', "", {}, "show the help and exit"},
    {OptionId::version, "--version", 0, "", {}, "show the version and exit"},
    {OptionId::seed, "--seed", 0, "S", {}, "start the generator at seed S"},
    {OptionId::clock, "--clock", 0, "HH:MM:SS.hh", {}, "start it at the seed of this time of day"},
    {OptionId::points, "--points", 'n', "N", {}, "estimate from N points, no dialogue"},
    {OptionId::format, "--format", 0, "FORMAT", format_names, "output of --points"},
    {OptionId::series, "--series", 0, "K", {}, "the running estimate at K values of n"},
    {OptionId::find_clock,
     "--find-clock",
     0,
     "RESULT",
     {},
     "the times of day whose run prints RESULT"},
    {OptionId::jobs, "--jobs", 'j', "J", {}, "search on J threads"},
    {OptionId::quiet, "--quiet", 'q', "", {}, "no progress line or summary"},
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

// N as the dialogue reads it, but the whole argument as its token of 1 to 32 bytes (a blank in
// it is no part of a number), from 1 to 2147483647.
std::optional<std::int32_t> parse_points(std::string_view text) {
  if (text.empty() || text.size() > int_token_capacity) return std::nullopt;
  const std::optional<std::int32_t> n =
      parse_int32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!n || *n < 1) return std::nullopt;
  return n;
}

std::optional<OutputFormat> parse_format(std::string_view text) {
  for (std::size_t i = 0; i < format_names.size(); ++i)
    if (format_names[i] == text) return static_cast<OutputFormat>(i);
  return std::nullopt;
}

// The message of a complaint; "%s" stands for its subject, quoted, and "%d" for N.
const char* text_of(Complaint complaint) {
  switch (complaint) {
    case Complaint::none:
      break;
    case Complaint::unrecognized_option:
      return N_("unrecognized option '%s'");
    case Complaint::ambiguous_option:
      return N_("option '%s' is ambiguous; possibilities:");
    case Complaint::unexpected_argument:
      return N_("unexpected argument '%s'");
    case Complaint::bare_number:
      return N_("unexpected argument '%s'; to estimate from %s points, use 'mcpi -n %s'");
    case Complaint::needless_value:
      return N_("option '%s' doesn't allow an argument");
    case Complaint::missing_value:
      return N_("option '%s' requires an argument");
    case Complaint::bad_seed:
      return N_("invalid seed '%s'; S is a whole number from 0 to 4294967295");
    case Complaint::bad_clock:
      return N_("invalid clock '%s'; the time is HH:MM:SS.hh, from 00:00:00.00 to 23:59:59.99");
    case Complaint::bad_points:
      return N_("invalid number of points '%s'; N is a whole number from 1 to 2147483647");
    case Complaint::bad_format:
      return N_("invalid format '%s'; FORMAT is text, json or csv");
    case Complaint::bad_series:
      return N_("invalid series '%s'; K is a whole number from 1 to 10000");
    case Complaint::needs_points:
      return N_("option '%s' requires --points");
    case Complaint::bad_result:
      return N_(
          "invalid result '%s'; RESULT is d.ddddddddddd, 11 decimals, or the line PI=  "
          "d.ddddddddddd");
    case Complaint::unprintable_result:
      return N_("invalid result '%s'; no run of %d points prints it");
    case Complaint::bad_jobs:
      return N_("invalid number of jobs '%s'; J is a whole number from 1 to 1024");
    case Complaint::needs_find_clock:
      return N_("option '%s' requires --find-clock");
    case Complaint::excluded_by_find_clock:
      return N_("option '%s' cannot be used with --find-clock");
  }
  return "%s";
}

// A refusal that standard error does not take is not reported further: the status says it.
void put(std::FILE* stream, std::string_view text) {
  static_cast<void>(write_command_text(stream, text));
}

// The length of the UTF-8 character that starts `text` when it is a valid one that a terminal
// prints (none of the C1 controls U+0080 to U+009F); 0 when it is not.
std::size_t printable_character(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead < 0x7F ? 1 : 0;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  static constexpr std::array<std::uint32_t, 5> smallest = {0, 0, 0xA0, 0x800, 0x10000};
  const bool valid =
      code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return valid ? length : 0;
}

/*----------------------------------------------------------------------------------------------
| Writes `text`, an argument, as GNU's messages quote one between apostrophes: an apostrophe or
| a backslash takes a backslash before it, the control characters that C names are written as
| their escapes (\a \b \f \n \r \t \v), and every other byte of a control character (C0,
| DEL, C1) or of no valid UTF-8 character as a backslash and three octal digits. So what an
| argument holds cannot reach the terminal as a control sequence, and every byte of it shows.
| Whole characters go out together, as the Windows console is given UTF-16.
*----------------------------------------------------------------------------------------------*/
void put_quoted(std::FILE* stream, std::string_view text) {
  // The letters of the escapes of the bytes 7 (\a) to 13 (\r).
  static constexpr std::string_view named_controls = "abtnvfr";
  std::array<char, 128> quoted;
  std::size_t size = 0;
  while (!text.empty()) {
    // At most four bytes a byte, and a character has at most four.
    if (size + 16 > quoted.size()) {
      put(stream, std::string_view(quoted.data(), size));
      size = 0;
    }
    const std::size_t length = printable_character(text);
    const auto first = static_cast<unsigned char>(text[0]);
    if (first == '\'' || first == '\\') {
      quoted[size++] = '\\';
      quoted[size++] = text[0];
    } else if (length > 0) {
      std::copy_n(text.begin(), length, quoted.begin() + size);
      size += length;
    } else if (first >= '\a' && first <= '\r') {
      quoted[size++] = '\\';
      quoted[size++] = named_controls[first - '\a'];
    } else {
      quoted[size++] = '\\';
      quoted[size++] = static_cast<char>('0' + (first >> 6));
      quoted[size++] = static_cast<char>('0' + (first >> 3 & 7));
      quoted[size++] = static_cast<char>('0' + (first & 7));
    }
    text.remove_prefix(length > 0 ? length : 1);
  }
  put(stream, std::string_view(quoted.data(), size));
}

CommandLine refused(Complaint complaint, std::string_view subject) {
  CommandLine answer;
  answer.action = CommandLine::Action::refuse;
  answer.complaint = complaint;
  answer.subject = subject;
  return answer;
}

// Takes the value of an option that has one into `run`; what is wrong with it, if anything.
Complaint take_value(const OptionSpec& option, std::string_view value, CommandLine& run) {
  switch (option.id) {
    case OptionId::seed:
      if (const auto seed = parse_decimal(value, 0xFFFFFFFFu)) {
        run.seed = seed;
        run.clock.reset();
        return Complaint::none;
      }
      return Complaint::bad_seed;
    case OptionId::clock:
      if (const auto t = parse_clock(value)) {
        run.seed = seed_from_time(t->hours, t->minutes, t->seconds, t->hundredths);
        run.clock = t;
        return Complaint::none;
      }
      return Complaint::bad_clock;
    case OptionId::points:
      if (const auto n = parse_points(value)) {
        run.points = *n;
        run.action = CommandLine::Action::script;
        return Complaint::none;
      }
      return Complaint::bad_points;
    case OptionId::format:
      if (const auto format = parse_format(value)) {
        run.format = *format;
        return Complaint::none;
      }
      return Complaint::bad_format;
    case OptionId::series:
      if (const auto k = parse_decimal(value, series_limit); k && *k > 0) {
        run.series = static_cast<std::int32_t>(*k);
        return Complaint::none;
      }
      return Complaint::bad_series;
    case OptionId::find_clock:
      if (!well_formed_result(value)) return Complaint::bad_result;
      run.result = value;
      return Complaint::none;
    case OptionId::jobs:
      if (const auto j = parse_decimal(value, jobs_limit); j && *j > 0) {
        run.jobs = static_cast<std::int32_t>(*j);
        return Complaint::none;
      }
      return Complaint::bad_jobs;
    case OptionId::help:
    case OptionId::version:
    case OptionId::quiet:
      break;
  }
  return Complaint::none;
}

// The search that --find-clock asks for in `run`, once every option is taken: it needs N, it
// takes no seed or series of its own (`seed_option` names the first such option given), and
// its result must be one that a run of N points prints.
CommandLine search_of(CommandLine run, std::string_view seed_option) {
  if (run.action != CommandLine::Action::script) {
    return refused(Complaint::needs_points, "--find-clock");
  }
  if (!seed_option.empty()) return refused(Complaint::excluded_by_find_clock, seed_option);
  const std::optional<ClockTarget> target = clock_target(run.points, run.result);
  if (!target) {
    CommandLine answer = refused(Complaint::unprintable_result, run.result);
    answer.points = run.points;
    return answer;
  }
  run.target = *target;
  run.action = CommandLine::Action::find_clock;
  return run;
}

// What an option without a value asks for.
CommandLine answered(const OptionSpec& option) {
  CommandLine answer;
  answer.action =
      option.id == OptionId::help ? CommandLine::Action::help : CommandLine::Action::version;
  return answer;
}

}  // namespace

std::span<const OptionSpec> option_table() {
  return options;
}

/*----------------------------------------------------------------------------------------------
| Options are taken in order, as getopt_long takes them: the first one that is wrong (unknown,
| ambiguous, with a bad or missing value, or with a value it does not take) is the one refused,
| and --help or --version is answered where it stands, so that nothing after either is looked
| at. Other arguments are no options; like the operands that getopt_long moves behind the
| options, they are refused only once every option has been taken, the first of them being the
| one named. After "--" every argument is such an operand.
*----------------------------------------------------------------------------------------------*/
CommandLine read_command_line(std::span<const char* const> arguments) {
  CommandLine run;
  std::string_view format_option;  // the name of a --format or --series given
  std::string_view search_option;  // the name of a --jobs or --quiet given
  std::string_view seed_option;    // the name of a --seed, --clock or --series given
  std::optional<std::string_view> operand;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (!operand) operand = argument;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const OptionSpec* option = nullptr;
    std::optional<std::string_view> value;  // attached to the argument
    std::string_view name;                  // as the messages name the option
    if (!argument.starts_with("--")) {
      // A short option: -h alone, or one that takes a value, attached (-n5) or next.
      option = find_short_option(argument[1]);
      std::string_view attached = argument;
      attached.remove_prefix(2);
      if (!attached.empty()) value = attached;
      name = argument;
      name.remove_suffix(attached.size());
      if (option == nullptr || (option->value.empty() && value)) {
        return refused(Complaint::unrecognized_option, argument);
      }
    } else {
      // The name, and the value after "=" if there is one. (remove_prefix and remove_suffix
      // cannot throw, so the program carries no exception machinery for this.)
      const std::size_t equals = std::min(argument.find('='), argument.size());
      std::string_view given = argument;
      given.remove_suffix(argument.size() - equals);
      if (equals < argument.size()) {
        value = argument;
        value->remove_prefix(equals + 1);
      }
      bool ambiguous = false;
      option = find_long_option(given, ambiguous);
      if (ambiguous) return refused(Complaint::ambiguous_option, given);
      if (option == nullptr) return refused(Complaint::unrecognized_option, argument);
      if (option->value.empty() && value) return refused(Complaint::needless_value, option->name);
      name = option->name;
    }
    if (option->id == OptionId::quiet) {
      run.quiet = true;
      search_option = name;
      continue;
    }
    if (option->value.empty()) return answered(*option);
    if (!value) {
      if (i + 1 == arguments.size()) return refused(Complaint::missing_value, name);
      value = std::string_view(arguments[++i]);
    }
    if (option->id == OptionId::format || option->id == OptionId::series) {
      format_option = option->name;
    }
    if (option->id == OptionId::jobs) search_option = name;
    if (option->id == OptionId::seed || option->id == OptionId::clock ||
        option->id == OptionId::series) {
      seed_option = option->name;
    }
    if (const Complaint complaint = take_value(*option, *value, run);
        complaint != Complaint::none) {
      return refused(complaint, *value);
    }
  }
  if (operand) {
    // A number alone is most likely meant as N.
    const bool bare_number = arguments.size() == 1 && parse_points(*operand).has_value();
    return refused(bare_number ? Complaint::bare_number : Complaint::unexpected_argument, *operand);
  }
  if (!run.result.empty()) return search_of(run, seed_option);
  if (!search_option.empty()) return refused(Complaint::needs_find_clock, search_option);
  if (run.action != CommandLine::Action::script && !format_option.empty()) {
    return refused(Complaint::needs_points, format_option);
  }
  return run;
}

void write_refusal(std::FILE* stream, const CommandLine& command, const Messages& messages) {
  put(stream, "mcpi: ");
  messages.say(stream, text_of(command.complaint), command.subject, put_quoted, command.points);
  if (command.complaint == Complaint::ambiguous_option) {
    for (const OptionSpec& option : options) {
      if (!option.name.starts_with(command.subject)) continue;
      put(stream, " '");
      put(stream, option.name);
      put(stream, "'");
    }
  }
  put(stream, "\n");
  messages.say(stream, N_("Try 'mcpi --help' for more information."));
  put(stream, "\n");
  static_cast<void>(std::fflush(stream));
}

}  // namespace mcpi
