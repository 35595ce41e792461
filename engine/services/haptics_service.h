// Vibration feedback patterns; a no-op on the desktop, recorded for tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// A new pattern also needs a case in ToString, or it is reported as "Unknown".
enum class HapticPattern : uint8_t {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};
std::string_view ToString(HapticPattern p);

class HapticsService {
  public:
    // Virtual because implementations are owned and deleted through a pointer to this base.
    virtual ~HapticsService() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

class NullHapticsService : public HapticsService {
  public:
    // Drops the pattern and keeps only the count.
    void Play(HapticPattern) override { ++plays_; }
    int playCount() const { return plays_; }

  private:
    int plays_ = 0;
};

class RecordingHapticsService final : public HapticsService {
  public:
    // Appends in call order and keeps duplicates, so tests can check the exact sequence.
    void Play(HapticPattern pattern) override { played_.push_back(pattern); }
    const std::vector<HapticPattern>& played() const { return played_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<HapticPattern> played_;
};

}  // namespace engine
