/*
 * Produces a repeatable number sequence: Seed or SetState fixes four 64-bit words, and NextU64
 * derives an output from them and steps them on. The range and shape methods take their bits from
 * NextU64, so a draw by one caller shifts what later callers of the same generator get.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie in 1 to 63, since shifting by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

// Successive SplitMix outputs differ, so at most one word is zero and even seed 0 gives a usable
// state.
void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : s_)
        s = SplitMix(x);
}

bool Rng::SetState(const State& s) {
    if ((s[0] | s[1] | s[2] | s[3]) == 0) return false;
    for (size_t i = 0; i < 4; ++i)
        s_[i] = s[i];
    return true;
}

uint64_t Rng::NextU64() {  // xoshiro256**
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Rng::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps the draw unbiased for every span.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For span 10 the limit is 2^64 - 6, a multiple of 10; the six values from there up are
    // redrawn.
    uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Rng::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps so both ends are reachable.
    const double u = static_cast<double>(NextU64() >> 40) / 16777215.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

glm::vec2 Rng::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Rng::OnUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float l2 = p.x * p.x + p.y * p.y + p.z * p.z;
        // Dropping points outside the ball keeps directions even; the lower bound avoids dividing
        // by a length near zero.
        if (l2 > 1e-6f && l2 <= 1.0f) return p / std::sqrt(l2);
    }
}

Rng& Random::Source() {
    static Rng rng(1);
    return rng;
}

}  // namespace engine
