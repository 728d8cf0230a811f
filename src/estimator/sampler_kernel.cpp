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
| rand_multiplier * dx, one multiply-add for both squares, shifted to
| w = c + coarse_margin - 1: w < 0 is surely inside (counted from the sign
| bits), 0 <= w < 2 * coarse_margin - 1 undecided, the rest surely outside.
| An unsigned minimum over the group finds the undecided (rarely any); their
| lanes are then decided one by one with point_inside_exact. That path is
| inline scalar code, so the loop keeps its vectors in registers.
*----------------------------------------------------------------------------*/
std::uint32_t CountInside(std::uint32_t first_x_seed, std::uint32_t points) {
#if HWY_TARGET == HWY_SCALAR
  return count_inside_scalar(first_x_seed, points);
#else
  constexpr std::size_t streams = 8;
  const hn::ScalableTag<std::uint32_t> du;
  const hn::RebindToSigned<decltype(du)> di;
  const hn::Repartition<std::int16_t, decltype(du)> dh;
  using V = hn::Vec<decltype(du)>;
  const std::size_t lanes = hn::Lanes(du);
  const std::size_t group = streams * lanes;
  if (points < group) return count_inside_scalar(first_x_seed, points);

  HWY_ALIGN std::uint32_t lane_values[HWY_MAX_BYTES / sizeof(std::uint32_t)];
  const JumpAhead two_steps = jump_ahead(2);
  V x[streams];
  std::uint32_t seed = first_x_seed ^ centre_seed;
  for (std::size_t v = 0; v < streams; ++v) {
    for (std::size_t j = 0; j < lanes; ++j) {
      lane_values[j] = seed;
      seed = apply(two_steps, seed);
    }
    x[v] = hn::Load(du, lane_values);
  }

  const JumpAhead group_step = jump_ahead(2 * std::uint64_t{group});
  const V step_multiplier = hn::Set(du, group_step.multiplier);
  const V step_increment = hn::Set(du, group_step.increment);
  const V y_multiplier = hn::Set(du, rand_multiplier);
  const auto shift = hn::Set(di, coarse_bias + coarse_margin - 1);
  const V undecided_limit = hn::Set(du, 2 * coarse_margin - 1);
  const auto zero = hn::Zero(di);

  // w for the points of centred x-seeds dx.
  const auto shifted_excess = [&](V dx) HWY_ATTR {
    const V y = hn::Mul(dx, y_multiplier);
    const auto high_halves =
        hn::OddEven(hn::BitCast(dh, y), hn::BitCast(dh, hn::ShiftRight<16>(dx)));
    auto odd_sums = hn::Zero(di);
    const auto squares =
        hn::ReorderWidenMulAccumulate(di, high_halves, high_halves, hn::Zero(di), odd_sums);
    return hn::Add(hn::RearrangeToOddPlusEven(squares, odd_sums), shift);
  };

  std::size_t inside = 0;
  const std::uint32_t groups = static_cast<std::uint32_t>(points / group);
  for (std::uint32_t g = 0; g < groups; ++g) {
    auto nearest = hn::Set(du, ~std::uint32_t{0});
    for (std::size_t v = 0; v < streams; ++v) {
      const auto w = shifted_excess(x[v]);
      inside += hn::CountTrue(di, hn::Lt(w, zero));
      nearest = hn::Min(nearest, hn::BitCast(du, w));
    }
    if (HWY_UNLIKELY(!hn::AllFalse(du, hn::Lt(nearest, undecided_limit)))) {
      for (std::size_t v = 0; v < streams; ++v) {
        const auto w = hn::BitCast(du, shifted_excess(x[v]));
        hn::Store(hn::VecFromMask(du, hn::Lt(w, undecided_limit)), du, lane_values);
        for (std::size_t j = 0; j < lanes; ++j) {
          if (lane_values[j] != 0) {
            const std::uint32_t t = hn::ExtractLane(x[v], j) ^ centre_seed;
            inside += static_cast<std::size_t>(point_inside_exact(t));
          }
        }
      }
    }
    for (std::size_t v = 0; v < streams; ++v) {
      x[v] = hn::Add(hn::Mul(x[v], step_multiplier), step_increment);
    }
  }
  const std::uint32_t next_x_seed = hn::GetLane(x[0]) ^ centre_seed;
  return static_cast<std::uint32_t>(inside) +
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
