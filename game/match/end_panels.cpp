/*
 * Both panels fill their texts and wire their buttons through Rebind, so initialising one again
 * replaces its own handler instead of adding another. FailPanel also activates itself, while
 * WinPanel leaves that to its caller.
 */
#include "game/match/end_panels.h"

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/match_reward.h"

namespace game {

namespace {
// Token 0 means nothing is bound. Only the listener added here is removed, from the button it was
// added to, so a changed target does not leave the old button active.
void Rebind(engine::Ref<engine::Button>& bound, engine::EventToken& token,
            const engine::Ref<engine::Button>& target, std::function<void()> fn) {
    if (auto* old = bound.Get(); old && token) old->onClick.RemoveListener(token);
    bound = target;
    token = 0;
    if (auto* b = target.Get()) token = b->onClick.AddListener(std::move(fn));
}
}  // namespace

void WinPanel::initializeThis(int coins) {
    Rebind(boundButton_, token_, Button, [] {
        glm::vec4 color = Init::instance() ? Init::instance()->fadeColor : glm::vec4(0, 0, 0, 1);
        engine::Runtime::Get().scenes.FadeAndLoad(kHomeSceneIndex, kSceneFadeDuration, color);
    });
    int diamonds = 0;
    if (MatchReward* r = reward.Get()) {
        // Payment comes before diamondsPaid is read. If 0 is passed in and PayOnce returns 50, the
        // label shows "+50".
        coins += r->PayOnce();
        diamonds = r->diamondsPaid();
    }
    if (auto* t = CoinsText.Get()) t->SetText("+" + std::to_string(coins));
    if (auto* t = DiamondsText.Get()) t->SetText("+" + std::to_string(diamonds));
}

void FailPanel::InitializeThis(int coins) {
    if (auto* t = coinsWon.Get()) t->SetText(std::to_string(coins));
    if (auto* t = tipText.Get()) t->SetText(tipSource ? tipSource() : std::string());
    Rebind(boundButton_, token_, button, [] {
        if (auto* gm = GameManager::Instance()) gm->HomeScreen(nullptr);
    });
    // The level failed stays the selected one: loading the game plays it again.
    Rebind(boundRetry_, retryToken_, retryButton, [] {
        if (auto* init = Init::instance()) init->LoadGame();
    });
    gameObject().SetActive(true);
}

}  // namespace game
