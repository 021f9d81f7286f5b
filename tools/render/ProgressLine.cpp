#include "ProgressLine.h"

#include <cstdio>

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

}  // namespace

ProgressLine::ProgressLine(std::int64_t total)
    : total_(total), enabled_(StderrIsTerminal()), nextDraw_(Clock::now() + kInterval) {}

void ProgressLine::Draw(std::int64_t done) {
  std::fprintf(stderr, "\rticks %lld / %lld", static_cast<long long>(done),
               static_cast<long long>(total_));
  std::fflush(stderr);
  drawn_ = true;
  nextDraw_ = Clock::now() + kInterval;
}

void ProgressLine::Finish() {
  if (!drawn_) return;
  Draw(total_);
  std::fputc('\n', stderr);
  drawn_ = false;
}

}  // namespace parqueta
