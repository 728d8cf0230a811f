// mcpi: the estimator on this operating system. Reads no command line, no environment of its
// own and no files: only standard input and the clock.
#include "estimator/estimator.hpp"
#include "platform/posix_platform.hpp"

namespace {
mcpi::PosixPlatform platform;
mcpi::Runtime runtime{platform};
mcpi::EstimatorVariables variables;
}  // namespace

int main() {
  mcpi::run_estimator(runtime, variables);
}
