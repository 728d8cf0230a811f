// The built mcpi in script mode: each format byte for byte against mcpi-vectors, the series at
// every n, and how a run ends: failed writes, signals, a bad command line.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "program_output.hpp"
#include "support/emulator.hpp"

namespace mcpi::e2e {
namespace {

using I = Input::Kind;
using O = Output::Kind;

const std::string mcpi = MCPI_PROGRAM;
const std::string vectors = MCPI_VECTORS_PROGRAM;

// mcpi with the arguments; with `ignoring_sigpipe`, started by a shell that ignores SIGPIPE, as
// a parent that does passes on to its children.
Result run_mcpi(const std::vector<std::string>& arguments, const Output& output = {O::pipe, ""},
                Signal send = {}, bool ignoring_sigpipe = false) {
  std::vector<std::string> argv;
  if (ignoring_sigpipe) argv = {"/bin/sh", "-c", "trap '' PIPE; exec \"$@\"", "sh"};
  const std::vector<std::string> program = test::program_command(mcpi);
  argv.insert(argv.end(), program.begin(), program.end());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Standard input is held open: a run that read it would wait until the bound.
  return run(argv, {I::held_open, ""}, output, std::chrono::seconds(60), send);
}

using test::lines_of;

// mcpi-vectors' answers, one per request.
std::vector<std::string> vectors_answers(const std::vector<std::string>& requests) {
  std::string input;
  for (const std::string& request : requests)
    input += request + "\n";
  const Result r = run(test::program_command(vectors), {I::bytes, input}, {O::pipe, ""},
                       std::chrono::seconds(120));
  EXPECT_TRUE(r.exit.exited && r.exit.status == 0) << r.error_output;
  return lines_of(r.output);
}

// The hits and the estimate's text that mcpi-vectors gives for "estimate SEED N":
// HITS REAL "PI=  d.ddddddddddd".
struct Estimate {
  std::string hits;
  std::string text;
};

Estimate estimate_of(const std::string& answer) {
  const std::size_t space = answer.find(' ');
  const std::size_t label = answer.find("\"PI=  ");
  if (space == std::string::npos || label == std::string::npos || answer.back() != '"')
    return {"bad answer", answer};
  return {answer.substr(0, space), answer.substr(label + 6, answer.size() - label - 7)};
}

// A JSON value parsed by the grammar of RFC 8259; an object's members by name, each value as
// its text (a string without its quotes and escapes). Anything else in the text is a failure.
class Json {
 public:
  static std::optional<std::map<std::string, std::string>> object(const std::string& text) {
    Json json(text);
    std::map<std::string, std::string> members;
    json.blank();
    if (!json.eat('{')) return std::nullopt;
    json.blank();
    if (!json.eat('}')) {
      do {
        json.blank();
        std::string name;
        if (!json.string(name)) return std::nullopt;
        json.blank();
        if (!json.eat(':')) return std::nullopt;
        json.blank();
        std::string value;
        if (!json.scalar(value) || members.count(name) != 0) return std::nullopt;
        members[name] = value;
        json.blank();
      } while (json.eat(','));
      if (!json.eat('}')) return std::nullopt;
    }
    json.blank();
    if (json.at_ != text.size()) return std::nullopt;
    return members;
  }

 private:
  explicit Json(const std::string& text) : text_(text) {}
  bool eat(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  void blank() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr)
      ++at_;
  }
  bool string(std::string& value) {
    if (!eat('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (at_ == text_.size() || std::strchr("\"\\/bfnrt", text_[at_]) == nullptr) return false;
        value.push_back(text_[at_++]);
      } else {
        value.push_back(c);
      }
    }
    return eat('"');
  }
  bool number(std::string& value) {
    const std::size_t start = at_;
    eat('-');
    if (eat('0')) {
      if (digit()) return false;
    } else if (!digit()) {
      return false;
    }
    while (digit())
      ++at_;
    if (eat('.')) {
      if (!digit()) return false;
      while (digit())
        ++at_;
    }
    if (eat('e') || eat('E')) {
      if (!eat('+')) eat('-');
      if (!digit()) return false;
      while (digit())
        ++at_;
    }
    value = text_.substr(start, at_ - start);
    return true;
  }
  bool scalar(std::string& value) {
    if (at_ < text_.size() && text_[at_] == '"') return string(value);
    for (const char* word : {"true", "false", "null"}) {
      if (text_.compare(at_, std::strlen(word), word) == 0) {
        at_ += std::strlen(word);
        value = word;
        return true;
      }
    }
    return number(value);
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

// The standard error 4 sqrt(p (1 - p) / N), p = hits / N, and the 95 % interval 4p -+ 1.96
// standard errors within [0, 4], each rounded to 11 decimals, from an exact model in rational
// arithmetic.
struct Spread {
  std::string error, low, high;
};

struct SeededRun {
  std::string seed_option;  // --seed=S or --clock=HH:MM:SS.hh
  std::string seed;         // S, or the clock as "H M S CS" for mcpi-vectors
  std::string n;
  Spread spread;
  std::string estimate = {};  // the estimate where the source gives it
};

TEST(McpiScript, EachFormatIsTheEstimateOfMcpiVectorsByteForByte) {
  const SeededRun runs[] = {
      {"--seed=1",
       "1",
       "1000000",
       {"0.00164176656", "3.13897413754", "3.14540986246"},
       "3.14219200000"},
      {"--seed=0", "0", "10", {"0.50596442563", "2.20830972577", "4.00000000000"}, "3.20000000000"},
      {"--seed=2796574515",
       "2796574515",
       "1",
       {"0.00000000000", "4.00000000000", "4.00000000000"},
       "4.00000000000"},
      {"--seed=0", "0", "1", {"0.00000000000", "0.00000000000", "0.00000000000"}, "0.00000000000"},
      {"--seed=305419896",
       "305419896",
       "3",
       {"1.08866210790", "0.00000000000", "3.46711106482"},
       "1.33333333330"},
      {"--seed=4294967295",
       "4294967295",
       "2147483647",
       {"0.00003543699", "3.14152292649", "3.14166183948"}},
      {"--clock=12:34:56.78",
       "12 34 56 78",
       "65536",
       {"0.00639259415", "3.13718975376", "3.16224872281"}},
      // Next to a halfway point of the last decimal (ci95_high, ci95_low).
      {"--seed=568503230",
       "568503230",
       "2849",
       {"0.03031005109", "3.11644347572", "3.23525887598"}},
      {"--seed=410165483",
       "410165483",
       "1057",
       {"0.04961036061", "3.08535593541", "3.27982854898"}},
  };
  for (const SeededRun& c : runs) {
    SCOPED_TRACE(c.seed_option + " N=" + c.n);
    const bool clock = c.seed_option.starts_with("--clock=");
    const std::string seed = clock ? vectors_answers({"seed_from_clock " + c.seed}).at(0) : c.seed;
    const Estimate e = estimate_of(vectors_answers({"estimate " + seed + " " + c.n}).at(0));
    if (!c.estimate.empty()) {
      EXPECT_EQ(e.text, c.estimate);
    }
    const Spread& s = c.spread;
    const std::string clock_text = clock ? c.seed_option.substr(8) : "";

    const Result text = run_mcpi({"-n", c.n, c.seed_option});
    EXPECT_EQ(text.exit.status, 0);
    EXPECT_EQ(text.output, e.text + "\n");
    EXPECT_EQ(run_mcpi({"--points=" + c.n, c.seed_option, "--format=text"}).output, text.output);

    const Result json = run_mcpi({"--points=" + c.n, c.seed_option, "--format=json"});
    EXPECT_EQ(json.exit.status, 0);
    EXPECT_EQ(json.output, "{\"seed\":" + seed + ",\"clock\":" +
                               (clock ? "\"" + clock_text + "\"" : std::string("null")) +
                               ",\"points\":" + c.n + ",\"hits\":" + e.hits +
                               ",\"estimate\":" + e.text + ",\"standard_error\":" + s.error +
                               ",\"ci95_low\":" + s.low + ",\"ci95_high\":" + s.high + "}\n");
    const auto members = Json::object(json.output);
    ASSERT_TRUE(members) << json.output;
    EXPECT_EQ(members->at("estimate"), e.text);

    const Result csv = run_mcpi({c.seed_option, "--format=csv", "--points", c.n});
    EXPECT_EQ(csv.exit.status, 0);
    EXPECT_EQ(csv.output, "seed,clock,points,hits,estimate,standard_error,ci95_low,ci95_high\n" +
                              seed + "," + clock_text + "," + c.n + "," + e.hits + "," + e.text +
                              "," + s.error + "," + s.low + "," + s.high + "\n");
    EXPECT_EQ(text.error_output + json.error_output + csv.error_output, "");
  }
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A CSV line's cells; none of mcpi's cells is quoted.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells(1);
  for (const char c : line) {
    if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back().push_back(c);
    }
  }
  return cells;
}

// Seeded from the time of day, every record of JSON and CSV gives the seed and the clock it was
// made from; --clock with that clock repeats the output byte for byte, and --seed with that seed
// repeats it with the clock left empty.
TEST(McpiScript, EveryRecordOfTheClocksSeedRepeatsFromItsSeedAndClock) {
  const std::vector<std::string> runs[] = {
      {"-n", "1000", "--format=json"},
      {"-n", "1000", "--format=csv"},
      {"-n", "100000", "--series=20", "--format=json"},
      {"-n", "100000", "--series=20", "--format=csv"},
  };
  for (const std::vector<std::string>& arguments : runs) {
    const bool json = arguments.back() == "--format=json";
    SCOPED_TRACE(arguments[1] + " " + arguments[arguments.size() - 2]);
    const Result r = run_mcpi(arguments);
    ASSERT_EQ(r.exit.status, 0);
    std::vector<std::string> lines = lines_of(r.output);
    ASSERT_GE(lines.size(), json ? 1u : 2u);
    std::vector<std::string> header;
    if (!json) {
      header = cells_of(lines.front());
      lines.erase(lines.begin());
    }
    // Each record's seed and clock, by name.
    std::string seed, clock;
    for (const std::string& line : lines) {
      std::map<std::string, std::string> members;
      if (json) {
        const auto object = Json::object(line);
        ASSERT_TRUE(object) << line;
        members = *object;
      } else {
        const std::vector<std::string> cells = cells_of(line);
        ASSERT_EQ(cells.size(), header.size()) << line;
        for (std::size_t i = 0; i < cells.size(); ++i)
          members[header[i]] = cells[i];
      }
      if (seed.empty()) {
        seed = members["seed"];
        clock = members["clock"];
      }
      EXPECT_EQ(members["seed"], seed) << line;
      EXPECT_EQ(members["clock"], clock) << line;
    }
    ASSERT_EQ(clock.size(), 11u) << clock;
    const std::string h_m_s_cs = clock.substr(0, 2) + " " + clock.substr(3, 2) + " " +
                                 clock.substr(6, 2) + " " + clock.substr(9, 2);
    EXPECT_EQ(vectors_answers({"seed_from_clock " + h_m_s_cs}).at(0), seed);

    std::vector<std::string> again = arguments;
    again.push_back("--clock=" + clock);
    EXPECT_EQ(run_mcpi(again).output, r.output);
    again.back() = "--seed=" + seed;
    EXPECT_EQ(run_mcpi(again).output, json ? replaced(r.output, "\"" + clock + "\"", "null")
                                           : replaced(r.output, clock, ""));
  }
}

struct Series {
  std::string seed;
  std::string n;
  std::string k;
  std::string format;
};

TEST(McpiScript, TheSeriesIsMcpiVectorsHitsAtEveryN) {
  const Series cases[] = {
      {"1", "1000000", "50", "text"},
      {"0", "7", "10000", "json"},
      {"4294967295", "2147483647", "300", "csv"},
      {"305419896", "100000", "1", "text"},
  };
  for (const Series& c : cases) {
    SCOPED_TRACE("seed " + c.seed + " N=" + c.n + " K=" + c.k + " " + c.format);
    const Result r =
        run_mcpi({"-n", c.n, "--series=" + c.k, "--seed=" + c.seed, "--format=" + c.format});
    EXPECT_EQ(r.exit.status, 0);
    EXPECT_EQ(r.error_output, "");
    std::vector<std::string> rows = lines_of(r.output);
    if (c.format == "csv") {
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.front(), "n,hits,estimate,seed,clock");
      rows.erase(rows.begin());
    }
    // The n of each row, as the row gives it.
    std::vector<long long> ns;
    for (const std::string& row : rows) {
      if (c.format == "json") {
        const auto members = Json::object(row);
        ASSERT_TRUE(members) << row;
        ns.push_back(std::stoll(members->at("n")));
      } else {
        ns.push_back(std::stoll(row));
      }
    }
    ASSERT_EQ(ns.size(), std::min(std::stoull(c.n), std::stoull(c.k)));
    EXPECT_EQ(ns.front(), ns.size() == 1 ? std::stoll(c.n) : 1);
    EXPECT_EQ(ns.back(), std::stoll(c.n));
    std::vector<std::string> requests;
    for (std::size_t i = 0; i < ns.size(); ++i) {
      if (i > 0) {
        EXPECT_GT(ns[i], ns[i - 1]);
      }
      requests.push_back("estimate " + c.seed + " " + std::to_string(ns[i]));
    }
    const std::vector<std::string> answers = vectors_answers(requests);
    ASSERT_EQ(answers.size(), ns.size());
    for (std::size_t i = 0; i < ns.size(); ++i) {
      const Estimate e = estimate_of(answers[i]);
      const std::string n = std::to_string(ns[i]);
      const std::string expected =
          c.format == "text"  ? n + " " + e.text
          : c.format == "csv" ? n + "," + e.hits + "," + e.text + "," + c.seed + ","
                              : "{\"n\":" + n + ",\"hits\":" + e.hits + ",\"estimate\":" + e.text +
                                    ",\"seed\":" + c.seed + ",\"clock\":null}";
      EXPECT_EQ(rows[i], expected);
    }
  }
}

const std::vector<std::string> one_line = {"-n", "1000"};
const std::vector<std::string> many_lines = {"-n", "2147483647", "--series=10000", "--format=json"};

// A write that fails is status 1 with the system's reason; nothing reported as a success
// whose bytes did not all go out. A closed pipe is such a failure where SIGPIPE is ignored.
TEST(McpiScript, AFailedWriteIsStatusOneWithTheReason) {
  const struct {
    const char* name;
    Output output;
    int error;
    bool ignoring_sigpipe;
  } outputs[] = {
      {"full device", {O::path, "/dev/full"}, ENOSPC, false},
      {"closed pipe, SIGPIPE ignored", {O::broken_pipe, ""}, EPIPE, true},
      {"closed output", {O::closed, ""}, EBADF, false},
  };
  for (const auto& o : outputs) {
    for (const std::vector<std::string>& arguments : {one_line, many_lines}) {
      SCOPED_TRACE(std::string(o.name) + " " + arguments.back());
      const Result r = run_mcpi(arguments, o.output, {}, o.ignoring_sigpipe);
      ASSERT_TRUE(r.exit.exited) << "signal " << r.exit.signal;
      EXPECT_EQ(r.exit.status, 1);
      EXPECT_EQ(r.error_output, "mcpi: write error: " + std::string(std::strerror(o.error)) + "\n");
    }
  }
}

// A pipe whose reader has gone ends the run by SIGPIPE, with nothing on standard error, as it
// ends the system's own tools: `mcpi -n N --series=K | head -1` is silent.
TEST(McpiScript, AClosedPipeEndsTheRunBySigpipeSilently) {
  for (const std::vector<std::string>& arguments : {one_line, many_lines}) {
    SCOPED_TRACE(arguments.back());
    const Result r = run_mcpi(arguments, {O::broken_pipe, ""});
    EXPECT_FALSE(r.exit.exited) << "status " << r.exit.status;
    EXPECT_EQ(r.exit.signal, SIGPIPE);
    EXPECT_EQ(r.error_output, "");
  }
}

// Stuck on a full pipe, the run ends by the signal, as a shell loop expects.
TEST(McpiScript, InterruptAndTerminationEndTheRunByTheSignal) {
  for (const int number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(number);
    const Result r = run_mcpi({"-n", "2147483647", "--series=10000"}, {O::full_pipe, ""},
                              {number, std::chrono::milliseconds(300), ""});
    ASSERT_FALSE(r.exit.timed_out);
    EXPECT_FALSE(r.exit.exited) << "status " << r.exit.status;
    EXPECT_EQ(r.exit.signal, number);
  }
}

TEST(McpiScript, ABadCommandLineIsStatusTwoAndWritesNothing) {
  const struct {
    std::vector<std::string> arguments;
    std::string complaint;
  } cases[] = {
      {{"-n", "1e6"}, "invalid number of points '1e6'; N is a whole number from 1 to 2147483647"},
      {{"-n", "0", "--format=json"},
       "invalid number of points '0'; N is a whole number from 1 to 2147483647"},
      {{"--format=json"}, "option '--format' requires --points"},
      {{"-n", "5", "--series=10001"},
       "invalid series '10001'; K is a whole number from 1 to 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.complaint);
    const Result r = run_mcpi(c.arguments);
    ASSERT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.error_output,
              "mcpi: " + c.complaint + "\nTry 'mcpi --help' for more information.\n");
  }
}

}  // namespace
}  // namespace mcpi::e2e
