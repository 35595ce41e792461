// A pooled service for world-space floating texts: a text appears near a point for one second
// and goes back to the queue. Also the depth-sort helper of unit rigs (which leaves draw order
// to the renderer).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

namespace engine {
class Text;
class SpriteRenderer;
class Renderer;
}  // namespace engine

namespace game {

class CharacterHandler;
class FloatingTextManager;

class FloatingTet : public engine::Component {
  public:
    engine::Ref<engine::Text> text;

  private:
    friend class FloatingTextManager;
    engine::RoutineHandle pendingHide_;
};

class FloatingTextManager : public engine::Singleton<FloatingTextManager> {
  public:
    static constexpr float kShowSeconds = 1.0f;

    std::vector<engine::Ref<FloatingTet>> floatingtextsDefined;
    std::deque<engine::Ref<FloatingTet>> floatingTets;  // free items
    engine::Event<CharacterHandler*> OnZombiesKilled;   // nothing raises it

    // Queues every defined item.
    void Start() override;
    // Near position (a random point on a sphere of radius 3 around it) for one second.
    void SpawnText(const glm::vec3& position, const std::string& value, const glm::vec4& color);

  private:
    void Hide(FloatingTet* item);
};

class YSort2D : public engine::Component {
  public:
    int orderMultiplier = 100;
    float yOffset = 0.0f;
    engine::Ref<engine::Transform> referenceY;
    engine::Ref<engine::Renderer> sortingGroup;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    // Finds its renderer; warns when the object has none.
    void Awake() override;
    // Draw order is the renderer's (layer, order, then higher y first): nothing to do here.
    void LateUpdate() override {}
};

}  // namespace game
