/*
 * Reads the player's forts off the board at each switch to combat and once more when a tip is
 * asked for, then picks the tip from the highest figures seen. The hero hint is separate: a saved
 * flag lets it appear once, and a tween fades and hides it.
 */
#include "game/presentation/match_tips.h"

#include <algorithm>

#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/core/save_store.h"

namespace game {

void MatchTips::OnGameStateChanged(GameState state) {
    if (state == GameState::Combat) Sample();
}

void MatchTips::Sample() {
    const engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    int forts = 0;
    for (GridParent* grid : scene->FindObjectsOfType<GridParent>()) {
        if (grid->characterTeam != CharacterTeam::Player) continue;
        for (const auto& ref : grid->gridHolders)
            if (const GridHolder* cell = ref.Get())
                if (const FortInstance* card = cell->AttachedCard.Get()) {
                    ++forts;
                    highestLevel_ = std::max(highestLevel_, card->cardLevel);
                }
    }
    // Both figures only grow, so losses do not undo what was learnt: 3 forts at one fight and 1 at
    // the next leave 3.
    fortsSeen_ = std::max(fortsSeen_, forts);
}

std::string MatchTips::Tip() {
    Sample();
    if (fortsSeen_ == 0) return kBuyTip;
    if (highestLevel_ < 2) return kMergeTip;
    return kUpgradeTip;
}

void HeroHint::Start() {
    GameStateListener::Start();
    if (engine::Text* t = label.Get()) t->gameObject().SetActive(false);
}

void HeroHint::OnGameStateChanged(GameState state) {
    engine::Text* t = label.Get();
    if (state != GameState::Combat || !t || prefs::GetInt(kShownKey, 0) != 0) return;
    // Saved before the text appears, so leaving the match during the hint still counts as having
    // seen it.
    prefs::SetInt(kShownKey, 1);
    t->SetText(kText);
    t->gameObject().SetActive(true);
    // The tween can outlast the label, so its callbacks hold this reference and test it before
    // each use.
    engine::Ref<engine::Text> ref(t);
    glm::vec4 gone = t->color;
    gone.w = 0.0f;
    engine::Tweens()
        .Color([ref] { return ref ? ref->color : glm::vec4(0.0f); },
               [ref](glm::vec4 c) {
                   if (ref) ref->color = c;
               },
               gone, 0.6f)
        .SetDelay(kSeconds)
        .SetTarget(t)
        .OnComplete([ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

}  // namespace game
