// Counting kernels of the sampler: how many of `points` consecutive points lie inside or on the
// circle, the first point drawn from x-seed first_x_seed (the seed its x comes from) and each
// following point two generator steps later. Both kernels give the same count for every input.
#pragma once

#include <cstdint>

namespace mcpi {

// One point at a time with the exact integer classifier.
std::uint32_t count_inside_scalar(std::uint32_t first_x_seed, std::uint32_t points);

// Vector lanes on consecutive points; the best instruction set of this machine, chosen at
// run time among those compiled in.
std::uint32_t count_inside_simd(std::uint32_t first_x_seed, std::uint32_t points);

}  // namespace mcpi
