/*
 * Seeds the shared PCG32 generator, which is created on first use and lives until exit.
 */
#include "Random.h"

namespace parqueta {

void Pcg32::Seed(std::uint64_t seed) {
  state_ = 0;
  Next();
  state_ += seed;
  Next();
}

Pcg32& ProcessRandom() {
  static Pcg32 generator;
  return generator;
}

void Randomize(std::uint64_t seed) { ProcessRandom().Seed(seed); }

}  // namespace parqueta
