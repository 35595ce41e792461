// Lays the cells of a grid out in rows with fixed gaps, centred on the arranger, row 0 at the
// bottom. With columnSize equal to the grid's rows, a cell's Right neighbour is the next cell
// of its row on screen and its Up neighbour the cell above.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace game {

class GridHolder;

class GridArranger : public engine::Component {
  public:
    int columnSize = 4;  // cells per row; a value below 1 is taken as 1 (with a warning)
    int rowSize = 4;
    float xGap = 1;
    float yGap = 1;
    glm::vec3 gridVisualScale{1.0f};
    std::vector<engine::Ref<GridHolder>> gridHolders;

    // Fetches and arranges; add the cells before the arranger's object is activated.
    void Awake() override;
    // The cell of each direct child, in child order.
    void FetchHolders();
    void Arrange();
};

}  // namespace game
