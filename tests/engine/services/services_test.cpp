/*
 * Checks the browser, audio and haptics services reached through the static Services accessors.
 * ScopedRecordingServices swaps in recorders for its lifetime, so calls made through Services can
 * be read back from it, and its end brings the defaults back. The services are shared by the whole
 * process, so state set in one test must not reach the next.
 */
#include "engine/services/services.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(BrowserService, OpensOnlyPlainHttpsAddresses) {
    // Accepted addresses have the https scheme in either case and a host. Other schemes, an empty
    // host, whitespace anywhere and a leading dash are refused.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org", true},
        {"HTTPS://Example.org/privacy?x=1#top", true},
        {"https://example.org/terms", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {"https://example.org\t", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"", false},
    };
    ScopedRecordingServices services;
    LogCapture log;
    size_t accepted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Services::Browser().OpenUrl(c.url), c.ok) << c.url;
        // CheckUrl returns an empty string for an acceptable address, and must agree with what
        // OpenUrl did.
        EXPECT_EQ(BrowserService::CheckUrl(c.url).empty(), c.ok) << c.url;
        accepted += c.ok;
    }
    ASSERT_EQ(services.browser().opened().size(), accepted);
    EXPECT_EQ(services.browser().opened()[0], "https://example.org");
    // One warning per refusal: 14 cases less 3 accepted leaves 11. CheckUrl itself adds none.
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(std::size(cases) - accepted));
    EXPECT_TRUE(log.ContainsSubstring("refused to open \"file:///etc/passwd\""));
}

TEST(Services, DefaultsAreSilentAndScopedRecordingRestoresThem) {
    {
        // The inner block ends the recorder's life before the defaults are checked below.
        ScopedRecordingServices services;
        Services::Audio().SetGlobalVolume(0.25f);
        Services::Audio().PlayOneShot("CardPick", 0.5f);
        Services::Audio().SetMuted(true);
        Services::Audio().PlayOneShot("Merge");
        Services::Haptics().Play(HapticPattern::Success);
        Services::Haptics().Play(HapticPattern::LightImpact);
        ASSERT_EQ(services.audio().oneShots().size(), 2u);
        EXPECT_EQ(services.audio().oneShots()[0].clipId, "CardPick");
        EXPECT_EQ(services.audio().oneShots()[0].volumeScale, 0.5f);
        // Each record keeps the volume and mute state at the time of the call. A muted call is
        // still recorded, only flagged.
        EXPECT_EQ(services.audio().oneShots()[0].globalVolume, 0.25f);
        EXPECT_TRUE(services.audio().oneShots()[1].muted);
        EXPECT_EQ(services.haptics().played(),
                  (std::vector<HapticPattern>{HapticPattern::Success, HapticPattern::LightImpact}));
    }
    // The 0.25 and the mute went to the recorder, so the default service still has its initial
    // state.
    EXPECT_EQ(Services::Audio().GetGlobalVolume(), 1.0f);
    EXPECT_FALSE(Services::Audio().IsMuted());
    // The default service clamps to 0..1 at both ends.
    Services::Audio().SetGlobalVolume(7.0f);
    EXPECT_EQ(Services::Audio().GetGlobalVolume(), 1.0f);
    Services::Audio().SetGlobalVolume(-1.0f);
    EXPECT_EQ(Services::Audio().GetGlobalVolume(), 0.0f);
    LogCapture log;
    EXPECT_TRUE(Services::Browser().OpenUrl("https://example.org"));  // null: logs only
    EXPECT_TRUE(log.ContainsSubstring("would open https://example.org"));
    // The volume was left at 0 above; this keeps it from reaching later tests.
    Services::ResetToDefaults();
    EXPECT_EQ(ToString(HapticPattern::Success), "Success");
}

}  // namespace
}  // namespace engine
