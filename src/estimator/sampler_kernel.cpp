// The vector kernel, compiled once per instruction set and chosen at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "estimator/sampler_kernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"
#include "estimator/random_source.hpp"
#include "estimator/sampler_kernel.hpp"

HWY_BEFORE_NAMESPACE();
namespace mcpi {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

/*----------------------------------------------------------------------------
| Lane j of stream v holds the centred x-seed dx of point v * lanes + j of
| the current group; all streams step by one jump of 2 * group seeds. The
| centred seed t - 2^31 follows the generator's own recurrence, since every
| multiplier A_k is odd and so A_k * 2^31 = 2^31 mod 2^32.
|
| Per point: the coarse test on the 16-bit high halves of dx and of
| rand_multiplier * dx, one multiply-add for both squares. Two counters per
| lane: points surely inside, and points not surely outside. Where they part
| within a group, the group is recounted one point at a time (exact minus
| surely inside) and the counters are joined again. The recount is scalar
| code, so the loop keeps its vectors in registers.
*----------------------------------------------------------------------------*/
std::uint32_t CountInside(std::uint32_t first_x_seed, std::uint32_t points) {
#if HWY_TARGET == HWY_SCALAR
  return count_inside_scalar(first_x_seed, points);
#else
  constexpr std::size_t streams = 3;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Repartition<std::int16_t, decltype(du)> dh;
  using V = hn::Vec<decltype(du)>;
  const std::size_t lanes = hn::Lanes(du);
  const std::size_t group = streams * lanes;
  if (points < group) return count_inside_scalar(first_x_seed, points);

  const JumpAhead two_steps = jump_ahead(2);
  V x[streams];
  {
    HWY_ALIGN std::uint32_t seeds[streams * HWY_MAX_BYTES / sizeof(std::uint32_t)];
    std::uint32_t seed = first_x_seed ^ centre_seed;
    for (std::size_t k = 0; k < group; ++k) {
      seeds[k] = seed;
      seed = apply(two_steps, seed);
    }
    for (std::size_t v = 0; v < streams; ++v) x[v] = hn::Load(du, seeds + v * lanes);
  }

  const JumpAhead group_step = jump_ahead(2 * std::uint64_t{group});
  const V step_multiplier = hn::Set(du, group_step.multiplier);
  const V step_increment = hn::Set(du, group_step.increment);
  const V y_multiplier = hn::Set(du, rand_multiplier);
  const auto bias = hn::Set(di, coarse_bias);
  const auto inside_limit = hn::Set(di, -coarse_margin);
  const auto outside_limit = hn::Set(di, coarse_margin - 1);
  const auto per_group = hn::Set(di, static_cast<std::int32_t>(streams));
  auto inside = hn::Zero(di);  // surely inside
  auto open = hn::Zero(di);    // not surely outside

  std::uint32_t correction = 0;
  const std::uint32_t groups = static_cast<std::uint32_t>(points / group);
  for (std::uint32_t g = 0; g < groups; ++g) {
    for (std::size_t v = 0; v < streams; ++v) {
      const V y = hn::Mul(x[v], y_multiplier);
      const auto high_halves =
          hn::OddEven(hn::BitCast(dh, y), hn::BitCast(dh, hn::ShiftRight<16>(x[v])));
      auto odd_sums = hn::Zero(di);
      const auto squares =
          hn::ReorderWidenMulAccumulate(di, high_halves, high_halves, hn::Zero(di), odd_sums);
      const auto excess = hn::Add(hn::RearrangeToOddPlusEven(squares, odd_sums), bias);
      inside = hn::Sub(inside, hn::VecFromMask(di, hn::Lt(excess, inside_limit)));
      open = hn::Add(open, hn::VecFromMask(di, hn::Gt(excess, outside_limit)));
    }
    open = hn::Add(open, per_group);
    if (HWY_UNLIKELY(!hn::AllTrue(di, hn::Eq(inside, open)))) {
      std::uint32_t t = apply(jump_ahead(2 * std::uint64_t{group} * g), first_x_seed);
      for (std::size_t k = 0; k < group; ++k, t = apply(two_steps, t)) {
        correction += static_cast<std::uint32_t>(point_inside_exact(t));
        correction -= static_cast<std::uint32_t>(coarse_surely_inside(coarse_excess(t)));
      }
      open = inside;
    }
    for (std::size_t v = 0; v < streams; ++v) {
      x[v] = hn::Add(hn::Mul(x[v], step_multiplier), step_increment);
    }
  }
  const std::uint32_t counted = hn::GetLane(hn::SumOfLanes(du, hn::BitCast(du, inside)));
  const std::uint32_t next_x_seed = hn::GetLane(x[0]) ^ centre_seed;
  return counted + correction +
         count_inside_scalar(next_x_seed, static_cast<std::uint32_t>(points % group));
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace mcpi
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace mcpi {

HWY_EXPORT(CountInside);

std::uint32_t count_inside_simd(std::uint32_t first_x_seed, std::uint32_t points) {
  return HWY_DYNAMIC_DISPATCH(CountInside)(first_x_seed, points);
}

std::uint32_t count_inside_scalar(std::uint32_t first_x_seed, std::uint32_t points) {
  const JumpAhead two_steps = jump_ahead(2);
  std::uint32_t inside = 0;
  std::uint32_t t = first_x_seed;
  for (std::uint32_t k = 0; k < points; ++k) {
    inside += static_cast<std::uint32_t>(point_inside_exact(t));
    t = apply(two_steps, t);
  }
  return inside;
}

}  // namespace mcpi
#endif
