/*
 * On Start the selected level's map is looked up and each of its sprite ids is copied to the
 * renderers of that kind; without the initialize flag, Init or a map, the renderers keep what they
 * have.
 */
#include "game/match/game_initializer.h"

#include "game/match/init.h"

namespace game {

void GameInitializer::Start() {
    if (!initialize) return;
    if (Init* init = Init::instance())
        if (const MapData* map = init->GetCurrentMapData()) InitializeMap(*map);
}

void GameInitializer::InitializeMap(const MapData& map) {
    Apply(map.baseImage, BaseImageRenderers);
    Apply(map.propTree, TreeRenderers);
    Apply(map.propSmallTree, SmallTreeRenderers);
    Apply(map.propTreeVar2, TreeVar2Renderers);
    Apply(map.propBush, BushRenderers);
    Apply(map.propStone, StoneRenderers);
}

void GameInitializer::Apply(const std::string& sprite, const Renderers& targets) {
    for (const auto& r : targets)
        if (auto* sr = r.Get()) sr->sprite = sprite;
}

}  // namespace game
