// FailureLog: for a loop over many generated cases, one line per failure (inputs => observed,
// expected), the first ten listed, and one failure in total at the end if there was any.
#pragma once

#include <gtest/gtest.h>

namespace mcpi::test {

class FailureLog {
 public:
  FailureLog() = default;
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;
  ~FailureLog() { EXPECT_EQ(count_, 0u) << "failures in total"; }

  // Records a failure when ok is false; make_line() gives its line.
  template <class MakeLine>
  bool check(bool ok, MakeLine make_line) {
    if (ok) return true;
    if (++count_ <= 10) ADD_FAILURE() << make_line();
    return false;
  }

 private:
  unsigned count_ = 0;
};

}  // namespace mcpi::test
