/*
 * Loads the sound table from JSON and plays one-shot clips through the audio service. Parse builds
 * a SoundTable, Configure copies it into the manager, and the play methods then search that copy
 * by kind. Impact sounds pass through one shared timer that Update runs down, and the stored
 * on/off setting acts separately as a global volume.
 */
#include "game/core/audio_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/services/services.h"
#include "game/core/save_store.h"

namespace game {

SoundTable SoundTable::Parse(const engine::JsonReader& r) {
    r.RejectUnknown({"sounds", "backgroundSounds", "minDelayBetweenBallSounds"});
    // Used only to list the accepted names in the error for an unknown kind; SoundTypeFromString
    // does the actual matching, so a new kind must be added here too.
    static constexpr std::string_view kKinds[] = {
        "TroopSpawn",  "CardPick", "Upgrade",   "BowSound",    "RocketLauncher", "BlastSound",
        "impactSound", "WinSound", "LoseSound", "MeleeAttack", "CharacterDeath", "FreezeBlast"};
    SoundTable t;
    for (const auto& e : r.Array("sounds").Elements()) {
        e.RejectUnknown({"soundType", "audioClips", "pickRandom"});
        SoundData d;
        auto name = e.Require<std::string>("soundType");
        auto type = SoundTypeFromString(name);
        if (!type) e.Get("soundType").Fail(engine::UnknownNameProblem("sound kind", name, kKinds));
        d.soundType = *type;
        // An omitted field falls back to the default already in d, here an empty clip list, which
        // PlaySound treats as silence.
        d.audioClips = e.Optional("audioClips", d.audioClips);
        d.pickRandom = e.Optional("pickRandom", d.pickRandom);
        t.sounds.push_back(std::move(d));
    }
    t.backgroundSounds = r.Optional("backgroundSounds", t.backgroundSounds);
    // Accepts 0 to 10 seconds; at 0 the timer never blocks an impact sound.
    t.minDelayBetweenBallSounds =
        r.OptionalRange("minDelayBetweenBallSounds", t.minDelayBetweenBallSounds, 0.0f, 10.0f);
    return t;
}

// Replaces the whole configuration but leaves ballSoundTimer running, so a new delay applies from
// the next impact sound.
void AudioManager::Configure(const SoundTable& table) {
    soundDataList = table.sounds;
    backgroundSounds = table.backgroundSounds;
    minDelayBetweenBallSounds = table.minDelayBetweenBallSounds;
}

void AudioManager::OnSingletonAwake() {
    ApplyStoredSoundSetting();
}

void AudioManager::Start() {
    engine::Runtime::Get().scenes.MarkKeepAlive(&gameObject());
}

void AudioManager::Update() {
    // The timer may end slightly below zero, which counts as expired: 0.05 with frames of 0.016
    // reaches -0.014 after four updates.
    if (ballSoundTimer > 0.0f) ballSoundTimer -= engine::DeltaTime();
}

void AudioManager::PlaySound(SoundType soundType, float audioscale) {
    const SoundData* entry = nullptr;
    for (const auto& d : soundDataList)
        if (d.soundType == soundType) {
            entry = &d;
            break;
        }
    if (!entry) {
        engine::Log::Warn("Sound not found in list for " + std::string(ToString(soundType)));
        return;
    }
    if (entry->audioClips.empty()) return;
    int count = static_cast<int>(entry->audioClips.size());
    // The index is used unchecked, so three clips need a draw of 0, 1 or 2; the empty list has
    // already returned above.
    int index = entry->pickRandom ? engine::Random::Range(0, count) : 0;
    const std::string& clip = entry->audioClips[static_cast<size_t>(index)];
    if (clip.empty()) return;
    engine::Services::Audio().PlayOneShot(clip, audioscale);
}

void AudioManager::PlayBallImpactSound(SoundType soundType, float impactVolume) {
    // One timer serves every sound kind, so an impact of one kind also holds back the others.
    // Requests that come too early are dropped, not queued.
    if (ballSoundTimer > 0.0f) return;
    PlaySound(soundType, impactVolume);
    ballSoundTimer = minDelayBetweenBallSounds;
}

// Any other weapon name is silent, without a warning.
void AudioManager::PlayWeaponSound(std::string_view weaponType, float vol) {
    if (weaponType == "Arrow" || weaponType == "Bullet" || weaponType == "Stone")
        PlaySound(SoundType::BowSound, vol);
    else if (weaponType == "Rocket")
        PlaySound(SoundType::RocketLauncher, 1.0f);
}

void AudioManager::ApplyStoredSoundSetting() {
    bool soundOn = prefs::GetInt("SoundSettings", 1) != 0;
    engine::Services::Audio().SetGlobalVolume(soundOn ? 1.0f : 0.0f);
}

}  // namespace game
