/*
 * Plays short sound clips through SDL_mixer, taking each from a WAV file when there is one and
 * synthesising it otherwise. Open starts the device and prepares every known recipe; Play then
 * finds the clip in the cache, loading unknown ids on demand, and starts it on a free channel.
 * Volume, mute and suspension are stored as separate settings that ApplyMaster turns into one
 * master volume. Loaded chunks belong to the cache and must be freed while the mixer is still
 * open.
 */
#include "engine/sdl/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/data_loader.h"
#include "engine/sdl/sound_synth.h"

namespace engine::sdl {

struct SoundPlayer::Clip {
    Mix_Chunk* chunk = nullptr;
    bool fromFile = false;
    ~Clip() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {
constexpr int kChannels = 32;
}

SoundPlayer::SoundPlayer() = default;
SoundPlayer::~SoundPlayer() {
    Close();
}

bool SoundPlayer::Open(const std::string& soundsDir) {
    Close();
    soundsDir_ = soundsDir;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("Audio", std::string("no audio device, playing silent: ") + SDL_GetError());
        return false;
    }
    // Remembered apart from open_ so that the audio subsystem is quit exactly once for each
    // successful start.
    subsystemStarted_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warn("Audio", std::string("no audio device, playing silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate than the 44100 asked for; clips are synthesised at the
    // rate it reports.
    if (Mix_QuerySpec(&freq, &format, &channels) != 0 && freq > 0) sampleRate_ = freq;
    Mix_AllocateChannels(kChannels);
    open_ = true;
    ApplyMaster();
    // Every known clip is made now so the first play of each costs nothing.
    for (const std::string& id : RecipeIds())
        ClipFor(id);
    return true;
}

void SoundPlayer::Close() {
    if (open_) {
        // Playback stops before the chunks are freed, and the chunks go before the mixer closes,
        // because channels may still be reading them.
        Mix_HaltChannel(-1);
        clips_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    clips_.clear();
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

Mix_Chunk* SoundPlayer::LoadClip(const std::string& id) {
    auto clip = std::make_unique<Clip>();
    // An id containing a path separator never reaches the file lookup and goes straight to the
    // recipes.
    if (!soundsDir_.empty() && id.find_first_of("/\\") == std::string::npos) {
        const std::filesystem::path folder(soundsDir_);
        const std::filesystem::path file = folder / (id + ".wav");
        // The same confined path check as every data file: no link out of the data directory.
        const auto resolved =
            DataDir(folder.parent_path()).ResolvePath((folder.filename() / (id + ".wav")).string());
        std::error_code ec;
        if (!resolved) {
            Log::Warn("Audio", resolved.Error() + "; using the built-in sound");
        } else if (std::filesystem::is_regular_file(*resolved, ec)) {
            clip->chunk = Mix_LoadWAV(resolved->string().c_str());
            if (clip->chunk)
                clip->fromFile = true;
            else
                Log::Warn("Audio", file.string() + ": cannot load: " + Mix_GetError() +
                                       "; using the built-in sound");
        }
    }
    if (!clip->chunk) {
        const SynthRecipe* recipe = FindRecipe(id);
        // Declared outside the branch because recipe may point to it until the synthesis below is
        // done.
        SynthRecipe fallback;
        if (!recipe) {
            // The set lets each unknown id warn only once.
            if (warned_.insert(id).second)
                Log::Warn("Audio", "no sound for clip '" + id + "'; using a default blip");
            fallback = FallbackRecipe(id);
            recipe = &fallback;
        }
        const std::vector<uint8_t> wav = EncodeWav(Synthesize(*recipe, sampleRate_), sampleRate_);
        // SDL reads straight from wav without copying it, so the vector must outlive the load; the
        // 1 in the next call makes the mixer free rw.
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        clip->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    Mix_Chunk* chunk = clip->chunk;
    // Stored even when chunk is null, so a clip that failed is not attempted again on each play;
    // Play returns early for it.
    clips_[id] = std::move(clip);
    return chunk;
}

Mix_Chunk* SoundPlayer::ClipFor(std::string_view clipId) {
    if (auto it = clips_.find(std::string(clipId)); it != clips_.end()) return it->second->chunk;
    return LoadClip(std::string(clipId));
}

void SoundPlayer::Play(std::string_view clipId, float volumeScale) {
    if (!open_ || clipId.empty()) return;
    Mix_Chunk* chunk = ClipFor(clipId);
    if (!chunk) return;
    // The channel's volume carries this play's scale, so it is set before the play starts.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: drop this one
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, a scale of 0.3 gives 38.4 and
    // so 38.
    Mix_Volume(channel, static_cast<int>(scale * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(channel, chunk, 0) >= 0) ++playsStarted_;
}

void SoundPlayer::StopAll() {
    if (open_) Mix_HaltChannel(-1);
}

void SoundPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyMaster();
}

void SoundPlayer::SetSuspended(bool suspended) {
    // Held apart from muted_, so coming back from the background leaves the player's mute as it
    // was.
    suspended_ = suspended;
    ApplyMaster();
}

void SoundPlayer::SetMuted(bool muted) {
    muted_ = muted;
    ApplyMaster();
}

void SoundPlayer::ApplyMaster() {
    // Settings changed while closed are only stored; Open calls this again once the device is
    // running.
    if (!open_) return;
    Mix_MasterVolume(static_cast<int>(effectiveVolume() * MIX_MAX_VOLUME + 0.5f));
}

// Looks only in the cache and loads nothing; an entry whose chunk failed to load still counts.
bool SoundPlayer::HasClip(std::string_view clipId) const {
    return clips_.count(std::string(clipId)) > 0;
}

bool SoundPlayer::LoadedFromFile(std::string_view clipId) const {
    auto it = clips_.find(std::string(clipId));
    return it != clips_.end() && it->second->fromFile;
}

}  // namespace engine::sdl
