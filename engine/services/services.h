// Where game code finds the platform services. Defaults are the null implementations
// (silent audio, no vibration, a browser that opens nothing), so headless runs and tests need
// no setup; the window frontend installs the real ones at start. One set per thread.
#pragma once

#include <memory>

#include "engine/services/audio_service.h"
#include "engine/services/browser_service.h"
#include "engine/services/haptics_service.h"

namespace engine {

class Services {
  public:
    static AudioService& Audio();
    static HapticsService& Haptics();
    static BrowserService& Browser();

    // Passing null restores the default.
    static void SetAudio(std::unique_ptr<AudioService> s);
    static void SetHaptics(std::unique_ptr<HapticsService> s);
    static void SetBrowser(std::unique_ptr<BrowserService> s);
    static void ResetToDefaults();
};

// Installs recording services for its lifetime (tests), then restores the defaults.
class ScopedRecordingServices {
  public:
    ScopedRecordingServices();
    ~ScopedRecordingServices();
    ScopedRecordingServices(const ScopedRecordingServices&) = delete;
    ScopedRecordingServices& operator=(const ScopedRecordingServices&) = delete;
    RecordingAudioService& audio() { return *audio_; }
    RecordingHapticsService& haptics() { return *haptics_; }
    RecordingBrowserService& browser() { return *browser_; }

  private:
    RecordingAudioService* audio_;
    RecordingHapticsService* haptics_;
    RecordingBrowserService* browser_;
};

}  // namespace engine
