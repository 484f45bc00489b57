#include "engine/platform/Random.h"

#include "engine/platform/EngineLocal.h"

namespace engine {

namespace {
// xoshiro128** seeded through splitmix64: small, fast and fully specified,
// so a seeded race replays identically everywhere.

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// The game's stream, one per engine: a run starts from seed 1 until the engine seeds it.
struct RandomStream {
  uint32_t s[4];
  RandomStream() { Seed(1); }
  void Seed(uint64_t seed) {
    uint64_t x = seed;
    for (int i = 0; i < 4; i += 2) {
      const uint64_t v = SplitMix(x);
      s[i] = static_cast<uint32_t>(v);
      s[i + 1] = static_cast<uint32_t>(v >> 32);
    }
  }
};
}  // namespace

void Random::InitState(uint64_t seed) { EngineLocal<RandomStream>().Seed(seed); }

uint32_t Random::NextU32() {
  uint32_t* s = EngineLocal<RandomStream>().s;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>((NextU32() * span) >> 32));
}

float Random::Value() { return static_cast<float>(NextU32() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
