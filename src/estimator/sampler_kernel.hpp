// The counting kernel: how many of `points` consecutive points of a run lie inside or on the
// circle, the first point drawn from x-seed first_x_seed (the seed its x comes from) and each
// following point two generator steps later. Plain integer code, decided by point_inside_exact.
#pragma once

#include <cstdint>

namespace mcpi {

std::uint32_t count_inside(std::uint32_t first_x_seed, std::uint32_t points);

}  // namespace mcpi
