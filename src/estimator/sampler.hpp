// The fast sampler: the hit count and final seed of the plain loop, computed with the exact
// integer classifier, vector lanes and all cores.
//
// The result equals count_hits_plain for every seed and every n; it does not depend on the
// thread count, the chunking or the vector width.
#pragma once

#include <cstdint>

#include "estimator/sampling_loop.hpp"

namespace mcpi {

enum class SamplerKernel : std::uint8_t { automatic, scalar, simd };

struct SamplerOptions {
  unsigned threads = 0;  // 0: std::thread::hardware_concurrency()
  SamplerKernel kernel = SamplerKernel::automatic;
};

/*----------------------------------------------------------------------------
| The hits among n points drawn from rand_seed = seed, and the rand_seed the
| plain loop leaves behind; n < 1 draws nothing. Runs on one thread for small
| n, otherwise splits the points into chunks taken by options.threads
| workers.
*----------------------------------------------------------------------------*/
HitCount count_hits(std::uint32_t seed, std::int32_t n, const SamplerOptions& options = {});

}  // namespace mcpi
