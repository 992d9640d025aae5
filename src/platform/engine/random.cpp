/*
 * Turns a seed into a repeatable stream of 64-bit values and maps them to ranges; each draw
 * advances the object's state, so the order of calls decides which caller gets which number.
 */
#include "platform/engine/random.h"

namespace stunt {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t s = seed;
  // Each call moves s on, so the four words differ even for seed 0; an all-zero state would only
  // ever produce zeros.
  for (uint64_t& word : state_) word = SplitMix(s);
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

double Random::Value01() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t draw = Next();
  while (draw >= limit) draw = Next();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float maxExclusive) {
  if (!(maxExclusive > min)) return min;
  const float value = min + static_cast<float>(Value01() * static_cast<double>(maxExclusive - min));
  // Rounding to float can land exactly on maxExclusive, which the range leaves out, so that case
  // becomes min.
  return value < maxExclusive ? value : min;
}

}  // namespace stunt
