// Fuzz target: the fast sampler against the plain loop on arbitrary (seed, N) with N below 10^5,
// for a thread count of 1 to 8 and every kernel: hits and final_seed must be equal, and an
// uninterrupted count never reports an interruption.
//
// Input layout: seed (32 bits), N (32 bits: the low ones mod 10^5 + 16, shifted right by the top
// three so that most runs are short, minus 16 so that a few N < 1 occur), thread count (1 + byte
// mod 8).
#include <cstddef>
#include <cstdint>

#include "estimator/sampler.hpp"
#include "estimator/sampling_loop.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcpi::fuzz::FuzzInput in(data, size);
  const std::uint32_t seed = in.u32();
  const std::uint32_t n_field = in.u32();
  const auto n = static_cast<std::int32_t>(n_field % 100016u >> (n_field >> 29)) - 16;
  const unsigned threads = 1u + in.byte() % 8u;

  const mcpi::HitCount plain = mcpi::count_hits_plain(seed, n);
  for (const mcpi::SamplerKernel kernel :
       {mcpi::SamplerKernel::scalar, mcpi::SamplerKernel::simd, mcpi::SamplerKernel::automatic}) {
    const mcpi::HitCount fast = mcpi::count_hits(seed, n, {.threads = threads, .kernel = kernel});
    mcpi::fuzz::check(!fast.interrupted, "no interruption without a break source");
    mcpi::fuzz::check(fast.hits == plain.hits, "hits equal the plain loop's");
    mcpi::fuzz::check(fast.final_seed == plain.final_seed, "final_seed equals the plain loop's");
  }
  return 0;
}
