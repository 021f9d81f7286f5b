/*
 * Draws a one-line progress report on stderr, going back to the start of the line with a carriage
 * return each time. Update() in the header calls Draw() when stderr is a terminal and the next
 * draw is due; Draw() gets its words from ProgressText(), covers what is left of the old line and
 * sets the next time. Finish() comes last and ends the line.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace parqueta {

namespace {

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// 3725 seconds give "1:02:05" and 16 give "0:16"; the hours appear from 3600 on.
std::string Duration(std::int64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace

std::string ProgressText(std::string_view unit, std::int64_t done, std::int64_t total,
                         double seconds) {
  std::string text(unit);
  text += ' ' + std::to_string(done) + " / " + std::to_string(total);
  if (done <= 0 || seconds <= 0) return text;
  // With 120 of 500 done in 5 seconds the rate is 24.0; the other 380 take 15.8 seconds, shown as
  // 0:16. The return above keeps both divisions from a zero divisor.
  const double rate = static_cast<double>(done) / seconds;
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, ", %.1f a second", rate);
  text += rateText;
  if (done < total) {
    // Rounded up, so that "0:00 left" never shows while work remains.
    const double left = static_cast<double>(total - done) / rate;
    text += ", " + Duration(static_cast<std::int64_t>(left) + 1) + " left";
  }
  return text;
}

ProgressLine::ProgressLine(std::int64_t total, std::string unit)
    : total_(total),
      unit_(std::move(unit)),
      enabled_(StderrIsTerminal()),
      started_(Clock::now()),
      nextDraw_(started_ + kInterval) {}

void ProgressLine::Draw(std::int64_t done) {
  const std::chrono::duration<double> elapsed = Clock::now() - started_;
  std::string text = ProgressText(unit_, done, total_, elapsed.count());
  const std::size_t length = text.size();
  // Blanks over the end of a longer line drawn before.
  if (length < lastLength_) text.append(lastLength_ - length, ' ');
  // The length without the padding is kept, so blanks added now do not count as text to cover next
  // time.
  lastLength_ = length;
  std::fprintf(stderr, "\r%s", text.c_str());
  std::fflush(stderr);
  drawn_ = true;
  // Counted from after the write, so a slow terminal still gets a full interval between draws.
  nextDraw_ = Clock::now() + kInterval;
}

void ProgressLine::Finish(std::int64_t done) {
  // A render that ended before the first draw leaves no output, not even a newline. Clearing
  // drawn_ below makes a second call do nothing.
  if (!drawn_) return;
  Draw(done);
  std::fputc('\n', stderr);
  drawn_ = false;
}

}  // namespace parqueta
