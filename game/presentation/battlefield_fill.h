// Extends the battlefield past its authored ground so that a window of any shape is filled:
// mirrored copies of the ground above and below it (its path runs on), and the plain field of
// the same theme, mirrored, at its sides. Mirroring makes every seam meet itself. The copies
// follow the ground's sprite, which the map dresser sets once the level is known.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class BattlefieldFill : public engine::Component {
  public:
    // Tile copies beyond the ground: enough for a 32:9 window at the widest camera preset.
    static constexpr int kColumnsEachSide = 3;
    static constexpr int kRowsEachSide = 1;

    engine::Ref<engine::SpriteRenderer> ground;
    // Column (negative left), row (negative below) and renderer of each copy.
    struct Tile {
        int column = 0, row = 0;
        engine::Ref<engine::SpriteRenderer> renderer;
    };
    std::vector<Tile> tiles;

    void LateUpdate() override;
    // Gives every copy its sprite: the ground's in its own column, the field elsewhere.
    void Apply();

    // "ground_meadow" -> "field_meadow"; any other id is its own field.
    static std::string FieldSpriteFor(const std::string& groundSprite);

  private:
    std::string applied_;
    bool appliedOnce_ = false;
};

// Adds the copies around `ground` (a child of `parent`, like the ground) and the component
// that keeps them dressed.
BattlefieldFill* BuildBattlefieldFill(engine::Scene& scene, engine::Transform& parent,
                                      engine::SpriteRenderer& ground);

}  // namespace game
