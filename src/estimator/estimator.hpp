// The estimator program: asks for the number of points N, samples N points of the square
// [0, 2) x [0, 2), counts those inside or on the unit circle around (1, 1), and prints
// 4 x hits / N after "PI=", right-aligned in 15 columns with 11 decimals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "real/real6.hpp"
#include "runtime/runtime.hpp"

namespace mcpi {

// The program's variables; run_estimator zeroes them first. The sampler delivers the hit count
// and the generator's final state whole, and the coordinates of a point are not kept: it is
// decided from its seed alone.
struct EstimatorVariables {
  std::int32_t n;           // the number of points typed by the user
  std::int32_t hits;        // points inside or on the circle
  Real6 estimate;           // 4 x hits / n
  std::uint32_t rand_seed;  // the generator's state
};

// "Введите количество точек N=" in code page 866; no line end.
inline constexpr std::array<std::uint8_t, 27> estimator_prompt = {
    0x82, 0xA2, 0xA5, 0xA4, 0xA8, 0xE2, 0xA5, 0x20, 0xAA, 0xAE, 0xAB, 0xA8, 0xE7, 0xA5,
    0xE1, 0xE2, 0xA2, 0xAE, 0x20, 0xE2, 0xAE, 0xE7, 0xA5, 0xAA, 0x20, 0x4E, 0x3D};
inline constexpr std::int16_t estimate_width = 15;
inline constexpr std::int16_t estimate_decimals = 11;

// Sets rand_seed from the platform's time of day. The clock read cannot fail.
void seed_from_clock(Runtime& runtime, std::uint32_t& rand_seed);

// The program's statements on the standard streams, in the order it runs them. Each leaves a
// failure in io_result; the program follows each with check_io at its own location.
// The prompt, handed on at once on a terminal.
void prompt_statement(Runtime& runtime);
// N: read_int32, then the rest of its line is discarded.
std::int32_t input_statement(Runtime& runtime);
// "PI=" and the estimate in estimate_width columns with estimate_decimals decimals, CR LF.
void result_statement(Runtime& runtime, Real6 estimate);
// One more line, read and discarded.
void final_statement(Runtime& runtime);

// 4 x hits / n. The product is formed as hits x 4.0 in Real6, which is exact and gives the
// bytes of the 32-bit product 4 x hits wherever that fits, and stays right where it would not.
Real6 estimate_pi(Runtime& runtime, std::int32_t hits, std::int32_t n);
// The same quotient where neither step can fail, which the caller must ensure (asserted):
// 0 <= hits <= n and n >= 1.
Real6 estimate_of(std::int32_t hits, std::int32_t n);

// The program's entry: runs start-up, the dialogue and the estimate, and ends the process.
// The generator starts at `given_seed` when there is one; otherwise it is seeded from the clock.
[[noreturn]] void run_estimator(Runtime& runtime, EstimatorVariables& variables,
                                std::optional<std::uint32_t> given_seed = std::nullopt);

}  // namespace mcpi
