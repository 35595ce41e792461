// Scene pieces that hold a place until the real screens exist: the home placeholder (the
// level's name and a Play button) and the match's fight button (shown while arranging, starts
// the fight).
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/game_state_listener.h"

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

class FightButtonStandIn : public GameStateListener {
  public:
    engine::Ref<engine::Button> button;

    void Start() override;
    void OnGameStateChanged(GameState state) override;

  private:
    bool bound_ = false;
};

}  // namespace game
