/*
 * Walks from the object up through its parents until one carries the tag; null gives false.
 */
#include "game/tutorial/guide_tag.h"

#include "engine/core/object.h"

namespace game {

bool IsTutorialGuide(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().tag == kTutorialGuideTag) return true;
    return false;
}

}  // namespace game
