// mcpi: the estimator on this operating system. Reads no command line, no environment of its
// own and no files: only standard input and the clock.
#include "estimator/estimator.hpp"
#ifdef _WIN32
#include "platform/win32_platform.hpp"
#else
#include "platform/posix_platform.hpp"
#endif

namespace {
#ifdef _WIN32
mcpi::Win32Platform platform;
#else
mcpi::PosixPlatform platform;
#endif
mcpi::Runtime runtime{platform};
mcpi::EstimatorVariables variables;
}  // namespace

int main() {
  mcpi::run_estimator(runtime, variables);
}
