// The tag of the mission's guides drawn over the board (the focus overlay, the pointing hand,
// the pointer follower). They point at the controls they lie over and take no pointer events,
// so the layout check does not count them as covering anything.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

inline constexpr const char* kTutorialGuideTag = "TutorialGuide";

// The object or one of its parents carries the tag.
bool IsTutorialGuide(const engine::GameObject* go);

}  // namespace game
