/*
 * Maps each haptic pattern to its fixed name, returned as a view of a string literal that stays
 * valid for the whole run.
 */
#include "engine/services/haptics_service.h"

namespace engine {

std::string_view ToString(HapticPattern p) {
    switch (p) {
        case HapticPattern::Selection:
            return "Selection";
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Warning:
            return "Warning";
        case HapticPattern::Failure:
            return "Failure";
        case HapticPattern::LightImpact:
            return "LightImpact";
        case HapticPattern::MediumImpact:
            return "MediumImpact";
        case HapticPattern::HeavyImpact:
            return "HeavyImpact";
        case HapticPattern::RigidImpact:
            return "RigidImpact";
        case HapticPattern::SoftImpact:
            return "SoftImpact";
    }
    // Reached only by a value cast from outside the enumerators. Without a default case, compilers
    // can warn about an unhandled pattern.
    return "Unknown";
}

}  // namespace engine
