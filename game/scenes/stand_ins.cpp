/*
 * Fills the home placeholder's text with the selected level's name and makes its button load the
 * game through Init, which is looked up again at each press.
 */
#include "game/scenes/stand_ins.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/match/init.h"

namespace game {

std::string HomePlaceholder::SelectedLevelName() {
    Init* init = Init::instance();
    if (!init) return {};
    auto rec = init->LoadMapArrayData(init->GetLevelSkinIndex(Init::CurrentLevelSelected()));
    if (!rec) {
        engine::Log::Warn("Selected map data is not available.");
        return {};
    }
    return rec->mapName;
}

void HomePlaceholder::Start() {
    if (auto* t = levelNameText.Get()) {
        std::string name = SelectedLevelName();
        int number = Init::CurrentLevelSelected() + 1;
        try {
            t->SetText(fmt::format(fmt::runtime(levelNameFormat), name, number));
        } catch (const fmt::format_error&) {
            // A format that asks for {2} throws, as only two arguments are given; the plain name
            // is shown instead.
            t->SetText(name);
        }
    }
    if (!bound_)
        if (auto* b = playButton.Get()) {
            b->onClick.AddListener([] {
                if (Init* init = Init::instance()) init->LoadGame();
            });
            // Keeps a second Start from adding the listener twice.
            bound_ = true;
        }
}

}  // namespace game
