// A Runtime over a FakePlatform, started as the program starts, with helpers for the tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/runtime.hpp"
#include "support/fake_platform.hpp"

namespace mcpi::testing {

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
  // The unread bytes of standard_input's buffer.
  std::string unread() {
    return std::string(in().buffer.data() + in().buffer_pos, in().buffer.data() + in().buffer_end);
  }
};

}  // namespace mcpi::testing
