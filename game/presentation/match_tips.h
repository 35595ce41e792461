// What the match teaches: the one-line tip of the fail panel, chosen from how the player
// played (no fort at the fights, no merge, or else the upgrades), and the hint shown at the
// first fight a player ever sees that the hero's fall loses the match.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/core/game_state_listener.h"

namespace engine {
class Text;
}

namespace game {

class MatchTips : public GameStateListener {
  public:
    static constexpr const char* kBuyTip = "Buy cards before you fight";
    static constexpr const char* kMergeTip = "Merge forts to raise their level";
    static constexpr const char* kUpgradeTip = "Upgrades make your troops stronger";

    void OnGameStateChanged(GameState state) override;
    // Looks at the board now as well: what the player holds when the match is lost counts.
    std::string Tip();

    int fortsSeen() const { return fortsSeen_; }
    int highestLevel() const { return highestLevel_; }

  private:
    void Sample();
    int fortsSeen_ = 0;
    int highestLevel_ = 0;
};

class HeroHint : public GameStateListener {
  public:
    static constexpr const char* kShownKey = "HeroHintShown";
    static constexpr const char* kText = "Keep your hero alive: if it falls, the match is lost";
    static constexpr float kSeconds = 5.0f;

    engine::Ref<engine::Text> label;

    void Start() override;
    void OnGameStateChanged(GameState state) override;
};

}  // namespace game
