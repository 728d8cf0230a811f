// The built mcpi.exe, run as a Windows user runs it with redirected handles: its input from a
// pipe, a file or no handle, its output to a pipe, a file, NUL, no handle, a pipe whose reader
// has gone, or a full device. The rows of "How mcpi ends" that Windows can produce. A report
// that standard output refuses reaches standard error.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "program_output.hpp"
#include "support/expected_prompt.hpp"
#include "support/po_catalogue.hpp"
#include "win32_child.hpp"

namespace {

using mcpi::test::ChildInput;
using mcpi::test::ChildOptions;
using mcpi::test::ChildOutput;
using mcpi::test::ChildResult;

using mcpi::test::prompt_cp866;
// Stands for any result line "PI=  d.ddddddddddd" CR LF with an estimate from 0 to 4.
const std::string result_line = "<result line>";

using mcpi::test::at_division;
using mcpi::test::at_input;
using mcpi::test::at_output_close;
using mcpi::test::at_prompt;
using mcpi::test::is_result_line;
using mcpi::test::report;

ChildResult run_mcpi(ChildOptions options) {
  ChildResult result = mcpi::test::run_child(MCPI_PROGRAM, {}, options);
  EXPECT_FALSE(result.timed_out);
  return result;
}

struct Ending {
  const char* name;
  ChildInput input;
  std::string bytes;
  ChildOutput output;
  std::uint32_t status;
  std::string after_prompt;    // result_line, or the exact bytes; "-" when output is not seen
  std::string error_output{};  // what standard error receives
};

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
  return out << ending.name;
}

class HowMcpiEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(HowMcpiEnds, WithItsStatusAndItsBytes) {
  const Ending& e = GetParam();
  ChildOptions options;
  options.input = e.input;
  options.input_bytes = e.bytes;
  options.output = e.output;
  const ChildResult result = run_mcpi(options);
  EXPECT_EQ(result.status, e.status);
  EXPECT_EQ(result.error, e.error_output);
  if (e.after_prompt == "-") return;
  ASSERT_EQ(result.output.substr(0, prompt_cp866.size()), prompt_cp866);
  const std::string rest = result.output.substr(prompt_cp866.size());
  if (e.after_prompt == result_line) {
    EXPECT_TRUE(is_result_line(rest)) << rest;
  } else {
    EXPECT_EQ(rest, e.after_prompt);
  }
}

const std::string ten_megabytes(10'000'000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Rows, HowMcpiEnds,
    ::testing::Values(
        Ending{"number_piped", ChildInput::pipe, "1000\r\n\r\n", ChildOutput::pipe, 0, result_line},
        Ending{"number_to_a_file", ChildInput::pipe, "1000\r\n", ChildOutput::file, 0, result_line},
        Ending{"number_from_a_file", ChildInput::file, "1000\r\n", ChildOutput::file, 0,
               result_line},
        Ending{"negative", ChildInput::pipe, "-5\r\n", ChildOutput::pipe, 0,
               "PI=  0.00000000000\r\n"},
        Ending{"lf_line_ends", ChildInput::pipe, "250\n\n", ChildOutput::pipe, 0, result_line},
        Ending{"nul_bytes", ChildInput::pipe, std::string("\0 12\0\r\n", 7), ChildOutput::pipe, 0,
               result_line},
        Ending{"long_line", ChildInput::pipe, "7 " + ten_megabytes, ChildOutput::pipe, 0,
               result_line},
        Ending{"letters", ChildInput::pipe, "abc\r\n", ChildOutput::pipe, 106,
               report(106, at_input)},
        Ending{"fraction", ChildInput::pipe, "1.5\r\n", ChildOutput::pipe, 106,
               report(106, at_input)},
        Ending{"too_large", ChildInput::pipe, "2147483648\r\n", ChildOutput::file, 106,
               report(106, at_input)},
        Ending{"long_number", ChildInput::pipe, std::string(10'000'000, '1'), ChildOutput::pipe,
               106, report(106, at_input)},
        Ending{"zero", ChildInput::pipe, "0\r\n", ChildOutput::pipe, 200, report(200, at_division)},
        Ending{"empty_input", ChildInput::pipe, "", ChildOutput::file, 200,
               report(200, at_division)},
        Ending{"ctrl_z", ChildInput::file,
               "\x1A"
               "5\r\n",
               ChildOutput::pipe, 200, report(200, at_division)},
        // ERROR_INVALID_HANDLE: standard input or output absent. Absent output is no device, so
        // its bytes wait in the buffer until the end, and the report goes to standard error.
        Ending{"no_input", ChildInput::none, "", ChildOutput::pipe, 6, report(6, at_input)},
        Ending{"no_output", ChildInput::pipe, "5\r\n", ChildOutput::none, 6, "-",
               report(6, at_output_close)},
        Ending{"nul_output", ChildInput::pipe, "5\r\n", ChildOutput::null_device, 0, "-"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// ERROR_NO_DATA (232) on Windows; wine reports ERROR_PIPE_NOT_CONNECTED (233). The pipe refuses
// the report too, which goes to standard error.
TEST(Mcpi, PipeWhoseReaderHasGoneEndsWithTheSystemsNumber) {
  ChildOptions options;
  options.input_bytes = "5\r\n";
  options.output = ChildOutput::broken_pipe;
  const ChildResult result = run_mcpi(options);
  EXPECT_TRUE(result.status == 232 || result.status == 233) << result.status;
  EXPECT_EQ(result.error, report(static_cast<int>(result.status), at_output_close));
}

// A full device: ERROR_DISK_FULL (112). Wine opens the build machine's /dev/full by this name.
TEST(Mcpi, FullDeviceEndsWithDiskFull) {
  const std::string full = "Z:\\dev\\full";
  if (!mcpi::test::can_open_for_writing(full)) GTEST_SKIP() << "no " << full;
  ChildOptions options;
  options.input_bytes = "5\r\n";
  options.output = ChildOutput::named;
  options.output_name = full;
  const ChildResult result = run_mcpi(options);
  EXPECT_EQ(result.status, 112u);
  EXPECT_EQ(result.error, report(112, at_prompt));
}

// The answers and refusals of a command line that is no run, to a pipe and to a full device,
// with lines ending in CR LF as Windows text does. The help points to the guide that the ZIP
// package holds beside the program, since Windows has no manual pages.
TEST(Mcpi, CommandLineMessagesReachAPipeOrGiveTheirFailure) {
  ChildOptions options;
  const ChildResult help = mcpi::test::run_child(MCPI_PROGRAM, {"--help"}, options);
  EXPECT_EQ(help.status, 0u);
  const std::string guide =
      "\r\n\r\nThe guide: README.txt, beside mcpi.exe in its ZIP package.\r\n";
  ASSERT_GE(help.output.size(), guide.size()) << help.output;
  EXPECT_EQ(help.output.substr(help.output.size() - guide.size()), guide);
  EXPECT_EQ(help.output.find("man mcpi"), std::string::npos);

  const ChildResult refused = mcpi::test::run_child(MCPI_PROGRAM, {"--bogus"}, options);
  EXPECT_EQ(refused.status, 2u);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.error,
            "mcpi: unrecognized option '--bogus'\r\nTry 'mcpi --help' for more information.\r\n");

  const std::string full = "Z:\\dev\\full";
  if (!mcpi::test::can_open_for_writing(full)) GTEST_SKIP() << "no " << full;
  options.output = ChildOutput::named;
  options.output_name = full;
  const ChildResult failed = mcpi::test::run_child(MCPI_PROGRAM, {"--version"}, options);
  EXPECT_EQ(failed.status, 1u);
  EXPECT_EQ(failed.error, "mcpi: standard output: No space left on device\r\n");
}

// Without a console, a message to a pipe is in the OEM code page, the one a console starts with,
// not in the ANSI code page: a letter whose two forms differ shows which. The argument reaches the
// program through the ANSI command line.
TEST(Mcpi, WithoutAConsoleMessagesAreInTheOemCodePage) {
  struct Form {
    unsigned code_page;
    const wchar_t* letter;
    const char* oem;  // the letter in that OEM code page
  };
  const UINT oem = GetOEMCP();
  const Form* form = nullptr;
  for (const Form& f :
       {Form{437, L"\u00E9", "\x82"}, Form{850, L"\u00E9", "\x82"}, Form{866, L"\u0436", "\xA6"}})
    if (f.code_page == oem) form = &f;
  if (form == nullptr) GTEST_SKIP() << "no letter known for OEM code page " << oem;
  char ansi[8] = {};
  BOOL lossy = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, 0, form->letter, 1, ansi, sizeof ansi, nullptr, &lossy);
  if (length <= 0 || lossy) GTEST_SKIP() << "the ANSI code page lacks the letter";
  if (std::string(ansi, length) == form->oem) GTEST_SKIP() << "both code pages agree on it";

  ChildOptions options;
  options.no_console = true;
  const ChildResult refused =
      mcpi::test::run_child(MCPI_PROGRAM, {"--" + std::string(ansi, length)}, options);
  EXPECT_EQ(refused.status, 2u);
  EXPECT_EQ(refused.error, std::string("mcpi: unrecognized option '--") + form->oem +
                               "'\r\nTry 'mcpi --help' for more information.\r\n");
}

TEST(Mcpi, LargestNLiesNearPi) {
  ChildOptions options;
  options.input_bytes = "2147483647\r\n\r\n";
  const ChildResult result = run_mcpi(options);
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.output.substr(prompt_cp866.size(), 9), "PI=  3.14");
}

}  // namespace

namespace {

// `text` (UTF-8) in the code page `code_page`, or a note that not all of it converts.
std::string in_code_page(const std::string& text, UINT code_page) {
  const int length = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  const int wide_length = static_cast<int>(wide.size());
  BOOL defaulted = FALSE;
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(
                        code_page, 0, wide.data(), wide_length, nullptr, 0, nullptr, &defaulted)),
                    '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), wide_length, bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, &defaulted);
  return defaulted ? "<not all of it converts>" : bytes;
}

std::string with_line_ends(const std::string& text, const std::string& from,
                           const std::string& to) {
  std::string changed;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, from.size(), from) == 0) {
      changed += to;
      at += from.size();
    } else {
      changed.push_back(text[at++]);
    }
  }
  return changed;
}

// The help and a refusal of mcpi.exe, each on a pipe, the refusal after a line end.
std::string answers() {
  const ChildResult help = mcpi::test::run_child(MCPI_PROGRAM, {"--help"}, {});
  const ChildResult refused = mcpi::test::run_child(MCPI_PROGRAM, {"--bad"}, {});
  EXPECT_EQ(help.status, 0u);
  EXPECT_EQ(refused.status, 2u);
  return help.output + "\r\n" + refused.error;
}

}  // namespace

// In Russian on a Russian Windows, in English on an English one. The emulator takes the
// interface language from the locale it starts under, for the whole tree of processes, so ctest
// runs this once under each (MCPI_INTERFACE_LANGUAGE), English first, which leaves its answers in
// MCPI_ENGLISH_ANSWERS. To a pipe without a console a message goes in the system's OEM code
// page, 866 on a Russian Windows; the Russian expected is the catalogue's (po/ru.po) in the
// English answers' place, converted here.
TEST(Mcpi, CommandLineMessagesFollowTheInterfaceLanguage) {
  const char* const language = std::getenv("MCPI_INTERFACE_LANGUAGE");
  if (language == nullptr) GTEST_SKIP() << "ctest runs this under each interface language";
  const std::string answered = answers();
  if (std::string_view(language) == "en") {
    ASSERT_TRUE(answered.starts_with("Usage: mcpi")) << answered;
    ASSERT_NE(answered.find("\r\nmcpi: unrecognized option '--bad'\r\n"), std::string::npos);
    std::ofstream(MCPI_ENGLISH_ANSWERS, std::ios::binary) << answered;
    return;
  }
  std::ifstream file(MCPI_ENGLISH_ANSWERS, std::ios::binary);
  const std::string english{std::istreambuf_iterator<char>(file), {}};
  ASSERT_TRUE(english.starts_with("Usage: mcpi")) << "the English run left no answers";
  const std::vector<mcpi::test::Translation> russian = mcpi::test::read_po(MCPI_RUSSIAN_PO);
  ASSERT_FALSE(russian.empty());
  const std::string translated =
      mcpi::test::translated(with_line_ends(english, "\r\n", "\n"), russian, "--bad");
  EXPECT_EQ(answered, with_line_ends(in_code_page(translated, 866), "\n", "\r\n"));
}
