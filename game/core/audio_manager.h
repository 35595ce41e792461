// Effect sounds by kind: one global player maps each sound kind to its clips and plays them on
// one output, overlapping; a rate-limited variant drops requests that come too close together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"
#include "engine/data/json_reader.h"
#include "game/core/sound_type.h"

namespace game {

struct SoundData {
    SoundType soundType = SoundType::TroopSpawn;
    std::vector<std::string> audioClips;  // clip ids; an empty id plays nothing
    bool pickRandom = false;
};

// The sound table of data/sounds.json.
struct SoundTable {
    std::vector<SoundData> sounds;
    std::vector<std::string> backgroundSounds;  // by BackgroundMode
    float minDelayBetweenBallSounds = 0.05f;

    static SoundTable Parse(const engine::JsonReader& r);
};

class AudioManager : public engine::Singleton<AudioManager> {
  public:
    std::vector<SoundData> soundDataList;
    std::vector<std::string> backgroundSounds;
    BackgroundMode currentMode = BackgroundMode::MainMenu;
    float minDelayBetweenBallSounds = 0.05f;
    float ballSoundTimer = 0.0f;

    void Configure(const SoundTable& table);

    void Start() override;
    void Update() override;

    // First entry of the kind; warns "Sound not found in list for {kind}" when there is none.
    void PlaySound(SoundType soundType, float audioscale = 1.0f);
    // Plays only when the rate-limit timer has run out, then restarts it.
    void PlayBallImpactSound(SoundType soundType, float impactVolume);
    // "Arrow", "Bullet", "Stone" play BowSound at vol; "Rocket" plays RocketLauncher at 1.
    void PlayWeaponSound(std::string_view weaponType, float vol);
    void SetBackgroundMode(BackgroundMode newMode) { currentMode = newMode; }
    void SubscribeGamanager() {}

    // The stored sound setting ("SoundSettings", default on) as the global volume, 1 or 0.
    static void ApplyStoredSoundSetting();

  protected:
    void OnSingletonAwake() override;
};

}  // namespace game
