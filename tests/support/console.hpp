// A Runtime over a FakePlatform, started as the program starts, with helpers for the tests:
// StartedRuntime for one row of a table, Console as a GoogleTest fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime.hpp"
#include "support/fake_platform.hpp"

namespace mcpi::test {

// The unread bytes of an input stream's buffer.
inline std::string unread(const TextStream& stream) {
  return std::string(stream.buffer.begin() + stream.buffer_pos,
                     stream.buffer.begin() + stream.buffer_end);
}

// Started on construction; standard output is a terminal when `terminal`.
struct StartedRuntime {
  FakePlatform platform;
  Runtime runtime{platform};

  explicit StartedRuntime(bool terminal = false) {
    platform.output_is_device = terminal;
    start_up(runtime);
  }
};

class Console : public ::testing::Test {
 protected:
  FakePlatform platform;
  Runtime runtime{platform};

  void start(bool terminal) {
    platform.output_is_device = terminal;
    start_up(runtime);
  }
  TextStream& in() { return runtime.standard_input; }
  TextStream& out() { return runtime.standard_output; }

  void write(std::string_view text, std::int16_t width = 0) {
    write_text(runtime, out(), text, width);
  }
  std::string unread() { return test::unread(in()); }
};

}  // namespace mcpi::test
