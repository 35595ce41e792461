/*
 * Lays out the GridHolder cells among its child transforms as a grid centred on the parent's
 * origin, in child order, and hides those beyond columnSize times rowSize. Arrange works on the
 * list that FetchHolders fills, so a change of children needs both calls in that order.
 */
#include "game/board/grid_arranger.h"

#include "engine/core/log.h"
#include "game/board/grid_holder.h"

namespace game {

void GridArranger::Awake() {
    FetchHolders();
    Arrange();
}

void GridArranger::FetchHolders() {
    gridHolders.clear();
    for (engine::Transform* child : transform().children())
        if (auto* h = child->gameObject().GetComponent<GridHolder>()) gridHolders.emplace_back(h);
}

void GridArranger::Arrange() {
    int columns = columnSize;
    if (columns <= 0) {
        engine::Log::Warn("[GridArranger] columnSize " + std::to_string(columnSize) +
                          " is not above 0; arranging with 1 cell per row.");
        columns = 1;
    }
    const long shown = static_cast<long>(columns) * static_cast<long>(rowSize);
    for (size_t i = 0; i < gridHolders.size(); ++i) {
        GridHolder* cell = gridHolders[i].Get();
        // A lost cell still uses up its index, so its place stays empty and the others do not
        // shift.
        if (!cell) continue;
        const bool show = static_cast<long>(i) < shown;
        engine::GameObject& go = cell->gameObject();
        if (go.activeSelf() != show) go.SetActive(show);
        if (!show) continue;
        const int x = static_cast<int>(i) % columns;
        const int y = static_cast<int>(i) / columns;
        // With 3 columns and an xGap of 2, the columns sit at -2, 0 and 2.
        cell->transform().localPosition = glm::vec3(
            xGap * (static_cast<float>(x) - static_cast<float>(columns - 1) / 2.0f),
            yGap * (static_cast<float>(y) - static_cast<float>(rowSize - 1) / 2.0f), 0.0f);
        cell->transform().localScale = gridVisualScale;
    }
}

}  // namespace game
