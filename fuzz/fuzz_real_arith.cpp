// Fuzz target: every Real6 operation on arbitrary operand bytes against the exact wide-integer
// model. Addition and subtraction must equal the model of the alignment that drops bits (no
// sticky bit) with the zero decision taken before rounding; the result must also lie within
// the stated envelope of the exact sum. The program-level operations must stop with 205 exactly
// when the core overflows and with 200 for a zero divisor.
//
// Input layout: the operands a and b, six bytes each in storage order, then a shape byte that
// may move b to where the rules bite (0: b as given; 1: b's exponent byte at a distance of 0 to
// 47 below a's; 2: b near -a, for cancellation; 3: b's significand cut to its top 0 to 8 bits,
// for exact ties).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "fuzz_check.hpp"
#include "real/exact_model.hpp"
#include "real/real_arith.hpp"
#include "runtime/real_ops.hpp"
#include "runtime/runtime.hpp"
#include "support/fake_platform.hpp"

namespace {

using mcpi::Real6;
using mcpi::fuzz::FuzzInput;
using mcpi::test::Exact;
using mcpi::test::exact_of;
using Outcome = std::optional<Real6>;

[[noreturn]] void report(const char* what, Real6 a, Real6 b, Outcome got, Outcome want) {
  const auto bits = [](Outcome r) {
    return r ? static_cast<unsigned long long>(r->bits) : 0xFFFFFFFFFFFFFFFFull;
  };
  std::fprintf(stderr, "%s %012llx, %012llx => %016llx, expected %016llx (all ones: overflow)\n",
               what, static_cast<unsigned long long>(a.bits),
               static_cast<unsigned long long>(b.bits), bits(got), bits(want));
  std::abort();
}

Real6 negated(Real6 x) {
  return Real6{x.bits ^ Real6::sign_mask};
}

void check_add(const char* what, Real6 a, Real6 addend, Outcome got, Real6 right) {
  const Outcome want = mcpi::test::model_add(a, addend);
  if (got != want) report(what, a, right, got, want);
  if (a.is_zero() || addend.is_zero()) return;
  // The envelope: the exact sum rounded, or one unit further from zero when opposite signs
  // lose bits in the alignment, or zero for a difference that normalises below the range.
  const Outcome nearest =
      mcpi::test::round_exact(mcpi::test::exact_sum(exact_of(a), exact_of(addend)));
  if (got == nearest) return;
  const bool opposite = a.negative() != addend.negative();
  const int d = std::abs(a.exponent() - addend.exponent());
  const bool further = got && nearest && *got == mcpi::test::next_away_from_zero(*nearest);
  const bool tiny = got && got->is_zero() && nearest && nearest->exponent() <= 1;
  if (!(opposite && ((d >= 9 && further) || tiny))) report(what, a, right, got, nearest);
}

// Runs one program-level operation on a fresh fake platform; the status it ends with, or
// nothing when it returned a value (stored in value).
template <class Operation>
std::optional<std::uint8_t> program_level(Operation operation, Real6& value) {
  mcpi::test::FakePlatform platform;
  mcpi::Runtime runtime{platform};
  mcpi::start_up(runtime);
  try {
    value = operation(runtime);
  } catch (const mcpi::test::ProcessEnded& ended) {
    mcpi::fuzz::check(platform.raw.size() == 33, "a run-time error writes its report");
    return ended.status;
  }
  return std::nullopt;
}

void check_program_level(const char* what, Real6 a, Real6 b, Outcome core, bool zero_divisor,
                         Real6 (*operation)(mcpi::Runtime&, Real6, Real6, mcpi::Location)) {
  Real6 value{};
  const std::optional<std::uint8_t> status = program_level(
      [&](mcpi::Runtime& runtime) {
        return operation(runtime, a, b, mcpi::Location::estimate_division);
      },
      value);
  const std::optional<std::uint8_t> want_status =
      zero_divisor ? std::optional<std::uint8_t>(200)
                   : (core ? std::nullopt : std::optional<std::uint8_t>(205));
  if (status != want_status || (!status && value != *core)) report(what, a, b, value, core);
}

// The second operand, moved by the shape byte (see the input layout).
Real6 shaped(Real6 a, Real6 b, std::uint8_t shape) {
  const int k = shape >> 2;
  switch (shape & 3u) {
    case 1: {
      const int e = std::max(1, a.exponent() - k % 48);
      return Real6::from_fields(b.negative(), static_cast<std::uint8_t>(e), b.fraction());
    }
    case 2: {
      const int e = std::clamp(a.exponent() + k % 3 - 1, 1, 255);
      const std::uint64_t f = a.fraction() ^ (std::uint64_t{1} << (b.fraction() % 39));
      return Real6::from_fields(!a.negative(), static_cast<std::uint8_t>(e), f);
    }
    case 3: {
      const int top = k % 9;
      const std::uint64_t f = b.fraction() >> (39 - top) << (39 - top);
      return Real6::from_fields(b.negative(), b.exponent(), f);
    }
    default:
      return b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const Real6 a{in.u48()};
  const Real6 b = shaped(a, Real6{in.u48()}, in.byte());

  check_add("add", a, b, mcpi::real_add_core(a, b), b);
  check_add("sub", a, negated(b), mcpi::real_sub_core(a, b), b);

  const Outcome product = mcpi::real_mul_core(a, b);
  const Outcome want_product =
      mcpi::test::round_exact(mcpi::test::exact_product(exact_of(a), exact_of(b)));
  if (product != want_product) report("mul", a, b, product, want_product);
  const Outcome square = mcpi::real_sqr_core(a);
  if (square != mcpi::real_mul_core(a, a)) report("sqr", a, a, square, mcpi::real_mul_core(a, a));
  if (square && square->negative()) report("sqr sign", a, a, square, square);

  Outcome quotient;
  if (!b.is_zero()) {
    quotient = mcpi::real_div_core(a, b);
    const Outcome want_quotient =
        mcpi::test::round_exact(mcpi::test::exact_quotient(exact_of(a), exact_of(b)));
    if (quotient != want_quotient) report("div", a, b, quotient, want_quotient);
  }

  const int order = static_cast<int>(mcpi::real_cmp(a, b));
  const int want_order = mcpi::test::exact_order(a, b);
  if (order != want_order) {
    report("cmp", a, b, Real6{static_cast<std::uint64_t>(order + 1)},
           Real6{static_cast<std::uint64_t>(want_order + 1)});
  }

  // Every 32-bit integer converts exactly, with the lowest fraction byte 0.
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.bits));
  const Real6 converted = mcpi::real_from_int32(n);
  const Exact e = exact_of(converted);
  const auto magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const bool exact = n == 0 ? converted.bits == 0
                            : e.negative == (n < 0) && e.power < 0 &&
                                  (e.magnitude & ((mcpi::test::u128{1} << -e.power) - 1)) == 0 &&
                                  (e.magnitude >> -e.power) == magnitude;
  if (!exact || (converted.bits & 0xFF00) != 0) report("from_int32", a, a, converted, std::nullopt);

  // The program-level operations stop where the cores have no value.
  check_program_level("real_add", a, b, mcpi::real_add_core(a, b), false, &mcpi::real_add);
  check_program_level("real_sub", a, b, mcpi::real_sub_core(a, b), false, &mcpi::real_sub);
  check_program_level("real_mul", a, b, product, false, &mcpi::real_mul);
  check_program_level("real_div", a, b, quotient, b.is_zero(), &mcpi::real_div);
  return 0;
}
