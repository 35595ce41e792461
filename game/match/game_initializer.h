// The map dresser: puts the current level's battlefield sprites (ground and props) onto the
// match scene's renderers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/level_records.h"

namespace game {

class GameInitializer : public engine::Component {
  public:
    using Renderers = std::vector<engine::Ref<engine::SpriteRenderer>>;

    Renderers BaseImageRenderers, TreeRenderers, SmallTreeRenderers, TreeVar2Renderers,
        BushRenderers, StoneRenderers;
    bool initialize = false;

    // Dresses the map of the selected level (with its fallback) when initialize is set.
    void Start() override;
    // An empty sprite id is applied too and clears that kind's renderers.
    void InitializeMap(const MapData& map);
    void InitializeManual(const MapData& mapData) { InitializeMap(mapData); }
    static void Apply(const std::string& sprite, const Renderers& targets);
};

}  // namespace game
