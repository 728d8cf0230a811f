// Nanoseconds per Real6 operation over pre-made operand arrays, so nothing folds away.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "real/decimal_text.hpp"
#include "real/real_arith.hpp"

namespace {

using mcpi::Real6;

// Indices wrap with the mask operand_count - 1, so 4095 + 1 becomes 4096 & 4095 = 0; a count that
// is not a power of two would leave some operands unvisited.
constexpr std::size_t operand_count = 4096;  // a power of two

// Values in [1/4, 4) of either sign, like the sampler's coordinates and distances.
const std::vector<Real6>& operands() {
  // Filled on the first call from a fixed seed, then shared by the benchmarks that call
  // operands().
  static const std::vector<Real6> values = [] {
    std::mt19937_64 rng(0xBE7C4);
    std::vector<Real6> v(operand_count);
    for (Real6& r : v) {
      // Exponent bytes 127 to 130 each span one factor of two: 127 gives [1/4, 1/2) and 130 gives
      // [2, 4).
      const auto e = static_cast<std::uint8_t>(127 + rng() % 4);
      // Shifting a 64-bit draw right by 25 leaves 39 bits, the width of the fraction.
      r = Real6::from_fields((rng() & 1) != 0, e, rng() >> 25);
    }
    return v;
  }();
  return values;
}

// Pairs each operand with its neighbour, the last with the first; DoNotOptimize keeps the
// otherwise unused result alive.
template <class Op>
void run_binary(benchmark::State& state, Op op) {
  const std::vector<Real6>& v = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    auto r = op(v[i], v[(i + 1) & (operand_count - 1)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (operand_count - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_real_add(benchmark::State& s) {
  run_binary(s, mcpi::real_add_core);
}
void BM_real_sub(benchmark::State& s) {
  run_binary(s, mcpi::real_sub_core);
}
void BM_real_mul(benchmark::State& s) {
  run_binary(s, mcpi::real_mul_core);
}
void BM_real_mul_by_two(benchmark::State& s) {
  run_binary(s, [](Real6 a, Real6) { return mcpi::real_mul_core(a, mcpi::real_two); });
}
void BM_real_sqr(benchmark::State& s) {
  run_binary(s, [](Real6 a, Real6) { return mcpi::real_sqr_core(a); });
}
// Every operand has a nonzero exponent byte, so the divisor is never zero.
void BM_real_div(benchmark::State& s) {
  run_binary(s, mcpi::real_div_core);
}
void BM_real_cmp(benchmark::State& s) {
  run_binary(s, mcpi::real_cmp);
}
void BM_real_times_ten(benchmark::State& s) {
  // Clearing the sign bit hands real_times_ten magnitudes only, though the shared operands have
  // both signs.
  run_binary(
      s, [](Real6 a, Real6) { return mcpi::real_times_ten(Real6{a.bits & ~Real6::sign_mask}); });
}

void BM_real_from_int32(benchmark::State& state) {
  std::mt19937 rng(7);
  std::vector<std::int32_t> v(operand_count);
  // The cast keeps all 32 random bits, so negative integers are converted too.
  for (std::int32_t& n : v)
    n = static_cast<std::int32_t>(rng());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mcpi::real_from_int32(v[i]));
    i = (i + 1) & (operand_count - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_format_fixed(benchmark::State& state) {
  const std::vector<Real6>& v = operands();
  std::size_t i = 0;
  for (auto _ : state) {
    // Eleven decimals match the estimate in the program's result line.
    mcpi::FixedText t = mcpi::format_fixed(v[i], 11);
    benchmark::DoNotOptimize(t);
    i = (i + 1) & (operand_count - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_real_add);
BENCHMARK(BM_real_sub);
BENCHMARK(BM_real_mul);
BENCHMARK(BM_real_mul_by_two);
BENCHMARK(BM_real_sqr);
BENCHMARK(BM_real_div);
BENCHMARK(BM_real_cmp);
BENCHMARK(BM_real_from_int32);
BENCHMARK(BM_real_times_ten);
BENCHMARK(BM_format_fixed);

}  // namespace

BENCHMARK_MAIN();
