#include "estimator/estimator.hpp"

#include <span>

#include "estimator/random_source.hpp"
#include "runtime/int_input.hpp"
#include "runtime/real_ops.hpp"
#include "runtime/write_real.hpp"

namespace mcpi {

Real6 estimate_pi(Runtime& runtime, std::int32_t hits, std::int32_t n) {
  const Real6 scaled_hits =
      real_mul(runtime, real_from_int32(hits), real_four, Location::hits_scale);
  return real_div(runtime, scaled_hits, real_from_int32(n), Location::estimate_division);
}

void run_estimator(Runtime& runtime, EstimatorVariables& variables, SamplerOptions sampler) {
  start_up(runtime, std::as_writable_bytes(std::span(&variables, 1)));
  TextStream& input = runtime.standard_input;
  TextStream& output = runtime.standard_output;

  seed_from_clock(*runtime.platform, variables.rand_seed);

  write_text(runtime, output, estimator_prompt, 0);
  end_write(runtime, output);
  check_io(runtime, Location::prompt_statement);

  variables.n = read_int32(runtime, input);
  end_read_line(runtime, input);
  check_io(runtime, Location::input_statement);

  const HitCount count = count_hits(variables.rand_seed, variables.n, sampler);
  variables.hits = count.hits;
  variables.rand_seed = count.final_seed;
  if (variables.n >= 1) variables.i = variables.n;

  variables.estimate = estimate_pi(runtime, variables.hits, variables.n);

  write_text(runtime, output, "PI=", 0);
  write_real(runtime, output, variables.estimate, estimate_width, estimate_decimals);
  end_write_line(runtime, output);
  check_io(runtime, Location::result_statement);

  end_read_line(runtime, input);
  check_io(runtime, Location::final_statement);

  halt(runtime, 0);
}

}  // namespace mcpi
