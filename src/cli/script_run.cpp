#include "cli/script_run.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "estimator/estimator.hpp"
#include "estimator/sampler.hpp"
#include "real/decimal_text.hpp"
#include "real/uint128.hpp"

namespace mcpi {
namespace {

// The output of a script run through stdio: the first failed write is remembered with its
// errno, and nothing more is written after it.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}

  void put(std::string_view text) {
    if (error_ != 0) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
  }
  void put(std::int64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.begin())));
  }
  // A probability's size with 11 decimals, as the estimate has.
  void put_decimal(double value) {
    std::array<char, 48> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.11f", value);
    put(std::string_view(text.data(), static_cast<std::size_t>(length)));
  }
  // The estimate in the dialogue's digits.
  void put_estimate(std::int32_t hits, std::int32_t n) {
    put(format_fixed(estimate_of(hits, n), estimate_decimals).view());
  }
  void put_clock(const TimeOfDay& t) {
    std::array<char, 16> text{};
    const int length =
        std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%02u", unsigned{t.hours},
                      unsigned{t.minutes}, unsigned{t.seconds}, unsigned{t.hundredths});
    put(std::string_view(text.data(), static_cast<std::size_t>(length)));
  }

  // Hands the waiting bytes on; the errno of the first failure, 0 when every byte went out.
  int finish() {
    if (error_ == 0) {
      errno = 0;
      if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail();
    }
    return error_;
  }

 private:
  void fail() { error_ = errno != 0 ? errno : EIO; }

  std::FILE* file_;
  int error_ = 0;
};

// The estimate of a whole run with its standard error and a 95 % interval around it.
void write_summary(Output& out, const ScriptRequest& request, std::int32_t hits) {
  const double n = request.points;
  const double p = hits / n;
  const double standard_error = 4 * std::sqrt(p * (1 - p) / n);
  const double half_width = 1.96 * standard_error;
  const double low = std::fmax(0.0, 4 * p - half_width);
  const double high = std::fmin(4.0, 4 * p + half_width);

  switch (request.format) {
    case OutputFormat::text:
      out.put_estimate(hits, request.points);
      out.put("\n");
      break;
    case OutputFormat::json:
      out.put("{\"seed\":");
      out.put(std::int64_t{request.seed});
      if (request.clock) {
        out.put(",\"clock\":\"");
        out.put_clock(*request.clock);
        out.put("\"");
      }
      out.put(",\"points\":");
      out.put(std::int64_t{request.points});
      out.put(",\"hits\":");
      out.put(std::int64_t{hits});
      out.put(",\"estimate\":");
      out.put_estimate(hits, request.points);
      out.put(",\"standard_error\":");
      out.put_decimal(standard_error);
      out.put(",\"ci95_low\":");
      out.put_decimal(low);
      out.put(",\"ci95_high\":");
      out.put_decimal(high);
      out.put("}\n");
      break;
    case OutputFormat::csv:
      out.put("seed,clock,points,hits,estimate,standard_error,ci95_low,ci95_high\n");
      out.put(std::int64_t{request.seed});
      out.put(",");
      if (request.clock) out.put_clock(*request.clock);
      out.put(",");
      out.put(std::int64_t{request.points});
      out.put(",");
      out.put(std::int64_t{hits});
      out.put(",");
      out.put_estimate(hits, request.points);
      out.put(",");
      out.put_decimal(standard_error);
      out.put(",");
      out.put_decimal(low);
      out.put(",");
      out.put_decimal(high);
      out.put("\n");
      break;
  }
}

void write_series(Output& out, const ScriptRequest& request) {
  if (request.format == OutputFormat::csv) out.put("n,hits,estimate\n");
  SeriesPoints points(request.points, request.series);
  for (std::int32_t i = 0; i < points.size(); ++i) {
    const std::int32_t n = points.next();
    const std::int32_t hits = count_hits(request.seed, n).hits;
    switch (request.format) {
      case OutputFormat::text:
        out.put(std::int64_t{n});
        out.put(" ");
        out.put_estimate(hits, n);
        break;
      case OutputFormat::json:
        out.put("{\"n\":");
        out.put(std::int64_t{n});
        out.put(",\"hits\":");
        out.put(std::int64_t{hits});
        out.put(",\"estimate\":");
        out.put_estimate(hits, n);
        out.put("}");
        break;
      case OutputFormat::csv:
        out.put(std::int64_t{n});
        out.put(",");
        out.put(std::int64_t{hits});
        out.put(",");
        out.put_estimate(hits, n);
        break;
    }
    out.put("\n");
  }
}

}  // namespace

std::uint64_t log2_fixed(std::uint32_t m) {
  const int e = static_cast<int>(std::bit_width(m)) - 1;
  // m / 2^e in [1, 2), with 62 fractional bits; each squaring gives the next bit of the log.
  std::uint64_t x = std::uint64_t{m} << (62 - e);
  std::uint64_t fraction = 0;
  for (int bit = 31; bit >= 0; --bit) {
    x = static_cast<std::uint64_t>((uint128(x) * uint128(x)) >> 62);
    if (x >= std::uint64_t{1} << 63) {
      x >>= 1;
      fraction |= std::uint64_t{1} << bit;
    }
  }
  return std::uint64_t(e) << 32 | fraction;
}

SeriesPoints::SeriesPoints(std::int32_t n, std::int32_t k)
    : n_(n), count_(k < n ? k : n), log_n_(log2_fixed(static_cast<std::uint32_t>(n))) {}

std::int32_t SeriesPoints::next() {
  const std::int32_t i = index_++;
  if (i + 1 >= count_) return last_ = n_;
  const std::uint64_t target =
      log_n_ * static_cast<std::uint64_t>(i) / static_cast<std::uint64_t>(count_ - 1);
  // A guess from floating point, then the exact rule decides.
  const double guess = std::ceil(std::exp2(static_cast<double>(target) / 4294967296.0));
  auto m = static_cast<std::uint32_t>(std::fmin(std::fmax(guess, 1.0), double(n_)));
  while (m > 1 && log2_fixed(m - 1) >= target)
    --m;
  while (log2_fixed(m) < target)
    ++m;
  std::int32_t value = static_cast<std::int32_t>(m);
  if (value <= last_) value = last_ + 1;
  const std::int32_t room = n_ - (count_ - 1 - i);
  if (value > room) value = room;
  return last_ = value;
}

int run_script(const ScriptRequest& request, std::FILE* out, std::FILE* error) {
  Output output(out);
  if (request.series > 0) {
    write_series(output, request);
  } else {
    write_summary(output, request, count_hits(request.seed, request.points).hits);
  }
  const int failure = output.finish();
  if (failure == 0) return 0;
  // A message that standard error refuses is not reported further: the status says it.
  // strerror's buffer is safe here: the program has one thread.
  static_cast<void>(std::fputs("mcpi: write error: ", error));
  static_cast<void>(std::fputs(std::strerror(failure), error));  // NOLINT(concurrency-mt-unsafe)
  static_cast<void>(std::fputs("\n", error));
  static_cast<void>(std::fflush(error));
  return 1;
}

}  // namespace mcpi
