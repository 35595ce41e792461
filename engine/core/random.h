// The run's one seeded random source. The game uses exactly two primitives (integer in [a, b),
// float in [a, b]); everything here is deterministic for a seed on every platform.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Rng {
  public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Uniform float in the closed range [a, b].
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }
    glm::vec2 InsideUnitCircle();
    glm::vec3 OnUnitSphere();

    // The whole generator state, so a saved game can continue the same sequence.
    using State = std::array<uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    // An all-zero state would stick at zero; it is refused (the state is left as it was).
    bool SetState(const State& s);

  private:
    uint64_t s_[4];
};

// Process-wide source used by game code; seeded once per run (--seed) or per test.
class Random {
  public:
    static void Seed(uint64_t seed) { Source().Seed(seed); }
    static int Range(int a, int b) { return Source().Range(a, b); }
    static float Range(float a, float b) { return Source().Range(a, b); }
    static float Value() { return Source().Value(); }
    static glm::vec2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
    static glm::vec3 OnUnitSphere() { return Source().OnUnitSphere(); }
    static Rng& Source();
};

}  // namespace engine
