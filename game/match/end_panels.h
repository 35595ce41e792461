// The end-of-match panels. The win panel pays the match's reward and its continue button fades
// to the home screen itself; the fail panel's asks the match controller to go home. However
// often a panel is initialised, one click makes one transition and the reward is paid once.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class MatchReward;

class WinPanel : public engine::Component {
  public:
    engine::Ref<engine::Text> CoinsText;
    engine::Ref<engine::Text> DiamondsText;  // the diamonds the win paid; may be absent
    engine::Ref<engine::Button> Button;
    // The match's own reward; may be absent.
    engine::Ref<MatchReward> reward;

    // Binds the continue button, pays the match's reward (once per match) and shows "+" with
    // coins plus the reward paid, and "+" with the diamonds paid.
    void initializeThis(int coins);

  private:
    engine::Ref<engine::Button> boundButton_;
    engine::EventToken token_ = 0;
};

class FailPanel : public engine::Component {
  public:
    engine::Ref<engine::Text> WaveText;  // set in the scene
    engine::Ref<engine::Text> coinsWon;
    engine::Ref<engine::Button> button;
    // Plays the same level again; may be absent.
    engine::Ref<engine::Button> retryButton;
    // A one-line lesson from the match, from tipSource; both may be absent.
    engine::Ref<engine::Text> tipText;
    std::function<std::string()> tipSource;

    // Shows coins without a sign and the tip, binds the continue and retry buttons and shows
    // the panel.
    void InitializeThis(int coins);

  private:
    engine::Ref<engine::Button> boundButton_, boundRetry_;
    engine::EventToken token_ = 0, retryToken_ = 0;
};

}  // namespace game
