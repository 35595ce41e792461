// Short messages that rise and fade over the match where something happened: why a dropped
// card went back ("Not enough coins", "Locked", "Levels differ", with a shake and a red flash
// of the card), what a sold card paid ("+5"). They are drawn on the HUD canvas, so an open
// panel's dimmer covers them like the rest of the HUD.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Image;
class Text;
}  // namespace engine

namespace game {

class DraggableItem;
class FortInstance;
enum class DropRefusal;

// The tag of the brief messages' objects: the layout check does not count them as covering.
inline constexpr const char* kFeedbackTag = "Feedback";
bool IsTransientFeedback(const engine::GameObject* go);

class FeedbackTexts : public engine::Component {
  public:
    static constexpr float kDuration = 1.1f;
    static constexpr float kRise = 110.0f;  // canvas units

    // Labels under the HUD canvas, used in turn.
    std::vector<engine::Ref<engine::Text>> labels;
    engine::Ref<engine::Camera> camera;  // the main camera when unset

    void ShowAtWorld(const glm::vec3& world, const std::string& text, const glm::vec4& color);
    // `ui` in canvas units from the canvas's bottom-left.
    void ShowAt(glm::vec2 ui, const std::string& text, const glm::vec4& color);

  private:
    size_t next_ = 0;
};

// Tells the player about the board's refusals and sales.
class BoardFeedback : public engine::Component {
  public:
    static constexpr glm::vec4 kRefusalColor{1.0f, 0.42f, 0.36f, 1.0f};
    static constexpr glm::vec4 kFlashTint{1.0f, 0.3f, 0.3f, 1.0f};
    static constexpr glm::vec4 kGainColor{1.0f, 0.86f, 0.3f, 1.0f};

    engine::Ref<FeedbackTexts> texts;

    void Start() override;
    void OnDestroy() override;

    void OnRefused(DraggableItem& item, DropRefusal reason);
    void OnSold(const glm::vec3& where, int value);

  private:
    void Flash(engine::Image* image);
    std::unordered_map<const engine::Image*, glm::vec4> restingColor_;
    engine::EventToken refusedToken_ = 0, soldToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
