// Sound output as the game sees it: one-shot clips by id with a volume scale, and a global
// volume. The frontend installs a real implementation; headless runs and tests use the null
// one (silent, keeps the volume), or the recording one to assert on what was played.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioService {
  public:
    virtual ~AudioService() = default;
    virtual void PlayOneShot(std::string_view clipId, float volumeScale = 1.0f) = 0;
    // 0..1, clamped. Scales everything played.
    virtual void SetGlobalVolume(float volume) = 0;
    virtual float GetGlobalVolume() const = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
};

class NullAudioService : public AudioService {
  public:
    void PlayOneShot(std::string_view clipId, float volumeScale = 1.0f) override;
    void SetGlobalVolume(float volume) override;
    float GetGlobalVolume() const override { return volume_; }
    void SetMuted(bool muted) override { muted_ = muted; }
    bool IsMuted() const override { return muted_; }
    int playCount() const { return plays_; }

  private:
    float volume_ = 1.0f;
    bool muted_ = false;
    int plays_ = 0;
};

class RecordingAudioService final : public NullAudioService {
  public:
    struct OneShot {
        std::string clipId;
        float volumeScale;
        float globalVolume;  // at the time of the call
        bool muted;
    };
    void PlayOneShot(std::string_view clipId, float volumeScale = 1.0f) override;
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    void Clear() { oneShots_.clear(); }

  private:
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
