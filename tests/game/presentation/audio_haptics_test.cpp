/*
 * Checks sound and vibration requests by reading what the recording services received, so nothing
 * has to be heard or felt. The fixture gives the audio manager a small sound table, and the tests
 * then look at the clips and volumes that reached the audio service. Stored settings are written
 * straight to the save store to show when they take effect.
 */
#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "game/core/haptics.h"

using namespace game;
using game::testing::RuntimeFixture;

namespace {

class AudioTest : public RuntimeFixture {
  protected:
    AudioManager* audio = nullptr;
    void SetUp() override {
        RuntimeFixture::SetUp();
        audio = Add<AudioManager>("Audio");
        SoundTable t;
        t.sounds.push_back({SoundType::impactSound, {"hit_a"}, false});
        t.sounds.push_back({SoundType::impactSound, {"hit_b"}, false});  // never used
        t.sounds.push_back({SoundType::CardPick, {}, false});
        t.sounds.push_back({SoundType::BowSound, {"bow"}, false});
        t.minDelayBetweenBallSounds = 0.05f;
        audio->Configure(t);
        rt.Step();
    }
    const auto& plays() { return services.audio().oneShots(); }
};

}  // namespace

TEST_F(AudioTest, FirstEntryOfAKindPlaysAndMissingKindsWarn) {
    audio->PlaySound(SoundType::impactSound, 0.5f);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clipId, "hit_a");
    EXPECT_FLOAT_EQ(plays()[0].volumeScale, 0.5f);
    audio->PlaySound(SoundType::CardPick);  // no clips: silent, no warning
    audio->PlaySound(SoundType::LoseSound);
    EXPECT_EQ(plays().size(), 1u);
    EXPECT_TRUE(log.Contains("Sound not found in list for LoseSound"));
    // Exactly one warning: the kind with an empty clip list raised none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(AudioTest, RateLimitedRequestsNeedTheMinimumGap) {
    // Clearing the recorded plays and the timer makes each call independent, so the result counts
    // only its own two requests.
    auto requestsApart = [&](int frames) {
        services.audio().Clear();
        audio->ballSoundTimer = 0.0f;
        audio->PlayBallImpactSound(SoundType::impactSound, 1.0f);
        rt.StepFrames(frames);
        audio->PlayBallImpactSound(SoundType::impactSound, 1.0f);
        return plays().size();
    };
    // Two frames are shorter than the 0.05 s gap, so the second request is dropped; four frames
    // are longer, so both play.
    EXPECT_EQ(requestsApart(2), 1u);  // 0.033 s
    EXPECT_EQ(requestsApart(4), 2u);  // 0.067 s
}

TEST_F(AudioTest, WeaponSoundsByType) {
    // The stone plays the bow's clip at the given volume. The sword adds no play at all.
    audio->PlayWeaponSound("Stone", 0.3f);
    audio->PlayWeaponSound("Sword", 1.0f);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clipId, "bow");
    EXPECT_FLOAT_EQ(plays()[0].volumeScale, 0.3f);
}

TEST_F(AudioTest, StoredSoundSettingIsAppliedWhenTheManagerStarts) {
    store->SetInt("SoundSettings", 0);
    Add<AudioManager>("Audio 2");
    EXPECT_FLOAT_EQ(services.audio().GetGlobalVolume(), 0.0f);
    store->SetInt("SoundSettings", 1);
    // A changed setting reaches the volume through this static call, without another manager being
    // created.
    AudioManager::ApplyStoredSoundSetting();
    EXPECT_FLOAT_EQ(services.audio().GetGlobalVolume(), 1.0f);
}

TEST_F(AudioTest, HapticsHonourTheVibrationSetting) {
    // Nothing is stored yet, and the request still plays: a missing setting counts as on.
    RequestHaptic(HapticKind::Success);
    store->SetInt("VibrationsHaptics", 0);
    RequestHaptic(HapticKind::LightImpact);
    store->SetInt("VibrationsHaptics", 1);
    RequestHaptic(HapticKind::LightImpact);
    // The light impact was requested twice but appears once, because the one made while the
    // setting was 0 is dropped.
    EXPECT_EQ(services.haptics().played(),
              (std::vector<engine::HapticPattern>{engine::HapticPattern::Success,
                                                  engine::HapticPattern::LightImpact}));
}
