// The command line of mcpi: what each argument list asks for, what is refused and why.
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/messages.hpp"
#include "support/pipe_text.hpp"

namespace mcpi {
namespace {

using Action = CommandLine::Action;

// Cases are written as positional aggregates, so the order of the members is part of every table
// below: a row that names a later member fills the earlier ones with {}. In the place of format,
// {} means the enum's zero value and not the default written here. That does no harm in the
// Recognised rows, because format is compared for script runs alone.
struct Case {
  // The case keeps bare pointers and owns no text, so an argument has to be a string literal or
  // live as long as the tests run. That is why many_escapes is a constant at namespace scope and
  // not a temporary inside its row.
  std::vector<const char*> arguments;
  Action action;
  // Compared for every action, so leaving it out is a claim too: no seed may be reported. The row
  // --seed=1 --help --clock=99 expects none, although a valid seed was read before --help. An
  // explicit 0, as in --seed=0, is different from none.
  std::optional<std::uint32_t> seed = std::nullopt;
  // Only the middle of the message. The test adds the "mcpi: " in front and the line about --help
  // behind it.
  std::string complaint = {};  // for a refusal
  // For a script run: N, the format and K.
  std::int32_t points = 0;
  OutputFormat format = OutputFormat::text;
  std::int32_t series = 0;
  // False also where a --clock was given but a later --seed replaced it: --clock=00:00:00.00
  // --seed=5 expects the seed 5 and no clock.
  bool clock = false;  // the seed is a --clock's
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case. The brackets keep the borders of arguments visible: an empty argument prints as [] and
// "1 000" cannot be taken for two. The run without arguments prints nothing.
void PrintTo(const Case& c, std::ostream* os) {
  for (const char* a : c.arguments)
    *os << '[' << a << "] ";
}

// What write_refusal writes for a command line (one or two short lines).
std::string refusal_of(const CommandLine& command) {
  return through_pipe([&](std::FILE* stream) {
    // The expected texts in these tables are the English ones, so the comparison relies on a
    // default-constructed Messages leaving the text untranslated.
    write_refusal(stream, command, Messages());
    return std::string();
  });
}

// Carries nothing but the parameter type. All the instantiations below that name ReadCommandLine
// run the same test body, so each needs a prefix of its own, such as Recognised or BadValues.
class ReadCommandLine : public ::testing::TestWithParam<Case> {};

// Action, seed and the presence of a clock are compared for every case, the message for refusals
// only, and N, format and K for script runs only. The checks are EXPECT and not ASSERT, so a wrong
// action still shows what else differs.
TEST_P(ReadCommandLine, GivesTheActionTheSeedAndTheComplaint) {
  const Case& c = GetParam();
  // The list holds the arguments alone, without a program name in front: a first element "1000" is
  // itself the unexpected argument.
  const CommandLine got = read_command_line(c.arguments);
  EXPECT_EQ(got.action, c.action);
  EXPECT_EQ(got.seed, c.seed);
  if (c.action == Action::refuse) {
    // The whole output is compared, so text before, between or after the two lines fails the case
    // as well. For -v it must be "mcpi: unrecognized option '-v'", a line break, the --help line
    // and its line break.
    EXPECT_EQ(refusal_of(got),
              "mcpi: " + c.complaint + "\nTry 'mcpi --help' for more information.\n");
  } else {
    // An option behind --help or --version must leave no trace either: --help --bogus is answered
    // as help and its complaint stays none.
    EXPECT_EQ(got.complaint, CommandLine::Complaint::none);
  }
  // The other actions make no claim about these three members. In -n5 --series=3 --help the row
  // expects help and says nothing of the 5 and the 3 that were read before it.
  if (c.action == Action::script) {
    EXPECT_EQ(got.points, c.points);
    EXPECT_EQ(got.format, c.format);
    EXPECT_EQ(got.series, c.series);
  }
  // Only the presence is compared here; the time itself is checked through the seed it gives, in
  // the comparison above.
  EXPECT_EQ(got.clock.has_value(), c.clock);
}

// The clock seeds pack four bytes, from the highest: seconds, hundredths, hours, minutes.
// 12:34:56.78 gives 56 = 0x38, 78 = 0x4E, 12 = 0x0C and 34 = 0x22, so 0x384E0C22; one hundredth
// past midnight gives 0x00010000. Long names may be cut as long as one option matches: --see can
// only be --seed, while --se fits --series too and is refused further down.
INSTANTIATE_TEST_SUITE_P(
    Recognised, ReadCommandLine,
    ::testing::Values(Case{{}, Action::run}, Case{{"--help"}, Action::help},
                      Case{{"-h"}, Action::help}, Case{{"--version"}, Action::version},
                      Case{{"--vers"}, Action::version}, Case{{"--seed=0"}, Action::run, 0},
                      Case{{"--seed=4294967295"}, Action::run, 4294967295u},
                      Case{{"--seed=007"}, Action::run, 7},
                      Case{{"--seed", "305419896"}, Action::run, 305419896},
                      Case{{"--see=9"}, Action::run, 9},
                      // The seeds the clock gives at these moments.
                      Case{{"--clock=12:34:56.78"}, Action::run, 0x384E0C22, {}, 0, {}, 0, true},
                      Case{{"--clock=23:59:59.99"}, Action::run, 0x3B63173B, {}, 0, {}, 0, true},
                      Case{{"--clock", "00:00:00.00"}, Action::run, 0, {}, 0, {}, 0, true},
                      Case{{"--clock=00:00:00.01"}, Action::run, 0x00010000, {}, 0, {}, 0, true},
                      // The later of two seeds counts.
                      Case{{"--seed=5", "--clock=00:00:00.00"}, Action::run, 0, {}, 0, {}, 0, true},
                      Case{{"--clock=00:00:00.00", "--seed=5"}, Action::run, 5}));

// Short names that keep the rows below on one line. A script row that goes on to series or clock
// has to name its format, since the format is compared there.
constexpr auto text = OutputFormat::text;
constexpr auto json = OutputFormat::json;
constexpr auto csv = OutputFormat::csv;

// --points takes N in the dialogue's forms, read by the same reader, as the whole argument.
INSTANTIATE_TEST_SUITE_P(
    Script, ReadCommandLine,
    ::testing::Values(
        Case{{"--points=1"}, Action::script, {}, {}, 1},
        Case{{"--points=2147483647"}, Action::script, {}, {}, 2147483647},
        Case{{"--points", "+0010"}, Action::script, {}, {}, 10},
        Case{{"--points=$7FFFFFFF"}, Action::script, {}, {}, 2147483647},
        Case{{"--points=$ff"}, Action::script, {}, {}, 255},
        Case{{"--poi=12"}, Action::script, {}, {}, 12},
        Case{{"-n", "1000"}, Action::script, {}, {}, 1000},
        Case{{"-n1000"}, Action::script, {}, {}, 1000},
        // 32 characters, the reader's longest token.
        Case{{"-n00000000000000000000000000000007"}, Action::script, {}, {}, 7},
        Case{{"-n", "5", "-n", "6"}, Action::script, {}, {}, 6},
        Case{{"-n", "5", "--format=json"}, Action::script, {}, {}, 5, json},
        Case{{"--format=csv", "-n", "5"}, Action::script, {}, {}, 5, csv},
        Case{{"--format=csv", "--format", "text", "-n5"}, Action::script, {}, {}, 5, text},
        Case{{"-n5", "--series=1"}, Action::script, {}, {}, 5, text, 1},
        Case{{"-n5", "--series", "10000", "--fo=json"}, Action::script, {}, {}, 5, json, 10000},
        Case{{"-n5", "--seri=007"}, Action::script, {}, {}, 5, text, 7},
        // With a seed or a clock, whichever comes later.
        Case{{"-n", "5", "--seed=7"}, Action::script, 7, {}, 5},
        Case{{"--clock=12:34:56.78", "-n5"}, Action::script, 0x384E0C22, {}, 5, text, 0, true},
        Case{{"--clock=12:34:56.78", "-n5", "--seed=9"}, Action::script, 9, {}, 5},
        Case{{"--seed=9", "-n5", "--clock=00:00:00.01"},
             Action::script,
             0x00010000,
             {},
             5,
             text,
             0,
             true},
        Case{{"-n5", "--series=3", "--help"}, Action::help},
        Case{{"--series=3", "--help"}, Action::help}));

// The helpers take the value as the message shows it, which is not always as it was typed: the
// argument 1 followed by a tab is expected as bad_points("1\\t"). The upper limit is the largest
// signed 32-bit number.
std::string bad_points(const std::string& value) {
  return "invalid number of points '" + value + "'; N is a whole number from 1 to 2147483647";
}
// K is read more strictly than N: $10 is refused here, while --points accepts $ff as 255. Leading
// zeros are allowed, so 007 is 7.
std::string bad_series(const std::string& value) {
  return "invalid series '" + value + "'; K is a whole number from 1 to 10000";
}
// The value must match exactly. JSON in capitals and the shortened js are both refused, although
// the names of the options themselves may be shortened.
std::string bad_format(const std::string& value) {
  return "invalid format '" + value + "'; FORMAT is text, json or csv";
}

// The range is that of an unsigned 32-bit number with both ends included, so 0 is a valid seed.
std::string bad_seed(const std::string& value) {
  return "invalid seed '" + value + "'; S is a whole number from 0 to 4294967295";
}
// Every field has exactly two digits, and hundredths are required: 1:02:03.04 and 12:34:56 are
// refused as much as 24:00:00.00.
std::string bad_clock(const std::string& value) {
  return "invalid clock '" + value + "'; the time is HH:MM:SS.hh, from 00:00:00.00 to 23:59:59.99";
}

// $80000000 is 2147483648, one past the limit, and $FFFFFFFF would be -1 if its bits were taken as
// a signed number; both must be refused, not wrapped. A short option takes the rest of its
// argument as the value, so -n=5 complains about "=5". A value is judged when its option is read,
// but the need for --points only after all options: --series=0 alone is reported as a bad value,
// --series=3 --seed=1 as lacking --points.
INSTANTIATE_TEST_SUITE_P(
    ScriptRefused, ReadCommandLine,
    ::testing::Values(
        Case{{"--points=0"}, Action::refuse, {}, bad_points("0")},
        Case{{"--points=-0"}, Action::refuse, {}, bad_points("-0")},
        Case{{"--points=-1"}, Action::refuse, {}, bad_points("-1")},
        Case{{"--points=$80000000"}, Action::refuse, {}, bad_points("$80000000")},
        Case{{"--points=$FFFFFFFF"}, Action::refuse, {}, bad_points("$FFFFFFFF")},
        Case{{"--points=2147483648"}, Action::refuse, {}, bad_points("2147483648")},
        Case{{"--points=1e6"}, Action::refuse, {}, bad_points("1e6")},
        Case{{"--points=1 000"}, Action::refuse, {}, bad_points("1 000")},
        Case{{"--points= 1"}, Action::refuse, {}, bad_points(" 1")},
        Case{{"--points=1\t"}, Action::refuse, {}, bad_points("1\\t")},
        Case{{"--points="}, Action::refuse, {}, bad_points("")},
        Case{{"--points=$"}, Action::refuse, {}, bad_points("$")},
        Case{{"--points=+"}, Action::refuse, {}, bad_points("+")},
        Case{{"--points=0x10"}, Action::refuse, {}, bad_points("0x10")},
        Case{{"-n=5"}, Action::refuse, {}, bad_points("=5")},
        // 33 characters: more than the reader takes.
        Case{{"-n000000000000000000000000000000007"},
             Action::refuse,
             {},
             bad_points("000000000000000000000000000000007")},
        Case{{"-n"}, Action::refuse, {}, "option '-n' requires an argument"},
        Case{{"--points"}, Action::refuse, {}, "option '--points' requires an argument"},
        Case{{"-hn5"}, Action::refuse, {}, "unrecognized option '-hn5'"},
        Case{{"-n5", "--format=JSON"}, Action::refuse, {}, bad_format("JSON")},
        Case{{"-n5", "--format=js"}, Action::refuse, {}, bad_format("js")},
        Case{{"-n5", "--format="}, Action::refuse, {}, bad_format("")},
        Case{{"-n5", "--series=0"}, Action::refuse, {}, bad_series("0")},
        Case{{"-n5", "--series=10001"}, Action::refuse, {}, bad_series("10001")},
        Case{{"-n5", "--series=-1"}, Action::refuse, {}, bad_series("-1")},
        Case{{"-n5", "--series=$10"}, Action::refuse, {}, bad_series("$10")},
        Case{{"-n5", "--series="}, Action::refuse, {}, bad_series("")},
        // --format and --series belong to --points.
        Case{{"--format=json"}, Action::refuse, {}, "option '--format' requires --points"},
        Case{{"--series=3", "--seed=1"}, Action::refuse, {}, "option '--series' requires --points"},
        Case{{"--series=0"}, Action::refuse, {}, bad_series("0")},
        // --seed and --series start alike.
        Case{{"--se=1"},
             Action::refuse,
             {},
             "option '--se' is ambiguous; possibilities: '--seed' '--series'"},
        Case{{"-n5", "--s", "1"},
             Action::refuse,
             {},
             "option '--s' is ambiguous; possibilities: '--seed' '--series'"}));

// Options are taken in order, as getopt_long takes them: the first wrong one is refused, and
// --help or --version is answered where it stands. Other arguments are refused only after every
// option, as getopt_long moves them behind the options.
INSTANTIATE_TEST_SUITE_P(
    InOrder, ReadCommandLine,
    ::testing::Values(
        Case{{"1000", "--help"}, Action::help}, Case{{"--version", "1000"}, Action::version},
        Case{{"--version", "--help"}, Action::version}, Case{{"--help", "--version"}, Action::help},
        Case{{"--help", "--bogus"}, Action::help},
        Case{{"--seed=1", "--help", "--clock=99"}, Action::help},
        Case{{"--bogus", "--help"}, Action::refuse, {}, "unrecognized option '--bogus'"},
        Case{{"--bogus", "-h"}, Action::refuse, {}, "unrecognized option '--bogus'"},
        Case{{"--se", "--version"},
             Action::refuse,
             {},
             "option '--se' is ambiguous; possibilities: '--seed' '--series'"},
        Case{{"--version=1", "--help"},
             Action::refuse,
             {},
             "option '--version' doesn't allow an argument"},
        Case{{"--seed=x", "--h"}, Action::refuse, {}, bad_seed("x")},
        Case{{"-n0", "--help"}, Action::refuse, {}, bad_points("0")},
        Case{{"-n5", "--series=0", "--help"}, Action::refuse, {}, bad_series("0")},
        Case{{"1000", "--bogus"}, Action::refuse, {}, "unrecognized option '--bogus'"},
        Case{{"1000", "--format=json"}, Action::refuse, {}, "unexpected argument '1000'"},
        // After "--" nothing is an option.
        Case{{"--", "--help"}, Action::refuse, {}, "unexpected argument '--help'"},
        // The value of --seed is the next argument, whatever it is.
        Case{{"--seed", "--help"}, Action::refuse, {}, bad_seed("--help")}));

// An option name may be shortened but not lengthened, so --seeds is unknown, and the empty name in
// --=1 counts as unknown and not as ambiguous. Short options are not combined: -hv is refused
// although -h alone is valid. The hint must only suggest a command that works, so 0, which is
// below the range of N, and " 1000", which has a blank in front, go without it.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadCommandLine,
    ::testing::Values(
        Case{{"-v"}, Action::refuse, {}, "unrecognized option '-v'"},
        Case{{"-hv"}, Action::refuse, {}, "unrecognized option '-hv'"},
        Case{{"--verison"}, Action::refuse, {}, "unrecognized option '--verison'"},
        Case{{"--seeds=1"}, Action::refuse, {}, "unrecognized option '--seeds=1'"},
        Case{{"---help"}, Action::refuse, {}, "unrecognized option '---help'"},
        Case{{"--=1"}, Action::refuse, {}, "unrecognized option '--=1'"},
        // A number that -n takes, alone, is given the hint; anything else, or with other
        // arguments, is not.
        Case{{"1000"},
             Action::refuse,
             {},
             "unexpected argument '1000'; to estimate from 1000 points, use 'mcpi -n 1000'"},
        Case{{"$FF"},
             Action::refuse,
             {},
             "unexpected argument '$FF'; to estimate from $FF points, use 'mcpi -n $FF'"},
        Case{{"0"}, Action::refuse, {}, "unexpected argument '0'"},
        Case{{" 1000"}, Action::refuse, {}, "unexpected argument ' 1000'"},
        Case{{"1000", "2"}, Action::refuse, {}, "unexpected argument '1000'"},
        Case{{""}, Action::refuse, {}, "unexpected argument ''"},
        Case{{"-"}, Action::refuse, {}, "unexpected argument '-'"},
        Case{{"--help=yes"}, Action::refuse, {}, "option '--help' doesn't allow an argument"},
        Case{{"--version="}, Action::refuse, {}, "option '--version' doesn't allow an argument"},
        Case{{"--seed"}, Action::refuse, {}, "option '--seed' requires an argument"},
        Case{{"--clock"}, Action::refuse, {}, "option '--clock' requires an argument"},
        Case{{"-x", "1000"}, Action::refuse, {}, "unrecognized option '-x'"},
        Case{{"--seed=1", "2"}, Action::refuse, {}, "unexpected argument '2'"}));

// An argument that is given back in a message shows every byte it holds, and none of them
// reaches the terminal as a control: quoted as GNU's messages quote.
const std::string many_escapes(40, '\x1B');
// Each of the 40 bytes turns into four characters, so the quoted text is 160 characters long and a
// limit on the length of a quoted argument would show here.
const std::string many_escapes_quoted = [] {
  std::string quoted;
  // The doubled backslash makes this four visible characters, a backslash and three octal digits:
  // 0x1B is 033 in octal.
  for (int i = 0; i < 40; ++i)
    quoted += "\\033";
  return quoted;
}();

// Control bytes with a C escape letter use it, the others three octal digits, as 0x7F gives \177.
// Quotes and backslashes get a backslash, so that the end of the quoted argument stays clear. The
// literal with 2J is split in two because a hexadecimal escape takes in every hex digit that
// follows: without the split, \x9B and the 2 would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Quoted, ReadCommandLine,
    ::testing::Values(
        Case{{"\x1B]0;TITLE\a"}, Action::refuse, {}, "unexpected argument '\\033]0;TITLE\\a'"},
        Case{{"\a\b\t\n\v\f\r"}, Action::refuse, {}, "unexpected argument '\\a\\b\\t\\n\\v\\f\\r'"},
        Case{{"\x01\x06\x0E\x1F\x7F"},
             Action::refuse,
             {},
             "unexpected argument '\\001\\006\\016\\037\\177'"},
        Case{{"it's a\\b"}, Action::refuse, {}, "unexpected argument 'it\\'s a\\\\b'"},
        Case{{many_escapes.c_str()},
             Action::refuse,
             {},
             "unexpected argument '" + many_escapes_quoted + "'"},
        // C1 controls and bytes of no valid UTF-8 character (a stray continuation, a lead
        // without its end, an overlong form, a surrogate, past U+10FFFF) are escaped byte by
        // byte.
        Case{{"\xC2\x9B"
              "2J\xC2\x85"},
             Action::refuse,
             {},
             "unexpected argument '\\302\\2332J\\302\\205'"},
        Case{{"\x80\xFF\xC0\xAF\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80\xD0"},
             Action::refuse,
             {},
             "unexpected argument '\\200\\377\\300\\257\\340\\200\\257\\355\\240\\200"
             "\\364\\220\\200\\200\\320'"},
        Case{{"\xD0x"}, Action::refuse, {}, "unexpected argument '\\320x'"},
        // Every kind of subject: an option's value, an unknown option, a name as given.
        Case{{"--seed=\x1B[2J"}, Action::refuse, {}, bad_seed("\\033[2J")},
        Case{{"-n5", "--format=\x9B"}, Action::refuse, {}, bad_format("\\233")},
        Case{{"--x\x1B"}, Action::refuse, {}, "unrecognized option '--x\\033'"},
        Case{{"-\x1B"}, Action::refuse, {}, "unrecognized option '-\\033'"}));

// Valid UTF-8 goes out as it is, from U+00A0 on, where a pipe receives messages in UTF-8 (on
// Windows it receives them in the code page, which the program's own tests there check).
std::vector<Case> utf8_cases() {
  // With an empty list ValuesIn generates no test, and the suite still has its other
  // instantiations.
  if (!pipe_keeps_utf8) return {};
  // The argument mixes characters of two, three and four bytes. The pair C2 A0 is U+00A0, the
  // first character after the C1 controls, so it marks the lower edge of what passes unescaped; C2
  // 9B, just below that edge, is escaped in the Quoted rows.
  return {Case{{"\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE \xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80"},
               Action::refuse,
               {},
               "unexpected argument '\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE "
               "\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80'"}};
}
INSTANTIATE_TEST_SUITE_P(QuotedText, ReadCommandLine, ::testing::ValuesIn(utf8_cases()));

// The two large seeds catch wrapping: 4294967296 is 2^32 and would become 0 in 32 bits, and
// 18446744073709551617 is 2^64 + 1 and would become 1 in 64 bits. Seeds are plain decimal digits,
// so the + and $ that --points accepts are refused. In -1:34:56.78 the sign stands where a digit
// belongs; the length is right, so only a check of each character finds it.
INSTANTIATE_TEST_SUITE_P(
    BadValues, ReadCommandLine,
    ::testing::Values(
        Case{{"--seed="}, Action::refuse, {}, bad_seed("")},
        Case{{"--seed=4294967296"}, Action::refuse, {}, bad_seed("4294967296")},
        Case{{"--seed=18446744073709551617"}, Action::refuse, {}, bad_seed("18446744073709551617")},
        Case{{"--seed=-1"}, Action::refuse, {}, bad_seed("-1")},
        Case{{"--seed=+1"}, Action::refuse, {}, bad_seed("+1")},
        Case{{"--seed= 1"}, Action::refuse, {}, bad_seed(" 1")},
        Case{{"--seed=12a"}, Action::refuse, {}, bad_seed("12a")},
        Case{{"--seed=0x10"}, Action::refuse, {}, bad_seed("0x10")},
        Case{{"--seed=$10"}, Action::refuse, {}, bad_seed("$10")},
        Case{{"--clock="}, Action::refuse, {}, bad_clock("")},
        Case{{"--clock=24:00:00.00"}, Action::refuse, {}, bad_clock("24:00:00.00")},
        Case{{"--clock=23:60:00.00"}, Action::refuse, {}, bad_clock("23:60:00.00")},
        Case{{"--clock=23:59:60.00"}, Action::refuse, {}, bad_clock("23:59:60.00")},
        Case{{"--clock=1:02:03.04"}, Action::refuse, {}, bad_clock("1:02:03.04")},
        Case{{"--clock=12:34:56"}, Action::refuse, {}, bad_clock("12:34:56")},
        Case{{"--clock=12:34:56.789"}, Action::refuse, {}, bad_clock("12:34:56.789")},
        Case{{"--clock=12.34:56:78"}, Action::refuse, {}, bad_clock("12.34:56:78")},
        Case{{"--clock=12:34:5x.78"}, Action::refuse, {}, bad_clock("12:34:5x.78")},
        Case{{"--clock=-1:34:56.78"}, Action::refuse, {}, bad_clock("-1:34:56.78")}));

// A search: what --find-clock, --jobs and --quiet ask for with --points, and what is refused.
struct SearchCase {
  // Bare pointers again, so the arguments must outlive the tests; the rows below use literals
  // only.
  std::vector<const char*> arguments;
  // Placed second so that a refusal needs just two initialisers; a search writes {} here and goes
  // on to its numbers.
  std::string complaint = {};  // empty: a search
  std::int32_t points = 0;
  std::int32_t hits = 0;  // the target's one hit count
  // 0 is what the reader must report when no --jobs was given. It cannot be confused with a
  // request, because -j0 is refused.
  std::int32_t jobs = 0;
  bool quiet = false;
  OutputFormat format = OutputFormat::text;
};

// A second overload, because GoogleTest chooses the printer by the parameter's type.
void PrintTo(const SearchCase& c, std::ostream* os) {
  for (const char* a : c.arguments)
    *os << '[' << a << "] ";
}

// A parameterised fixture has one parameter type, so searches need a suite beside ReadCommandLine.
class ReadSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ReadSearch, GivesTheTargetOrTheComplaint) {
  const SearchCase& c = GetParam();
  const CommandLine got = read_command_line(c.arguments);
  // An empty complaint is what marks a row as a search, so a refusal row that forgot its text
  // would be run as one and fail at the action.
  if (!c.complaint.empty()) {
    EXPECT_EQ(got.action, Action::refuse);
    EXPECT_EQ(refusal_of(got),
              "mcpi: " + c.complaint + "\nTry 'mcpi --help' for more information.\n");
    return;
  }
  // ASSERT stops here because the target means nothing for another action. The message is only
  // built when the check fails, and then shows why the command line was refused.
  ASSERT_EQ(got.action, Action::find_clock) << refusal_of(got);
  EXPECT_EQ(got.target.points, c.points);
  // The target is a range of hit counts. Every result in the table belongs to a single count, so
  // both ends must equal it: 2.85714285710 with 7 points gives 5 and 5.
  EXPECT_EQ(got.target.least_hits, c.hits);
  EXPECT_EQ(got.target.most_hits, c.hits);
  EXPECT_EQ(got.jobs, c.jobs);
  EXPECT_EQ(got.quiet, c.quiet);
  EXPECT_EQ(got.format, c.format);
  // A search has no seed to report; --seed and --clock beside --find-clock are refused in the rows
  // below.
  EXPECT_EQ(got.seed, std::nullopt);
}

// For a result in neither accepted form. The form is strict: ten decimals, one blank in place of
// two after PI=, or a small pi= are each refused.
std::string bad_result(const std::string& value) {
  return "invalid result '" + value +
         "'; RESULT is d.ddddddddddd, 11 decimals, or the line PI=  d.ddddddddddd";
}
// For a result in the right form that no hit count of N gives. What counts is the printed number,
// not the exact quotient: 4 * 5 / 7 is 2.857142857142..., yet 2.85714285714 is refused and
// 2.85714285710 accepted. With one point, only 0 and 4 can come out, so 5.00000000000 is refused.
// N may follow --find-clock, so this is judged once all options are read.
std::string unprinted(const std::string& value, const std::string& n) {
  return "invalid result '" + value + "'; no run of " + n + " points prints it";
}
// The same text serves -j and --jobs. The limits are tested from both sides: 1 and 1024 are
// accepted, 0 and 1025 refused.
std::string bad_jobs(const std::string& value) {
  return "invalid number of jobs '" + value + "'; J is a whole number from 1 to 1024";
}

// 785399 of 1000000 points print 3.14159600000; 5 of 7 print 2.85714285710.
INSTANTIATE_TEST_SUITE_P(
    Search, ReadSearch,
    ::testing::Values(
        SearchCase{{"--find-clock=3.14159600000", "-n", "1000000"}, {}, 1000000, 785399},
        SearchCase{{"-n1000000", "--find-clock", "PI=  3.14159600000"}, {}, 1000000, 785399},
        SearchCase{{"--find=2.85714285710", "--points=7", "-j", "3", "-q"}, {}, 7, 5, 3, true},
        SearchCase{{"-n7", "--quiet", "--jobs=1024", "--find-clock=2.85714285710", "--format=csv"},
                   {},
                   7,
                   5,
                   1024,
                   true,
                   OutputFormat::csv},
        SearchCase{{"-n", "$7", "--find-clock=2.85714285710", "--format", "json", "-j1"},
                   {},
                   7,
                   5,
                   1,
                   false,
                   OutputFormat::json},
        SearchCase{{"-n1", "--find-clock=4.00000000000"}, {}, 1, 1},
        SearchCase{{"-n2147483647", "--find-clock=0.00000000000"}, {}, 2147483647, 0},
        // Refused: a result in no form that is printed, or one that no run of N prints.
        SearchCase{{"-n7", "--find-clock=2.8571428571"}, bad_result("2.8571428571")},
        SearchCase{{"-n7", "--find-clock=PI= 2.85714285710"}, bad_result("PI= 2.85714285710")},
        SearchCase{{"-n7", "--find-clock=pi=  2.85714285710"}, bad_result("pi=  2.85714285710")},
        SearchCase{{"-n7", "--find-clock="}, bad_result("")},
        SearchCase{{"-n7", "--find-clock=2.85714285710\r"}, bad_result("2.85714285710\\r")},
        SearchCase{{"-n7", "--find-clock=2.85714285714"}, unprinted("2.85714285714", "7")},
        SearchCase{{"-n1000000", "--find-clock=PI=  3.14159600001"},
                   unprinted("PI=  3.14159600001", "1000000")},
        SearchCase{{"--find-clock=4.00000000001", "-n1"}, unprinted("4.00000000001", "1")},
        SearchCase{{"-n1", "--find-clock=5.00000000000"}, unprinted("5.00000000000", "1")},
        SearchCase{{"-n0", "--find-clock=0.00000000000"}, bad_points("0")},
        // It needs N, and takes no seed or series.
        SearchCase{{"--find-clock=4.00000000000"}, "option '--find-clock' requires --points"},
        SearchCase{{"--find-clock=4.00000000000", "--format=json"},
                   "option '--find-clock' requires --points"},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "--seed=1"},
                   "option '--seed' cannot be used with --find-clock"},
        SearchCase{{"--clock=12:34:56.78", "-n1", "--find-clock=4.00000000000"},
                   "option '--clock' cannot be used with --find-clock"},
        SearchCase{{"-n1", "--series=2", "--find-clock=4.00000000000"},
                   "option '--series' cannot be used with --find-clock"},
        // --jobs and --quiet belong to it.
        SearchCase{{"-n1", "--jobs=2"}, "option '--jobs' requires --find-clock"},
        SearchCase{{"-q"}, "option '-q' requires --find-clock"},
        SearchCase{{"--quiet", "-n5"}, "option '--quiet' requires --find-clock"},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "-j0"}, bad_jobs("0")},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "--jobs=1025"}, bad_jobs("1025")},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "--jobs=-1"}, bad_jobs("-1")},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "-j"}, "option '-j' requires an argument"},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "--quiet=1"},
                   "option '--quiet' doesn't allow an argument"},
        SearchCase{{"-n1", "--find-clock=4.00000000000", "-qj2"}, "unrecognized option '-qj2'"},
        // --find-clock and --format start alike.
        SearchCase{{"-n1", "--f=json"},
                   "option '--f' is ambiguous; possibilities: '--format' '--find-clock'"}));

}  // namespace
}  // namespace mcpi
