#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace parqueta {

// "frames 120 / 500, 24.0 a second, 0:16 left" on stderr, redrawn in place a
// few times a second, for a person watching a long render in a terminal.
// Silent when stderr is not a terminal, and for renders too short to need it.
class ProgressLine {
 public:
  // unit names what is counted: "ticks", "frames".
  ProgressLine(std::int64_t total, std::string unit);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::int64_t done) {
    if (enabled_ && Clock::now() >= nextDraw_) Draw(done);
  }
  // Ends the line, if one was drawn, with the final count.
  void Finish(std::int64_t done);

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{250};

  void Draw(std::int64_t done);

  std::int64_t total_;
  std::string unit_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point started_;
  Clock::time_point nextDraw_;
  std::size_t lastLength_ = 0;
};

// The line's text: the count, the rate so far and the time the rest takes at
// that rate; no rate or time before any has passed.
std::string ProgressText(std::string_view unit, std::int64_t done, std::int64_t total,
                         double seconds);

}  // namespace parqueta
