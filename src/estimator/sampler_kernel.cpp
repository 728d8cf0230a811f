#include "estimator/sampler_kernel.hpp"

#include "estimator/jump_ahead.hpp"
#include "estimator/point_classifier.hpp"

namespace mcpi {

// Four interleaved streams, each one point ahead of the last and stepping four points at a
// time: the generator step is a chain of dependent multiplies, and four independent chains keep
// the multiplier busy. The count is the same as one point at a time.
std::uint32_t count_inside(std::uint32_t first_x_seed, std::uint32_t points) {
  constexpr JumpAhead two_steps = jump_ahead(2);
  constexpr JumpAhead eight_steps = jump_ahead(8);
  std::uint32_t t0 = first_x_seed;
  std::uint32_t t1 = apply(two_steps, t0);
  std::uint32_t t2 = apply(two_steps, t1);
  std::uint32_t t3 = apply(two_steps, t2);
  std::uint32_t inside = 0;
  std::uint32_t left = points;
  for (; left >= 4; left -= 4) {
    inside += static_cast<std::uint32_t>(point_inside_exact(t0)) +
              static_cast<std::uint32_t>(point_inside_exact(t1)) +
              static_cast<std::uint32_t>(point_inside_exact(t2)) +
              static_cast<std::uint32_t>(point_inside_exact(t3));
    t0 = apply(eight_steps, t0);
    t1 = apply(eight_steps, t1);
    t2 = apply(eight_steps, t2);
    t3 = apply(eight_steps, t3);
  }
  for (; left != 0; --left) {
    inside += static_cast<std::uint32_t>(point_inside_exact(t0));
    t0 = apply(two_steps, t0);
  }
  return inside;
}

}  // namespace mcpi
