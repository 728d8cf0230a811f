/*
 * Runs the dialogue from start-up to halt, passing n, the hits, the estimate and the generator
 * state along through one EstimatorVariables. Counting is left to count_hits, and the quotient is
 * formed in Real6. Each statement on the standard streams is followed by check_io before its
 * result is used.
 */
#include "estimator/estimator.hpp"

#include <cassert>

#include "estimator/random_source.hpp"
#include "estimator/sampler.hpp"
#include "runtime/int_input.hpp"
#include "runtime/real_ops.hpp"
#include "runtime/write_real.hpp"

namespace mcpi {

void seed_from_clock(Runtime& runtime, std::uint32_t& rand_seed) {
  const TimeOfDay t = runtime.platform->time_of_day();
  // At 12:34:56.78 the seed is 0x384E0C22.
  rand_seed = seed_from_time(t.hours, t.minutes, t.seconds, t.hundredths);
}

Real6 estimate_pi(Runtime& runtime, std::int32_t hits, std::int32_t n) {
  const Real6 scaled_hits =
      real_mul(runtime, real_from_int32(hits), real_four, Location::hits_scale);
  // Nothing earlier rejects n < 1. count_hits then gives 0 hits, so n = 0 arrives here as 0 / 0.
  return real_div(runtime, scaled_hits, real_from_int32(n), Location::estimate_division);
}

Real6 estimate_of(std::int32_t hits, std::int32_t n) {
  assert(n >= 1 && hits >= 0 && hits <= n);
  // Both optionals are dereferenced unchecked, relying on the asserted range: the product is at
  // most 4n, and the divisor is not zero.
  const std::optional<Real6> scaled_hits = real_mul_core(real_from_int32(hits), real_four);
  const std::optional<Real6> quotient = real_div_core(*scaled_hits, real_from_int32(n));
  return *quotient;
}

void prompt_statement(Runtime& runtime) {
  write_text(runtime, runtime.standard_output, estimator_prompt, 0);
  end_write(runtime, runtime.standard_output);
}

std::int32_t input_statement(Runtime& runtime) {
  const std::int32_t n = read_int32(runtime, runtime.standard_input);
  end_read_line(runtime, runtime.standard_input);
  return n;
}

void result_statement(Runtime& runtime, Real6 estimate) {
  write_text(runtime, runtime.standard_output, "PI=", 0);
  // With 3 hits of 4 the field is two blanks and 3.00000000000.
  write_real(runtime, runtime.standard_output, estimate, estimate_width, estimate_decimals);
  end_write_line(runtime, runtime.standard_output);
}

void final_statement(Runtime& runtime) {
  // input_statement has already consumed the rest of N's line, so this takes the following one.
  end_read_line(runtime, runtime.standard_input);
}

void run_estimator(Runtime& runtime, EstimatorVariables& variables,
                   std::optional<std::uint32_t> given_seed) {
  variables = EstimatorVariables{};
  start_up(runtime);
  if (given_seed) {
    variables.rand_seed = *given_seed;
  } else {
    seed_from_clock(runtime, variables.rand_seed);
  }

  prompt_statement(runtime);
  check_io(runtime, Location::prompt_statement);

  variables.n = input_statement(runtime);
  check_io(runtime, Location::input_statement);

  const HitCount count = count_hits(variables.rand_seed, variables.n);
  variables.hits = count.hits;
  // count_hits takes the seed by value, so the state is stored back here, 2n steps on for n >= 1.
  variables.rand_seed = count.final_seed;

  variables.estimate = estimate_pi(runtime, variables.hits, variables.n);

  result_statement(runtime, variables.estimate);
  check_io(runtime, Location::result_statement);

  final_statement(runtime);
  check_io(runtime, Location::final_statement);

  halt(runtime, 0);
}

}  // namespace mcpi
