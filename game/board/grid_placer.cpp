/*
 * Rebuilding starts by emptying the parent, so children put there by hand go along with the old
 * cells. Without a template, generation stops before that and leaves the children as they are.
 */
#include "game/board/grid_placer.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

void GridPlacer::ClearGrid() {
    // Counting down keeps the indices still to be visited valid while children leave the
    // hierarchy.
    for (int i = transform().childCount() - 1; i >= 0; --i) {
        engine::Transform* child = transform().GetChild(i);
        if (!child) continue;
        // Out of the hierarchy now; the object itself goes at the end of the frame.
        child->SetParent(nullptr, true);
        engine::Destroy(&child->gameObject());
    }
}

void GridPlacer::GenerateGrid() {
    if (!templateObject) {
        engine::Log::Error("[GridPlacer] The grid template is not assigned.");
        return;
    }
    ClearGrid();
    for (int i = 0; i < gridX; ++i) {
        for (int j = 0; j < gridY; ++j) {
            engine::GameObject* copy = engine::Instantiate(templateObject, &transform());
            if (!copy) continue;
            const float fi = static_cast<float>(i), fj = static_cast<float>(j);
            // With both spacings at 1, cell (2, 1) lands at (1, 1.5) in the isometric pattern and
            // at (2, 1) in the square one.
            const glm::vec3 pos = isIsometric
                                      ? glm::vec3(spacingX * (fi - fj), spacingY * (fi + fj) / 2, 0)
                                      : glm::vec3(spacingX * fi, spacingY * fj, 0);
            copy->transform().SetPositionAndRotation(pos, glm::quat(1, 0, 0, 0));
            copy->name = fmt::format("Grid_{}_{}", i, j);
        }
    }
}

}  // namespace game
