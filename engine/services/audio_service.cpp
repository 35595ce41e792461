/*
 * Counts or records sound requests without playing anything.
 */
#include "engine/services/audio_service.h"

#include <algorithm>

namespace engine {

void NullAudioService::PlayOneShot(std::string_view, float) {
    ++plays_;
}

void NullAudioService::SetGlobalVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void RecordingAudioService::PlayOneShot(std::string_view clipId, float volumeScale) {
    // The base call keeps playCount in step with the list.
    NullAudioService::PlayOneShot(clipId, volumeScale);
    // Volume and mute are captured now, since later changes must not alter earlier records.
    oneShots_.push_back({std::string(clipId), volumeScale, GetGlobalVolume(), IsMuted()});
}

}  // namespace engine
