// The command line of mcpi: what each argument list asks for, what is refused and why.
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mcpi {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<const char*> arguments;
  Action action;
  std::optional<std::uint32_t> seed = std::nullopt;
  std::string complaint = {};  // for a refusal
};

void PrintTo(const Case& c, std::ostream* os) {
  for (const char* a : c.arguments)
    *os << '[' << a << "] ";
}

// What write_refusal writes for a command line.
std::string refusal_of(const CommandLine& command) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "no temporary file";
  write_refusal(file, command);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;)
    text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

class ReadCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandLine, GivesTheActionTheSeedAndTheComplaint) {
  const Case& c = GetParam();
  const CommandLine got = read_command_line(c.arguments);
  EXPECT_EQ(got.action, c.action);
  EXPECT_EQ(got.seed, c.seed);
  if (c.action == Action::refuse) {
    EXPECT_EQ(refusal_of(got),
              "mcpi: " + c.complaint + "\nTry 'mcpi --help' for more information.\n");
  } else {
    EXPECT_EQ(got.complaint, CommandLine::Complaint::none);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recognised, ReadCommandLine,
    ::testing::Values(Case{{}, Action::run}, Case{{"--help"}, Action::help},
                      Case{{"-h"}, Action::help}, Case{{"--version"}, Action::version},
                      Case{{"--vers"}, Action::version}, Case{{"--seed=0"}, Action::run, 0},
                      Case{{"--seed=4294967295"}, Action::run, 4294967295u},
                      Case{{"--seed=007"}, Action::run, 7},
                      Case{{"--seed", "305419896"}, Action::run, 305419896},
                      Case{{"--se=9"}, Action::run, 9},
                      // The seeds the clock gives at these moments.
                      Case{{"--clock=12:34:56.78"}, Action::run, 0x384E0C22},
                      Case{{"--clock=23:59:59.99"}, Action::run, 0x3B63173B},
                      Case{{"--clock", "00:00:00.00"}, Action::run, 0},
                      Case{{"--clock=00:00:00.01"}, Action::run, 0x00010000},
                      // The later of two seeds counts.
                      Case{{"--seed=5", "--clock=00:00:00.00"}, Action::run, 0},
                      Case{{"--clock=00:00:00.00", "--seed=5"}, Action::run, 5}));

INSTANTIATE_TEST_SUITE_P(
    HelpAnywhere, ReadCommandLine,
    ::testing::Values(Case{{"1000", "--help"}, Action::help},
                      Case{{"--version", "--help"}, Action::help},
                      Case{{"--help", "--version"}, Action::help},
                      Case{{"--bogus", "-h"}, Action::help},
                      Case{{"--seed=x", "--h"}, Action::help},
                      Case{{"--seed=1", "--help", "--clock=99"}, Action::help},
                      // After "--" nothing is an option.
                      Case{{"--", "--help"}, Action::refuse, {}, "unexpected argument '--help'"},
                      // The value of --seed is the next argument, whatever it is.
                      Case{{"--seed", "--help"},
                           Action::refuse,
                           {},
                           "invalid seed '--help'; S is a whole number from 0 to 4294967295"}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ReadCommandLine,
    ::testing::Values(
        Case{{"-v"}, Action::refuse, {}, "unrecognized option '-v'"},
        Case{{"-hv"}, Action::refuse, {}, "unrecognized option '-hv'"},
        Case{{"--verison"}, Action::refuse, {}, "unrecognized option '--verison'"},
        Case{{"--seeds=1"}, Action::refuse, {}, "unrecognized option '--seeds=1'"},
        Case{{"---help"}, Action::refuse, {}, "unrecognized option '---help'"},
        Case{{"--=1"}, Action::refuse, {}, "unrecognized option '--=1'"},
        Case{{"1000"}, Action::refuse, {}, "unexpected argument '1000'"},
        Case{{""}, Action::refuse, {}, "unexpected argument ''"},
        Case{{"-"}, Action::refuse, {}, "unexpected argument '-'"},
        Case{{"--help=yes"}, Action::refuse, {}, "option '--help' doesn't allow an argument"},
        Case{{"--version="}, Action::refuse, {}, "option '--version' doesn't allow an argument"},
        Case{{"--seed"}, Action::refuse, {}, "option '--seed' requires an argument"},
        Case{{"--clock"}, Action::refuse, {}, "option '--clock' requires an argument"},
        // --version does not hide what else is wrong; the first complaint is the one given.
        Case{{"--version", "1000"}, Action::refuse, {}, "unexpected argument '1000'"},
        Case{{"-x", "1000"}, Action::refuse, {}, "unrecognized option '-x'"},
        Case{{"--seed=1", "2"}, Action::refuse, {}, "unexpected argument '2'"}));

std::string bad_seed(const std::string& value) {
  return "invalid seed '" + value + "'; S is a whole number from 0 to 4294967295";
}
std::string bad_clock(const std::string& value) {
  return "invalid clock '" + value + "'; the time is HH:MM:SS.hh, from 00:00:00.00 to 23:59:59.99";
}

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

}  // namespace
}  // namespace mcpi
