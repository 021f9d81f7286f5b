#pragma once

#include <chrono>
#include <cstdint>

namespace parqueta {

// "ticks done / total" on stderr, redrawn in place a few times a second, for a
// person watching a long render in a terminal. Silent when stderr is not a
// terminal, and for renders too short to need it.
class ProgressLine {
 public:
  explicit ProgressLine(std::int64_t total);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::int64_t done) {
    if (enabled_ && Clock::now() >= nextDraw_) Draw(done);
  }
  // Ends the line, if one was drawn, with the final count.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{250};

  void Draw(std::int64_t done);

  std::int64_t total_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point nextDraw_;
};

}  // namespace parqueta
