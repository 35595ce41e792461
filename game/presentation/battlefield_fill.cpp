/*
 * Surrounds the ground sprite with a grid of mirrored copies, so the picture continues past its
 * edges. BuildBattlefieldFill creates the tiles once; afterwards LateUpdate compares the ground's
 * sprite name and calls Apply when it changes. Only the sprite is followed: position, size, colour
 * and sorting are read at build time, so the ground must be set up before.
 */
#include "game/presentation/battlefield_fill.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/scene.h"

namespace game {

namespace {

constexpr std::string_view kGroundPrefix = "ground_";
constexpr std::string_view kFieldPrefix = "field_";
// Copies overlap a hair so that no pixel row between two of them shows the camera's clear
// colour; mirrored, the overlap is the same picture on both sides.
constexpr float kOverlap = 1.002f;

}  // namespace

// "ground_1" becomes "field_1"; a name without the prefix is used unchanged on the side columns
// too.
std::string BattlefieldFill::FieldSpriteFor(const std::string& groundSprite) {
    if (groundSprite.starts_with(kGroundPrefix))
        return std::string(kFieldPrefix) + groundSprite.substr(kGroundPrefix.size());
    return groundSprite;
}

void BattlefieldFill::LateUpdate() {
    const engine::SpriteRenderer* g = ground.Get();
    if (!g) return;
    if (appliedOnce_ && g->sprite == applied_) return;
    Apply();
}

void BattlefieldFill::Apply() {
    const engine::SpriteRenderer* g = ground.Get();
    if (!g) return;
    applied_ = g->sprite;
    appliedOnce_ = true;
    const std::string field = FieldSpriteFor(g->sprite);
    // Tiles directly above and below the ground repeat its own picture; the other columns use the
    // field variant.
    for (const Tile& t : tiles)
        if (engine::SpriteRenderer* r = t.renderer.Get())
            r->sprite = t.column == 0 ? g->sprite : field;
}

BattlefieldFill* BuildBattlefieldFill(engine::Scene& scene, engine::Transform& parent,
                                      engine::SpriteRenderer& ground) {
    engine::GameObject* root = scene.CreateObject("Battlefield Fill", &parent);
    auto* fill = root->AddComponent<BattlefieldFill>();
    fill->ground = &ground;
    // A local position reused under `parent`, so the tiles line up when that is also the ground's
    // own parent.
    const glm::vec3 origin = ground.transform().localPosition;
    const glm::vec2 size = ground.size;
    for (int column = -BattlefieldFill::kColumnsEachSide;
         column <= BattlefieldFill::kColumnsEachSide; ++column)
        for (int row = -BattlefieldFill::kRowsEachSide; row <= BattlefieldFill::kRowsEachSide;
             ++row) {
            if (column == 0 && row == 0) continue;
            engine::GameObject* go = scene.CreateObject(
                "Fill " + std::to_string(column) + "," + std::to_string(row), &root->transform());
            // Spaced by the plain size while each tile is drawn slightly larger: at size 10 a tile
            // measures 10.02 and reaches 0.01 past each edge.
            go->transform().localPosition =
                origin + glm::vec3(size.x * static_cast<float>(column),
                                   size.y * static_cast<float>(row), 0.0f);
            auto* r = go->AddComponent<engine::SpriteRenderer>();
            r->size = size * kOverlap;
            r->color = ground.color;
            r->sortingLayer = ground.sortingLayer;
            r->sortingOrder = ground.sortingOrder;
            // Odd neighbours are mirrored: each edge meets the same edge of its neighbour.
            r->flipX = std::abs(column) % 2 == 1;
            // The abs matters because -1 % 2 is -1 in C++; without it negative rows and columns
            // would not be mirrored.
            r->flipY = std::abs(row) % 2 == 1;
            fill->tiles.push_back({column, row, r});
        }
    // Runs once the tiles are listed, so they have their sprites before the first LateUpdate.
    fill->Apply();
    return fill;
}

}  // namespace game
