/*
 * Each operation passes its core's optional result through one shared check, which unwraps the
 * value or ends the program at the caller's site.
 */
#include "runtime/real_ops.hpp"

#include <optional>

namespace mcpi {

namespace {

Real6 or_overflow(Runtime& runtime, std::optional<Real6> result, Location site) {
  // run_error does not return, so the dereference below is reached only when a value is present.
  if (!result) run_error(runtime, error_overflow, site);
  return *result;
}

}  // namespace

Real6 real_add(Runtime& runtime, Real6 a, Real6 b, Location site) {
  return or_overflow(runtime, real_add_core(a, b), site);
}

Real6 real_sub(Runtime& runtime, Real6 a, Real6 b, Location site) {
  return or_overflow(runtime, real_sub_core(a, b), site);
}

Real6 real_mul(Runtime& runtime, Real6 a, Real6 b, Location site) {
  return or_overflow(runtime, real_mul_core(a, b), site);
}

Real6 real_sqr(Runtime& runtime, Real6 a, Location site) {
  return or_overflow(runtime, real_sqr_core(a), site);
}

Real6 real_div(Runtime& runtime, Real6 a, Real6 b, Location site) {
  // The dividend plays no part here, so 0 / 0 also stops with 200.
  if (b.is_zero()) run_error(runtime, error_division_by_zero, site);
  return or_overflow(runtime, real_div_core(a, b), site);
}

}  // namespace mcpi
