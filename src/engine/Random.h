#pragma once

#include <cstdint>

namespace parqueta {

// PCG32 (XSH-RR, 64-bit state). The generator is fixed so that a seed gives the
// same picture on every platform and compiler.
class Pcg32 {
 public:
  void Seed(std::uint64_t seed);
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    // Rotated by hand: std::rotr takes an int count in libstdc++ but an unsigned
    // one in libc++ 14, so either spelling is a sign conversion for one of them.
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  }
  // Uniform in [0, n) without modulo bias; n <= 0 gives 0 and draws nothing.
  // Inline, so that a constant n costs no division.
  int Below(int n) {
    if (n <= 0) return 0;
    const auto bound = static_cast<std::uint32_t>(n);
    // (2^32 - n) mod n: draws below it would favour the small results.
    const std::uint32_t threshold = (0u - bound) % bound;
    std::uint32_t r;
    do {
      r = Next();
    } while (r < threshold);
    return static_cast<int>(r % bound);
  }

 private:
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
  static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
  std::uint64_t state_ = 0;
};

// Below(n) for one n drawn from many times, with its divisions done once: the
// same results from the same generator state. The remainder is Lemire's exact
// 32-bit "fastmod" (a multiplication by a 64-bit reciprocal), written with
// 64-bit products only, so 32-bit targets need no 128-bit type.
class BoundedDraw {
 public:
  explicit BoundedDraw(int n)
      : bound_(n <= 0 ? 0u : static_cast<std::uint32_t>(n)),
        threshold_(bound_ == 0 ? 0u : (0u - bound_) % bound_),
        reciprocal_(bound_ == 0 ? 0u : ~std::uint64_t{0} / bound_ + 1) {}

  int From(Pcg32& generator) const {
    if (bound_ == 0) return 0;
    std::uint32_t r;
    do {
      r = generator.Next();
    } while (r < threshold_);
    return static_cast<int>(Remainder(r));
  }

  // r % n.
  std::uint32_t Remainder(std::uint32_t r) const {
    const std::uint64_t fraction = reciprocal_ * r;
    const std::uint64_t high = (fraction >> 32) * bound_;
    const std::uint64_t low = ((fraction & 0xFFFFFFFFu) * bound_) >> 32;
    return static_cast<std::uint32_t>((high + low) >> 32);
  }

 private:
  std::uint32_t bound_;
  std::uint32_t threshold_;
  std::uint64_t reciprocal_;
};

// The process-wide generator every saver window shares.
Pcg32& ProcessRandom();

// Seeds the process-wide generator.
void Randomize(std::uint64_t seed);

// A uniform integer in [0, n) from the process-wide generator.
inline int Random(int n) { return ProcessRandom().Below(n); }

}  // namespace parqueta
