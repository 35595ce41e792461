/*
 * Forwards haptic requests to the platform service, reading the stored setting anew for each
 * request, so a change applies from the next one.
 */
#include "game/core/haptics.h"

#include "engine/services/services.h"
#include "game/core/save_store.h"

namespace game {

bool HapticsEnabled() {
    return prefs::GetInt("VibrationsHaptics", 1) != 0;
}

void RequestHaptic(HapticKind kind) {
    if (!HapticsEnabled()) return;
    engine::Services::Haptics().Play(kind == HapticKind::Success
                                         ? engine::HapticPattern::Success
                                         : engine::HapticPattern::LightImpact);
}

}  // namespace game
