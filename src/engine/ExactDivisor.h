#pragma once

#include <cstdint>
#include <limits>

namespace parqueta {

// Integer division truncated toward zero by a divisor fixed for a while, done as a
// multiplication where that is provably exact for the numerators it will see.
//
// With magic = floor(2^40 / d) + 1, floor(a * magic / 2^40) equals floor(a / d)
// whenever a < 2^40 / d (and a * magic fits in 64 bits); the plots' numerators and
// cell sizes stay far below that. Otherwise it falls back to a plain division.
class ExactDivisor {
 public:
  ExactDivisor() = default;
  // maxMagnitude bounds |n| for every n later passed to Divide.
  ExactDivisor(int divisor, std::int64_t maxMagnitude) : divisor_(divisor) {
    if (divisor <= 0 || maxMagnitude < 0) return;
    const std::uint64_t d = static_cast<std::uint64_t>(divisor);
    const std::uint64_t magic = ((std::uint64_t{1} << kShift) / d) + 1;
    const auto bound = static_cast<std::uint64_t>(maxMagnitude);
    useMagic_ = bound < (std::uint64_t{1} << kShift) / d &&
                bound <= std::numeric_limits<std::uint64_t>::max() / magic;
    magic_ = magic;
  }

  int Divide(int n) const {
    if (!useMagic_) return n / divisor_;
    const std::uint32_t sign = n < 0 ? 0xFFFFFFFFu : 0u;
    const std::uint64_t magnitude = (static_cast<std::uint32_t>(n) ^ sign) - sign;
    const auto q = static_cast<std::uint32_t>((magnitude * magic_) >> kShift);
    return static_cast<int>((q ^ sign) - sign);
  }

 private:
  static constexpr int kShift = 40;
  int divisor_ = 1;
  bool useMagic_ = false;
  std::uint64_t magic_ = 0;
};

}  // namespace parqueta
