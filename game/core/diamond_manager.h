// The persistent diamond balance ("Diamonds"), spent on permanent stat upgrades; the one owner of
// that key (the match controller's Diamond property goes through it).
#pragma once

#include "engine/core/event.h"
#include "engine/core/singleton.h"

namespace engine {
class Text;
}

namespace game {

class diamondManager : public engine::Singleton<diamondManager> {
  public:
    static constexpr const char* kKey = "Diamonds";

    engine::Ref<engine::Text> coinsText;  // shows the diamond balance; may be absent
    engine::Event<> OnDiamondValueChanged;

    static int Diamond();
    static void SetDiamond(int value);

    void Start() override;
    void AddDiamonds(int value, bool noinvoke = false);
    // Refused silently when Diamond < value.
    void RemoveDiamonds(int value);
    void UpdateDiamondText();

  protected:
    // Marks itself to survive scene changes (at creation: moving it while the scene updates
    // would skip objects of that pass).
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    engine::EventToken labelToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
