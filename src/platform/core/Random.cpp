/*
 * Draws every random value from one shared state of four 32-bit words, so a draw of any kind moves
 * the same sequence on. Integers, floats and vectors all come down to NextUInt, and the rejection
 * loops may use several words for one result. Adding or reordering a draw therefore changes the
 * values after it.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace engine {

namespace {
struct State {
  std::uint32_t s[4];
};

std::uint32_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

State Seeded(std::uint32_t seed) {
  std::uint64_t x = seed;
  State state{};
  for (auto& word : state.s) word = SplitMix(x);
  return state;
}

State& Current() {
  static State state = Seeded(Random::kDefaultSeed);
  return state;
}

// k must stay within 1 to 31, since shifting by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(std::uint32_t seed) { Current() = Seeded(seed); }

std::uint32_t Random::NextUInt() {
  std::uint32_t* s = Current().s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  // Taken before s[1] changes below.
  const std::uint32_t t = s[1] << 9;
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
  // Widened to 64 bits because max - min can exceed int. With a span of 10 the limit is
  // 4294967290, so the top six draws are rejected.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw uniform for every span.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = NextUInt();
  } while (draw >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

// Keeps 24 bits, which a float holds exactly; dividing by 2^24 - 1 makes 1 reachable.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (SqrMagnitude(p) <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    const Vec3 p = InsideUnitSphere();
    const float length = Magnitude(p);
    if (length > 1e-3f) return p / length;
  }
}

}  // namespace engine
