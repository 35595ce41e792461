// The home placeholder: the selected level's name and a Play button, until the home screen
// exists.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class HomePlaceholder : public engine::Component {
  public:
    engine::Ref<engine::Text> levelNameText;
    engine::Ref<engine::Button> playButton;
    // {0} = the level's display name, {1} = its 1-based number.
    std::string levelNameFormat = "{0}";

    void Start() override;
    // The display name of the selected level (through its map array fallback), or "".
    static std::string SelectedLevelName();

  private:
    bool bound_ = false;
};

}  // namespace game
