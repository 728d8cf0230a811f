// The estimator's prompt as the tests expect it: the 27 CP866 bytes of "Введите количество
// точек N=", with no line end. Written out here, not taken from the program, so that a test
// compares the program's bytes with an independent copy.
#pragma once

#include <string>

namespace mcpi::test {

inline const std::string prompt_cp866 =
    "\x82\xA2\xA5\xA4\xA8\xE2\xA5\x20\xAA\xAE\xAB\xA8\xE7\xA5\xE1\xE2\xA2\xAE\x20\xE2\xAE\xE7\xA5"
    "\xAA\x20\x4E\x3D";

}  // namespace mcpi::test
