/*
 * Answers the runtime's platform calls from steps that a test lined up beforehand, and records
 * what the runtime sent out. Reads take steps from the front of a queue, while writes look up
 * their own call number in a map. Handlers run inside these calls and may call back into the
 * platform or throw ProcessEnded, so the queue, the call counter and the held-break flag are
 * updated before a handler runs. Breaks and faults reach the handlers only between
 * take_notifications and give_back_notifications.
 */
#include "support/fake_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/runtime.hpp"

namespace mcpi::test {

void FakePlatform::queue_input(std::string_view bytes) {
  read_steps_.push_back({ReadStep::Kind::bytes, std::string(bytes), 0});
}

void FakePlatform::queue_inputs(const std::vector<std::string>& chunks) {
  for (const std::string& chunk : chunks)
    queue_input(chunk);
}

void FakePlatform::queue_end_of_input() {
  read_steps_.push_back({ReadStep::Kind::end_of_input, {}, 0});
}

void FakePlatform::queue_read_error(std::uint16_t error) {
  read_steps_.push_back({ReadStep::Kind::error, {}, error});
}

void FakePlatform::queue_read_device_fault(std::uint8_t code) {
  read_steps_.push_back({ReadStep::Kind::device_fault, {}, code});
}

void FakePlatform::queue_read_break() {
  read_steps_.push_back({ReadStep::Kind::keyboard_break, {}, 0});
}

void FakePlatform::script_write(std::size_t call, WriteStep step) {
  write_script_[call] = step;
}

// Without the program's handler in force the platform's own handling ends the process as a
// keyboard break does. Returns when the program declines the break.
void FakePlatform::deliver_break() {
  // end_process throws, so the null pointer is never used below.
  if (handlers_ == nullptr) end_process(static_cast<std::uint8_t>(exit_keyboard_break));
  handlers_->on_keyboard_break();
}

void FakePlatform::deliver_held_break() {
  if (!break_held_) return;
  // Cleared first: a handler that writes from inside deliver_break would otherwise deliver the
  // same break again.
  break_held_ = false;
  deliver_break();
}

// A call during which the device reports a fault fails with the number the handler gives it.
TransferResult FakePlatform::device_fault(std::uint16_t code) {
  // With no handler in force the fault code itself becomes the error number.
  if (handlers_ == nullptr) return {0, code};
  return {0, handlers_->on_device_fault(static_cast<std::uint8_t>(code))};
}

TransferResult FakePlatform::read(Handle, std::span<std::uint8_t> destination) {
  ++reads;
  deliver_held_break();
  // A declined break lets the read go on with the next step.
  while (!read_steps_.empty() && read_steps_.front().kind == ReadStep::Kind::keyboard_break) {
    read_steps_.pop_front();
    deliver_break();
  }
  if (read_steps_.empty()) return {};
  ReadStep step = std::move(read_steps_.front());
  read_steps_.pop_front();
  switch (step.kind) {
    case ReadStep::Kind::bytes: {
      const std::size_t n = std::min(step.bytes.size(), destination.size());
      std::copy_n(step.bytes.begin(), n, destination.begin());
      delivered += n;
      // A read of 2 bytes against a queued "12345" returns 2 and puts "345" back at the front,
      // ahead of the later steps.
      if (n < step.bytes.size()) {
        read_steps_.push_front({ReadStep::Kind::bytes, step.bytes.substr(n), 0});
      }
      return {static_cast<std::uint16_t>(n), 0};
    }
    case ReadStep::Kind::end_of_input:
      return {};
    case ReadStep::Kind::error:
      return {0, step.value};
    case ReadStep::Kind::device_fault:
      return device_fault(step.value);
    case ReadStep::Kind::keyboard_break:
      break;  // taken before the step
  }
  return {};
}

TransferResult FakePlatform::write(Handle, std::span<const std::uint8_t> source) {
  // The number is taken before a held break is delivered, so writes made by its handler count as
  // later calls although they enter `writes` earlier.
  const std::size_t call = write_calls_++;
  deliver_held_break();
  const std::string offered(source.begin(), source.end());
  writes.push_back(offered);
  WriteStep step{};
  if (const auto found = write_script_.find(call); found != write_script_.end()) {
    step = found->second;
  }
  switch (step.kind) {
    case WriteStep::Kind::accept:
      break;
    case WriteStep::Kind::short_count: {
      const std::size_t n = std::min<std::size_t>(step.value, offered.size());
      output += offered.substr(0, n);
      return {static_cast<std::uint16_t>(n), 0};
    }
    case WriteStep::Kind::error:
    case WriteStep::Kind::device_fault: {
      const std::size_t n = std::min<std::size_t>(step.written, offered.size());
      output += offered.substr(0, n);
      // The partial bytes are already in `output` here, so whatever the fault handler writes lands
      // after them. device_fault gives a count of 0, hence the count is set afterwards.
      TransferResult failed = step.kind == WriteStep::Kind::error ? TransferResult{0, step.value}
                                                                  : device_fault(step.value);
      failed.count = static_cast<std::uint16_t>(n);
      return failed;
    }
    case WriteStep::Kind::keyboard_break:
      deliver_break();  // declined: the write goes on and accepts the bytes
      break;
    case WriteStep::Kind::break_after_part: {
      const std::size_t n = std::min<std::size_t>(step.value, offered.size());
      output += offered.substr(0, n);
      break_held_ = true;
      // With value 4 and 10 bytes offered this gives count 4, interrupted; with value 10 the write
      // counts as complete, yet the break is still held for the next call.
      return {static_cast<std::uint16_t>(n), 0, n < offered.size()};
    }
  }
  output += offered;
  return {static_cast<std::uint16_t>(offered.size()), 0};
}

bool FakePlatform::is_device(Handle handle) {
  return handle == handle_output ? output_is_device : true;
}

bool FakePlatform::write_raw_byte(std::uint8_t byte) {
  // Calls are counted only while refuse_raw_from is set. With 2, calls 0 and 1 are stored and call
  // 2 is refused.
  if (refuse_raw_from.has_value() && raw_calls_++ >= *refuse_raw_from) return false;
  raw.push_back(static_cast<char>(byte));
  return true;
}

void FakePlatform::write_diagnostic(std::span<const std::uint8_t> bytes) {
  diagnostic.append(bytes.begin(), bytes.end());
}

TimeOfDay FakePlatform::time_of_day() {
  if (clock_forbidden) ADD_FAILURE() << "the clock was read";
  deliver_held_break();
  // The flag stays set, so each clock read delivers a break, after a held one if there is any.
  if (break_in_time_of_day) deliver_break();
  return clock;
}

void FakePlatform::take_notifications(PlatformEvents& events) {
  handlers_ = &events;
  notifications_taken = true;
}

void FakePlatform::give_back_notifications() {
  handlers_ = nullptr;
  notifications_given_back = true;
}

void FakePlatform::end_process(std::uint8_t exit_status) {
  // Stored before the throw, so a test can read it from the platform after unwinding.
  status = exit_status;
  throw ProcessEnded{exit_status};
}

std::uint8_t run_until_end(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProcessEnded& ended) {
    // Other exceptions pass through to the caller.
    return ended.status;
  }
  ADD_FAILURE() << "the body returned without ending the process";
  return 0;
}

}  // namespace mcpi::test
