/*
 * Lends out pooled text items for a short time. Start hides the defined items and fills the free
 * queue; SpawnText takes one from the front, shows it and schedules Hide, which puts it at the
 * back. SpawnText therefore finds nothing to show until Start has run. YSort2D only looks up the
 * renderers on its own object.
 */
#include "game/combat/floating_text_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace game {

void FloatingTextManager::Start() {
    // It lives with its scene: moving it to the keep-alive scene from inside the update pass
    // would make the pass skip objects, and its texts belong to the match anyway.
    for (const auto& item : floatingtextsDefined)
        if (FloatingTet* t = item.Get()) {
            t->gameObject().SetActive(false);
            floatingTets.emplace_back(t);
        }
}

void FloatingTextManager::SpawnText(const glm::vec3& position, const std::string& value,
                                    const glm::vec4& color) {
    FloatingTet* item = nullptr;
    // Items destroyed while queued come back null; they are dropped here until a live one turns up
    // or the queue runs out.
    while (!item && !floatingTets.empty()) {
        item = floatingTets.front().Get();
        floatingTets.pop_front();
    }
    if (!item) {
        engine::Log::Warn("No FloatingTet available in the queue.");
        return;
    }
    StopRoutine(item->pendingHide_);
    item->transform().SetPosition(position + engine::Random::OnUnitSphere() * 3.0f);
    if (engine::Text* t = item->text.Get()) {
        t->color = color;
        t->SetText(value);
    }
    item->gameObject().SetActive(true);
    // The callback holds a Ref, so an item destroyed before the delay ends reaches Hide as null
    // and is not queued again.
    engine::Ref<FloatingTet> ref(item);
    item->pendingHide_ = Invoke(kShowSeconds, [this, ref] { Hide(ref.Get()); });
}

void FloatingTextManager::Hide(FloatingTet* item) {
    if (!item) return;
    item->pendingHide_ = {};
    item->gameObject().SetActive(false);
    floatingTets.emplace_back(item);
}

void YSort2D::Awake() {
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!sortingGroup) sortingGroup = gameObject().GetComponent<engine::Renderer>();
    if (!sortingGroup && !spriteRenderer)
        engine::Log::Warn("[YSort2D] " + gameObject().name +
                          " needs a sorting group or a sprite renderer");
}

}  // namespace game
