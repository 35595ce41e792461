/*
 * Holds the current audio, haptics and browser services for each thread and hands them out by
 * reference. The setters swap in a new one or, given null, a silent default, so the getters always
 * have an object to return.
 */
#include "engine/services/services.h"

namespace engine {
namespace {

struct Slots {
    std::unique_ptr<AudioService> audio = std::make_unique<NullAudioService>();
    std::unique_ptr<HapticsService> haptics = std::make_unique<NullHapticsService>();
    std::unique_ptr<BrowserService> browser = std::make_unique<NullBrowserService>();
};

Slots& S() {
    // Being thread_local, a service installed on one thread is not seen by another.
    thread_local Slots slots;
    return slots;
}

}  // namespace

AudioService& Services::Audio() {
    return *S().audio;
}
HapticsService& Services::Haptics() {
    return *S().haptics;
}
BrowserService& Services::Browser() {
    return *S().browser;
}

// Replacing a service destroys the old one, so references from Audio must not be kept across this
// call.
void Services::SetAudio(std::unique_ptr<AudioService> s) {
    S().audio = s ? std::move(s) : std::make_unique<NullAudioService>();
}
void Services::SetHaptics(std::unique_ptr<HapticsService> s) {
    S().haptics = s ? std::move(s) : std::make_unique<NullHapticsService>();
}
void Services::SetBrowser(std::unique_ptr<BrowserService> s) {
    S().browser = s ? std::move(s) : std::make_unique<NullBrowserService>();
}
void Services::ResetToDefaults() {
    SetAudio(nullptr);
    SetHaptics(nullptr);
    SetBrowser(nullptr);
}

ScopedRecordingServices::ScopedRecordingServices() {
    auto a = std::make_unique<RecordingAudioService>();
    auto h = std::make_unique<RecordingHapticsService>();
    auto b = std::make_unique<RecordingBrowserService>();
    // These raw pointers are taken before ownership moves away; they dangle once the service is
    // replaced.
    audio_ = a.get();
    haptics_ = h.get();
    browser_ = b.get();
    Services::SetAudio(std::move(a));
    Services::SetHaptics(std::move(h));
    Services::SetBrowser(std::move(b));
}

// Restores the defaults, not whatever was installed before, so scopes do not nest.
ScopedRecordingServices::~ScopedRecordingServices() {
    Services::ResetToDefaults();
}

}  // namespace engine
