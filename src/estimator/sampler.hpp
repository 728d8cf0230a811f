// The sampler: the hit count and final seed of the plain loop, read off the generator's cycle.
//
// The result equals count_hits_plain for every seed and every n, and every query costs at most
// block_points points of the exact kernel, whatever n.
#pragma once

#include <cstdint>

#include "estimator/sampling_loop.hpp"

namespace mcpi {

/*----------------------------------------------------------------------------
| The hits among n points drawn from rand_seed = seed, and the rand_seed the
| plain loop leaves behind; n < 1 draws nothing.
|
| The x-seeds of the run sit at positions pos(seed) + 1, + 3, ..., + 2n - 1:
| indices begin .. begin + n - 1 of one parity class (prefix_table.hpp), with
| at most one wrap past the class's last index since n < 2^31. The hits are
| the inside count below the end minus the one below the beginning (plus the
| class's total after a wrap). A count below an index takes the table's entry
| at the nearer block edge and counts the points between directly. A run of at
| most block_points points is counted directly.
*----------------------------------------------------------------------------*/
HitCount count_hits(std::uint32_t seed, std::int32_t n);

}  // namespace mcpi
