// A level-editing aid: fills a parent with copies of a template in a square or isometric
// pattern.
#pragma once

#include "engine/core/object.h"

namespace game {

class GridPlacer : public engine::Component {
  public:
    engine::Template templateObject;  // "template" in the level editor
    int gridX = 5;
    int gridY = 5;
    float spacingX = 1;
    float spacingY = 1;
    bool isIsometric = false;

    void GenerateGrid();
    // Removes every child at once, last child first.
    void ClearGrid();
};

}  // namespace game
