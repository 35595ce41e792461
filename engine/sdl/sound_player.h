// Plays the game's clips with SDL_mixer: a file data/sounds/<id>.wav when there is one,
// otherwise the clip synthesised from its recipe. Without an audio device the player stays
// silent after one warning and every call is a no-op.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/services/audio_service.h"

struct Mix_Chunk;

namespace engine::sdl {

class SoundPlayer final : public AudioService {
  public:
    SoundPlayer();
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // soundsDir may be empty or missing. Returns false (and stays silent) without a device.
    bool Open(const std::string& soundsDir);
    void Close();
    bool available() const { return open_; }

    // Overlaps whatever is playing. volumeScale multiplies the global volume for this play.
    void Play(std::string_view clipId, float volumeScale = 1.0f);
    void StopAll();

    // Global output volume, 0..1 (the game's sound setting).
    void SetVolume(float volume);
    float volume() const { return volume_; }
    // Silences output without touching the game's volume or mute (window in the background).
    void SetSuspended(bool suspended);
    bool suspended() const { return suspended_; }
    // What the mixer outputs now, 0..1.
    float effectiveVolume() const { return suspended_ || muted_ ? 0.0f : volume_; }

    // AudioService
    void PlayOneShot(std::string_view clipId, float volumeScale = 1.0f) override {
        Play(clipId, volumeScale);
    }
    void SetGlobalVolume(float volume) override { SetVolume(volume); }
    float GetGlobalVolume() const override { return volume_; }
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_; }

    int playsStarted() const { return playsStarted_; }
    bool HasClip(std::string_view clipId) const;
    bool LoadedFromFile(std::string_view clipId) const;

  private:
    struct Clip;
    Mix_Chunk* ClipFor(std::string_view clipId);
    Mix_Chunk* LoadClip(const std::string& id);
    void ApplyMaster();

    bool open_ = false;
    bool subsystemStarted_ = false;
    bool suspended_ = false;
    bool muted_ = false;
    float volume_ = 1.0f;
    int sampleRate_ = 44100;
    int playsStarted_ = 0;
    std::string soundsDir_;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine::sdl
