// Sound effects made at start-up from short recipes (tones and noise bursts with envelopes),
// so the game has a voice for every clip id without shipping audio files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One voice of a clip. Pitch glides exponentially from freqStart to freqEnd; the envelope is a
// linear attack, an exponential decay while it holds, and a linear release at the end.
struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;  // seconds from the clip start
    float duration = 0.1f;
    float freqStart = 440.0f;
    float freqEnd = 440.0f;
    float attack = 0.005f;
    float decay = 0.0f;  // 1/s; 0 holds the level
    float release = 0.03f;
    float volume = 0.5f;
    float lowpassHz = 0.0f;  // one-pole filter; 0 leaves the voice bright
};

struct SynthRecipe {
    std::vector<Tone> tones;
    float Length() const;
};

// Mono signed 16-bit samples. Deterministic: the same recipe gives the same samples.
std::vector<int16_t> Synthesize(const SynthRecipe& recipe, int sampleRate);

// The recipe for a clip id, or nullptr when the table has none.
const SynthRecipe* FindRecipe(std::string_view clipId);
// A short blip whose pitch depends on the id, for ids the table does not know.
SynthRecipe FallbackRecipe(std::string_view clipId);
std::vector<std::string> RecipeIds();

// A RIFF/WAVE file image of mono 16-bit samples, for loaders that take files.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace engine::sdl
