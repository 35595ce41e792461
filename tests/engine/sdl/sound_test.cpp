/*
 * Follows sound from recipe to playback: recipes become 16-bit samples, samples become a WAV
 * image, and a SoundPlayer plays clips on SDL's dummy driver. The synth tests are plain
 * computation and need no device, while the player fixture picks the driver before a test opens
 * its player. LogCapture counts the warnings through which unknown clips, broken files and an
 * absent device are reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/sdl/sound_player.h"
#include "engine/sdl/sound_synth.h"
#include "sdl_test_support.h"

namespace {

using namespace engine::sdl;

TEST(SoundSynthTest, EveryRecipeMakesAnAudibleClipOfItsLength) {
    for (const std::string& id : RecipeIds()) {
        const SynthRecipe* recipe = FindRecipe(id);
        ASSERT_NE(recipe, nullptr) << id;
        const auto samples = Synthesize(*recipe, 22050);
        // A partial sample rounds up: 0.3333 s at 22050 Hz is 7349.27, so 7350 samples.
        EXPECT_EQ(samples.size(), static_cast<size_t>(std::ceil(recipe->Length() * 22050))) << id;
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Full scale is 32767, so this asks for roughly a tenth of it.
        EXPECT_GT(peak, 3000) << id << " is nearly silent";
        // Envelopes end in a release: the last sample is quiet, so the clip does not click.
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 2000) << id;
    }
}

TEST(SoundSynthTest, SameRecipeSameSamples) {
    const SynthRecipe* blast = FindRecipe("BlastSound");
    ASSERT_NE(blast, nullptr);
    // Two runs must agree sample for sample, so synthesis may not depend on earlier calls.
    EXPECT_EQ(Synthesize(*blast, 44100), Synthesize(*blast, 44100));
    EXPECT_EQ(FindRecipe("NoSuchClip"), nullptr);
    // An unknown name has no recipe of its own, yet the fallback still has something to play.
    EXPECT_FALSE(FallbackRecipe("NoSuchClip").tones.empty());
}

TEST(SoundSynthTest, WavImageHasTheRiffLayout) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767};
    const auto wav = EncodeWav(samples, 8000);
    // A 44-byte header plus four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(wav[40], 8);  // data bytes, little endian
    // The fourth sample starts at 44 + 3 * 2 = 50. Its value 32767 is 0x7FFF, stored low byte
    // first.
    EXPECT_EQ(wav[50], 0xFF);
    EXPECT_EQ(wav[51], 0x7F);
}

class SoundPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { sdltest::UseHeadlessDrivers(); }
};

TEST_F(SoundPlayerTest, PlaysKnownClipsAndWarnsOncePerUnknownOne) {
    sdltest::TempDataDir dir;
    SoundPlayer player;
    ASSERT_TRUE(player.Open(dir.path() + "/sounds"));
    engine::LogCapture log;
    player.PlayOneShot("Upgrade");
    player.PlayOneShot("Upgrade", 0.3f);
    player.PlayOneShot("Mystery");
    player.PlayOneShot("Mystery");
    // Unknown clips count as started plays too, so two known and two unknown give 4, with a single
    // warning for the repeated name.
    EXPECT_EQ(player.playsStarted(), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("Mystery"));
}

TEST_F(SoundPlayerTest, AWavFileReplacesTheSynthesisedClip) {
    sdltest::TempDataDir dir;
    const auto wav = EncodeWav(Synthesize(*FindRecipe("Click"), 22050), 22050);
    // The sound of one recipe is stored under another clip's name; the file name alone decides
    // which clip it replaces.
    dir.Write("sounds/CardPick.wav", std::string(wav.begin(), wav.end()));
    dir.Write("sounds/BowSound.wav", "not a wav file");
    SoundPlayer player;
    // Set up before Open, so warnings are caught whether files are read on opening or on first
    // use.
    engine::LogCapture log;
    ASSERT_TRUE(player.Open(dir.path() + "/sounds"));
    EXPECT_TRUE(player.LoadedFromFile("CardPick"));
    EXPECT_FALSE(player.LoadedFromFile("Upgrade"));
    // A broken file falls back to the recipe with a warning naming it.
    EXPECT_TRUE(player.HasClip("BowSound"));
    EXPECT_FALSE(player.LoadedFromFile("BowSound"));
    EXPECT_TRUE(log.ContainsSubstring("BowSound.wav"));
}

TEST_F(SoundPlayerTest, MuteAndBackgroundSilenceWithoutLosingTheVolume) {
    SoundPlayer player;
    ASSERT_TRUE(player.Open(""));
    // Muting and suspending each force the effective volume to zero on their own, but leave the
    // stored 0.6 alone, so it returns once both are off.
    player.SetGlobalVolume(0.6f);
    player.SetMuted(true);
    EXPECT_FLOAT_EQ(player.effectiveVolume(), 0.0f);
    player.SetMuted(false);
    player.SetSuspended(true);
    EXPECT_FLOAT_EQ(player.effectiveVolume(), 0.0f);
    player.SetSuspended(false);
    EXPECT_FLOAT_EQ(player.effectiveVolume(), 0.6f);
    // Values above the range are clamped to 1.
    player.SetGlobalVolume(7.0f);
    EXPECT_FLOAT_EQ(player.GetGlobalVolume(), 1.0f);
}

TEST_F(SoundPlayerTest, NoDeviceMeansOneWarningAndSilence) {
    // Replaces the driver chosen in SetUp with a name SDL does not know, so opening the device
    // fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundPlayer player;
    engine::LogCapture log;
    EXPECT_FALSE(player.Open(""));
    EXPECT_FALSE(player.available());
    // Calls after a failed Open are still allowed: no play is counted, and the warning total stays
    // at one.
    player.PlayOneShot("Upgrade");
    player.SetGlobalVolume(0.5f);
    EXPECT_EQ(player.playsStarted(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("no audio device"));
    // The environment belongs to the whole process, so the working driver is put back for later
    // tests.
    sdltest::UseHeadlessDrivers();
}

}  // namespace
