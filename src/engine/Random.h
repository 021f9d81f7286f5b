#pragma once

#include <cstdint>

namespace parqueta {

// PCG32 (XSH-RR, 64-bit state). The generator is fixed so that a seed gives the
// same picture on every platform and compiler.
class Pcg32 {
 public:
  void Seed(std::uint64_t seed);
  std::uint32_t Next();
  // Uniform in [0, n) without modulo bias; n <= 0 gives 0 and draws nothing.
  int Below(int n);

 private:
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
  static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
  std::uint64_t state_ = 0;
};

// The process-wide generator every saver window shares.
Pcg32& ProcessRandom();

// Seeds the process-wide generator.
void Randomize(std::uint64_t seed);

// A uniform integer in [0, n) from the process-wide generator.
inline int Random(int n) { return ProcessRandom().Below(n); }

}  // namespace parqueta
