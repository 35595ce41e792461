/*
 * Turns short recipes into 16-bit mono samples and can wrap those samples as a WAV image in
 * memory. A caller looks up a recipe by id, takes the hashed fallback when the lookup gives null,
 * and passes the recipe to Synthesize; the result can then go to EncodeWav. The recipe table is
 * built on first use and only read afterwards, and noise state is local to each Synthesize call,
 * so no call changes what a later one produces.
 */
#include "engine/sdl/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::sdl {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Phase counts cycles and must lie in 0..1, not radians: the triangle gives -1 at 0, 1 at 0.5 and
// 0 at 0.75. Square and saw peak at 0.6 and 0.7. Only the noise case advances the generator state,
// whose top 24 bits are mapped to -1 up to just under 1.
float Oscillate(Wave wave, float phase, uint32_t& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 0.6f : -0.6f;
        case Wave::Triangle:
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Wave::Saw:
            return 0.7f * (2.0f * phase - 1.0f);
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
    }
    return 0.0f;
}

// Sets each field of Tone, so the struct's own defaults, such as its 0.005 s attack, do not reach
// the table.
Tone T(Wave w, float start, float dur, float f0, float f1, float decay, float vol,
       float lowpass = 0.0f, float attack = 0.004f, float release = 0.03f) {
    Tone t;
    t.wave = w;
    t.start = start;
    t.duration = dur;
    t.freqStart = f0;
    t.freqEnd = f1;
    t.decay = decay;
    t.volume = vol;
    t.lowpassHz = lowpass;
    t.attack = attack;
    t.release = release;
    return t;
}

const std::vector<std::pair<std::string, SynthRecipe>>& Table() {
    using W = Wave;
    // Tones are placed by absolute start time, so a melody needs each start to match the previous
    // end: Upgrade starts at 0, 0.07 and 0.14 and ends at 0.30 s.
    static const std::vector<std::pair<std::string, SynthRecipe>> table = {
        {"TroopSpawn", {{T(W::Triangle, 0, 0.12f, 330, 660, 8, 0.45f)}}},
        {"CardPick",
         {{T(W::Sine, 0, 0.05f, 880, 1320, 20, 0.4f),
           T(W::Sine, 0.045f, 0.06f, 1320, 1320, 25, 0.3f)}}},
        {"Upgrade",
         {{T(W::Square, 0, 0.07f, 523, 523, 6, 0.22f),
           T(W::Square, 0.07f, 0.07f, 659, 659, 6, 0.22f),
           T(W::Square, 0.14f, 0.16f, 784, 784, 8, 0.22f)}}},
        {"BowSound",
         {{T(W::Noise, 0, 0.09f, 0, 0, 30, 0.5f, 3500),
           T(W::Triangle, 0, 0.06f, 700, 300, 30, 0.25f)}}},
        {"RocketLauncher",
         {{T(W::Noise, 0, 0.35f, 0, 0, 6, 0.5f, 900, 0.03f),
           T(W::Saw, 0, 0.3f, 120, 60, 6, 0.2f, 0, 0.02f)}}},
        {"BlastSound",
         {{T(W::Noise, 0, 0.5f, 0, 0, 7, 0.8f, 600), T(W::Sine, 0, 0.35f, 110, 40, 8, 0.5f)}}},
        {"impactSound",
         {{T(W::Noise, 0, 0.06f, 0, 0, 45, 0.5f, 2000), T(W::Sine, 0, 0.05f, 220, 120, 40, 0.3f)}}},
        {"WinSound",
         {{T(W::Triangle, 0, 0.14f, 523, 523, 3, 0.35f),
           T(W::Triangle, 0.14f, 0.14f, 659, 659, 3, 0.35f),
           T(W::Triangle, 0.28f, 0.14f, 784, 784, 3, 0.35f),
           T(W::Triangle, 0.42f, 0.45f, 1047, 1047, 2.5f, 0.4f)}}},
        {"LoseSound",
         {{T(W::Saw, 0, 0.22f, 392, 370, 3, 0.25f, 0, 0.01f),
           T(W::Saw, 0.22f, 0.22f, 330, 311, 3, 0.25f, 0, 0.01f),
           T(W::Saw, 0.44f, 0.6f, 262, 220, 2.5f, 0.28f, 0, 0.01f)}}},
        {"MeleeAttack",
         {{T(W::Noise, 0, 0.08f, 0, 0, 35, 0.55f, 1800),
           T(W::Square, 0, 0.05f, 180, 90, 40, 0.15f)}}},
        {"CharacterDeath",
         {{T(W::Square, 0, 0.25f, 440, 110, 9, 0.2f),
           T(W::Noise, 0, 0.15f, 0, 0, 20, 0.25f, 1200)}}},
        {"FreezeBlast",
         {{T(W::Sine, 0, 0.3f, 1800, 2400, 8, 0.25f), T(W::Noise, 0, 0.25f, 0, 0, 10, 0.25f, 6000),
           T(W::Sine, 0.02f, 0.25f, 2700, 3200, 10, 0.12f)}}},
        {"Click", {{T(W::Sine, 0, 0.04f, 1200, 900, 60, 0.35f)}}},
    };
    return table;
}

}  // namespace

// Takes the latest end, not the last tone's: RocketLauncher lasts 0.35 s although its second tone
// stops at 0.3. No tones gives 0, and so an empty sample buffer.
float SynthRecipe::Length() const {
    float end = 0.0f;
    for (const Tone& t : tones)
        end = std::max(end, t.start + t.duration);
    return end;
}

std::vector<int16_t> Synthesize(const SynthRecipe& recipe, int sampleRate) {
    const size_t total = static_cast<size_t>(std::ceil(recipe.Length() * sampleRate));
    std::vector<float> mix(total, 0.0f);
    // The fixed seed keeps output repeatable. The state runs on from tone to tone, so reordering
    // noise tones changes the samples.
    uint32_t noise = 0x2545F491u;
    for (const Tone& t : recipe.tones) {
        const size_t first = static_cast<size_t>(t.start * sampleRate);
        const size_t count = static_cast<size_t>(t.duration * sampleRate);
        // Noise tones have a zero start frequency; the ratio of 1 avoids dividing by it.
        const float ratio = t.freqStart > 0.0f ? t.freqEnd / t.freqStart : 1.0f;
        const float alpha =
            t.lowpassHz > 0.0f ? 1.0f - std::exp(-kTwoPi * t.lowpassHz / sampleRate) : 1.0f;
        float phase = 0.0f, filtered = 0.0f;
        for (size_t i = 0; i < count && first + i < total; ++i) {
            const float s = static_cast<float>(i) / sampleRate;
            // Dividing by count - 1 makes the last sample land on freqEnd; a single-sample tone
            // would otherwise divide by zero.
            const float u = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
            const float freq = t.freqStart * std::pow(ratio, u);
            // Phase is accumulated rather than computed from time, so a changing pitch causes no
            // jumps. Wrapping it keeps it in the range Oscillate needs.
            phase += freq / sampleRate;
            phase -= std::floor(phase);
            float env = t.attack > 0.0f ? std::min(1.0f, s / t.attack) : 1.0f;
            env *= std::exp(-t.decay * s);
            const float left = t.duration - s;
            // Release multiplies the decay already applied. Click lasts 0.04 s with a 0.03 s
            // release, so its fade begins at 0.01 s.
            if (t.release > 0.0f && left < t.release) env *= std::max(0.0f, left / t.release);
            const float raw = Oscillate(t.wave, phase, noise);
            // With no lowpass alpha is 1 and this yields the raw value. At 600 Hz and 44100
            // samples a second alpha is about 0.08.
            filtered += alpha * (raw - filtered);
            mix[first + i] += filtered * env * t.volume;
        }
    }
    std::vector<int16_t> out(total);
    for (size_t i = 0; i < total; ++i) {
        // Soft clip so stacked voices saturate instead of wrapping.
        const float v = std::tanh(mix[i]);
        // tanh stays within -1..1, so the result fits int16_t: a mixed level of 1.0 becomes about
        // 24371.
        out[i] = static_cast<int16_t>(std::lround(v * 32000.0f));
    }
    return out;
}

// Matching is exact and case-sensitive. The pointer refers to the static table, so the caller must
// not free it.
const SynthRecipe* FindRecipe(std::string_view clipId) {
    for (auto& [id, recipe] : Table())
        if (id == clipId) return &recipe;
    return nullptr;
}

// An FNV-1a hash picks a start pitch of 400 to 999 Hz, which then rises by a quarter, for example
// 400 to 500. Different ids can share a pitch.
SynthRecipe FallbackRecipe(std::string_view clipId) {
    uint32_t h = 2166136261u;
    for (char c : clipId)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    const float f = 400.0f + static_cast<float>(h % 600u);
    return {{T(Wave::Triangle, 0, 0.08f, f, f * 1.25f, 20, 0.35f)}};
}

std::vector<std::string> RecipeIds() {
    std::vector<std::string> ids;
    for (auto& [id, recipe] : Table())
        ids.push_back(id);
    return ids;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    // Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 in two
    // bytes becomes 34 12.
    auto bytes = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 + dataBytes - 8.
    bytes(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    bytes(16, 4);
    bytes(1, 2);  // PCM
    bytes(1, 2);  // mono
    bytes(static_cast<uint32_t>(sampleRate), 4);
    bytes(static_cast<uint32_t>(sampleRate * 2), 4);
    bytes(2, 2);
    bytes(16, 2);
    tag("data");
    bytes(dataBytes, 4);
    for (int16_t s : samples)
        bytes(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace engine::sdl
