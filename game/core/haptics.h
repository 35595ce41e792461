// Haptic feedback requests of the game: success when a match is won, a light impact when a
// powerup card is picked. Requests honour the stored vibration setting ("VibrationsHaptics",
// default on).
#pragma once

namespace game {

enum class HapticKind { Success, LightImpact };

// Plays the pattern on the platform's haptics service unless vibration is switched off.
void RequestHaptic(HapticKind kind);
bool HapticsEnabled();

}  // namespace game
