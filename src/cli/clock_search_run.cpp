#include "cli/clock_search_run.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/messages.hpp"
#include "cli/script_record.hpp"
#include "cli/script_run.hpp"
#include "platform/message_text.hpp"

namespace mcpi {
namespace {

using Clock = std::chrono::steady_clock;

// What the search says to a person, all in one place, in the user's language.
constexpr const char* progress_label = N_("searching the day ");
constexpr const char* time_left_format = N_(" %3d %%, %lld s left ");
constexpr const char* time_unknown_format = N_(" %3d %% ");
constexpr const char* summary_format =
    N_("matches: %lld of the day's %d times (%.5f %%), in %.1f s\n");
constexpr const char* write_error_message = N_("write error: %s");

constexpr std::int32_t day_slices = ticks_per_day / slice_ticks;
static_assert(day_slices * slice_ticks == ticks_per_day);
constexpr auto redraw_interval = std::chrono::milliseconds(250);
constexpr std::size_t bar_cells = 30;
// How far the counting threads may run ahead of the writing one, in slices: what bounds the
// matches held when the output is slower than the count (a line that most of the day gives).
constexpr std::int32_t slices_ahead = 64;

struct Match {
  std::int32_t tick;
  std::int32_t hits;
};

// The matches of every slice, from the threads that count to the one that writes. A thread
// starts a slice only when it lies within slices_ahead of the first one not yet taken out.
class DaySearch {
 public:
  explicit DaySearch(const ClockTarget& target) : target_(target), found_(day_slices) {}

  // Searches slices, taking the next untaken one each time, until none is left or stop().
  void work() {
    for (;;) {
      if (stopped_.load(std::memory_order_relaxed)) return;
      const std::int32_t slice = next_slice_.fetch_add(1, std::memory_order_relaxed);
      if (slice >= day_slices || !wait_for_room(slice)) return;
      search_slice(slice);
    }
  }

  // Searches the next untaken slice, if one is left.
  void work_one() {
    const std::int32_t slice = next_slice_.fetch_add(1, std::memory_order_relaxed);
    if (slice < day_slices) search_slice(slice);
  }

  // Waits until `slice` is searched or `until` has come; whether it is searched.
  bool wait_for(std::int32_t slice, Clock::time_point until) {
    std::unique_lock lock(mutex_);
    return searched_.wait_until(lock, until, [&] { return slice < done_prefix_; });
  }

  // The slices that are searched, from `first` on, up to the first that is not.
  std::int32_t searched_from(std::int32_t first) {
    const std::lock_guard lock(mutex_);
    return std::max(first, done_prefix_);
  }

  // The matches of a searched slice, taken out, the slices in order.
  std::vector<Match> take(std::int32_t slice) {
    const std::lock_guard lock(mutex_);
    taken_ = slice + 1;
    room_.notify_all();
    return std::move(found_[static_cast<std::size_t>(slice)].matches);
  }

  std::int64_t ticks_done() {
    const std::lock_guard lock(mutex_);
    return std::int64_t{slices_done_} * slice_ticks;
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_.store(true, std::memory_order_relaxed);
    room_.notify_all();
  }

 private:
  struct Slice {
    std::vector<Match> matches;
    bool done = false;
  };

  // Waits until `slice` may be searched; false when the search stops first.
  bool wait_for_room(std::int32_t slice) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
      return stopped_.load(std::memory_order_relaxed) || slice < taken_ + slices_ahead;
    });
    return !stopped_.load(std::memory_order_relaxed);
  }

  void search_slice(std::int32_t slice) {
    std::vector<Match> matches;
    search_clock(target_, slice * slice_ticks, (slice + 1) * slice_ticks,
                 [&](std::int32_t tick, std::int32_t hits) {
                   matches.push_back({tick, hits});
                 });
    const std::lock_guard lock(mutex_);
    Slice& record = found_[static_cast<std::size_t>(slice)];
    record.matches = std::move(matches);
    record.done = true;
    ++slices_done_;
    while (done_prefix_ < day_slices && found_[static_cast<std::size_t>(done_prefix_)].done)
      ++done_prefix_;
    searched_.notify_all();
  }

  const ClockTarget& target_;
  std::atomic<std::int32_t> next_slice_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable searched_;
  std::condition_variable room_;
  std::vector<Slice> found_;
  std::int32_t taken_ = 0;        // slices below it are taken out by the writer
  std::int32_t done_prefix_ = 0;  // slices below it are all searched
  std::int32_t slices_done_ = 0;
};

// The matches as records of clock_fields, through stdio.
class MatchWriter {
 public:
  MatchWriter(std::FILE* file, const ClockSearchRequest& request) : out_(file), request_(request) {}

  void header() { write_header(out_, request_.format, clock_fields); }

  void match(const Match& match) {
    const ClockTarget& target = request_.target;
    write_record(
        out_, request_.format, clock_fields,
        {FieldValue::number(std::int64_t{seed_of_tick(match.tick)}),
         clock_field(time_of_tick(match.tick)), FieldValue::number(std::int64_t{target.points}),
         FieldValue::number(std::int64_t{match.hits}), FieldValue::number(target.result())});
  }

  bool failed() const { return out_.failed(); }
  // Hands the waiting bytes on; a failure shows in failed().
  void flush() { static_cast<void>(out_.finish()); }
  // The errno of the first failure, 0 when every byte went out.
  int finish() { return out_.finish(); }

 private:
  ScriptOutput out_;
  const ClockSearchRequest& request_;
};

// The progress line on standard error: a bar, the share done and the time left, drawn over
// itself with a carriage return and erased with blanks, so that it needs no terminal codes. Its
// words and the summary are in the user's language where standard error shows them, and are
// counted in characters, not bytes, so that the blanks cover the line.
class ProgressLine {
 public:
  ProgressLine(std::FILE* error, bool shown) : shown_(shown), form_(error) {}

  void draw(std::int64_t ticks_done, Clock::duration elapsed) {
    if (!shown_) return;
    std::array<char, 256> line{};
    std::size_t size = 0;
    const auto add = [&](std::string_view text) {
      const std::size_t length = std::min(text.size(), line.size() - size);
      std::copy_n(text.begin(), length, line.begin() + static_cast<std::ptrdiff_t>(size));
      size += length;
    };
    add("\r");
    add(shown(progress_label));
    add("[");
    const auto filled = static_cast<std::size_t>(ticks_done * bar_cells / ticks_per_day);
    for (std::size_t cell = 0; cell < bar_cells; ++cell)
      add(cell < filled ? "#" : "-");
    add("]");
    const auto percent = static_cast<int>(ticks_done * 100 / ticks_per_day);
    std::array<char, 96> numbers{};
    int length = 0;
    if (ticks_done > 0) {
      const double seconds = std::chrono::duration<double>(elapsed).count();
      const long long left =
          std::llround(seconds * static_cast<double>(ticks_per_day - ticks_done) /
                       static_cast<double>(ticks_done));
      length =
          std::snprintf(numbers.data(), numbers.size(), shown(time_left_format), percent, left);
    } else {
      length = std::snprintf(numbers.data(), numbers.size(), shown(time_unknown_format), percent);
    }
    if (length > 0) {
      add(std::string_view(numbers.data(),
                           std::min(static_cast<std::size_t>(length), numbers.size() - 1)));
    }
    const std::string_view drawn(line.data(), size);
    width_ = std::max(width_, characters(drawn) - 1);
    put(drawn);
  }

  void erase() {
    if (!shown_ || width_ == 0) return;
    std::array<char, 258> blank{};
    blank.fill(' ');
    blank[0] = '\r';
    const std::size_t size = std::min(width_ + 1, blank.size() - 1);
    blank[size] = '\r';
    put(std::string_view(blank.data(), size + 1));
    width_ = 0;
  }

  void summary(std::int64_t matches, Clock::duration elapsed) {
    if (!shown_) return;
    std::array<char, 256> line{};
    // The format is the catalogue's, whose conversions msgfmt --check holds to the English.
    const int length = std::snprintf(line.data(), line.size(), shown(summary_format),
                                     static_cast<long long>(matches), ticks_per_day,
                                     100.0 * static_cast<double>(matches) / ticks_per_day,
                                     std::chrono::duration<double>(elapsed).count());
    if (length > 0) {
      put(std::string_view(line.data(),
                           std::min(static_cast<std::size_t>(length), line.size() - 1)));
    }
  }

 private:
  // The translation of `english` where standard error shows it, else `english`.
  const char* shown(const char* english) {
    const std::string_view translated = messages_.translate(english);
    return form_.shows(translated) ? translated.data() : english;
  }
  // The characters of UTF-8 text: its bytes that start one.
  static std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  }
  // A progress line that standard error refuses is not reported: the matches are the output.
  void put(std::string_view text) { static_cast<void>(form_.write(text)); }

  bool shown_;
  Messages messages_;
  MessageText form_;
  std::size_t width_ = 0;
};

// Starts `jobs` threads on the search; fewer when the system refuses more. The number started.
std::vector<std::thread> start_threads(DaySearch& search, std::int32_t jobs) {
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  for (std::int32_t j = 0; j < jobs; ++j) {
    try {
      threads.emplace_back([&search] { search.work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  return threads;
}

}  // namespace

int run_clock_search(const ClockSearchRequest& request, std::FILE* out, std::FILE* error) {
  const Clock::time_point start = Clock::now();
  DaySearch search(request.target);
  MatchWriter writer(out, request);
  ProgressLine progress(error, request.progress);
  writer.header();

  // With one job, or where no thread can start, the writing thread counts too, a slice at a
  // time.
  std::vector<std::thread> threads;
  if (request.jobs > 1) threads = start_threads(search, request.jobs);
  const bool counts_itself = threads.empty();

  std::int64_t matches = 0;
  std::int32_t written = 0;
  Clock::time_point next_draw = start;
  while (written < day_slices && !writer.failed()) {
    if (counts_itself) {
      search.work_one();
    } else {
      search.wait_for(written, next_draw);
    }
    bool wrote = false;
    for (const std::int32_t end = search.searched_from(written); written < end; ++written) {
      const std::vector<Match> found = search.take(written);
      if (found.empty()) continue;
      // Standard output may be the same terminal: the progress line goes first, and comes
      // back below what was written.
      if (!wrote) progress.erase();
      wrote = true;
      for (const Match& match : found)
        writer.match(match);
      matches += static_cast<std::int64_t>(found.size());
    }
    if (wrote && request.progress) writer.flush();
    const Clock::time_point now = Clock::now();
    if (now >= next_draw || wrote) {
      progress.draw(search.ticks_done(), now - start);
      if (now >= next_draw) next_draw = now + redraw_interval;
    }
  }
  search.stop();
  for (std::thread& thread : threads)
    thread.join();
  const int failure = writer.finish();
  progress.erase();
  if (failure != 0) {
    Messages().report_error(error, write_error_message, failure);
    return 2;
  }
  progress.summary(matches, Clock::now() - start);
  return matches > 0 ? 0 : 1;
}

}  // namespace mcpi
