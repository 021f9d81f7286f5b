#include "Random.h"

namespace parqueta {

void Pcg32::Seed(std::uint64_t seed) {
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

std::uint32_t Pcg32::Next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  // Rotated by hand: std::rotr takes an int count in libstdc++ but an unsigned
  // one in libc++ 14, so either spelling is a sign conversion for one of them.
  const auto rotation = static_cast<std::uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Pcg32::Below(int n) {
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

Pcg32& ProcessRandom() {
  static Pcg32 generator;
  return generator;
}

void Randomize(std::uint64_t seed) { ProcessRandom().Seed(seed); }

}  // namespace parqueta
