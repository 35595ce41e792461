// One team's grid of cells in column-major order (cell of column x, row y at y + x * rows),
// with the authoring steps that collect the cells and link every cell to its eight
// neighbours, and the start that initialises each cell once.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/character_team.h"

namespace game {

class GridHolder;

class GridParent : public engine::Component {
  public:
    int columns = 1;
    int rows = 1;
    CharacterTeam characterTeam = CharacterTeam::Player;
    std::vector<engine::Ref<GridHolder>> gridHolders;
    bool runtimeGenerationInitialized = false;
    glm::vec3 _initialScale{1.0f};

    engine::Event<GridParent*> OnRuntimeGenerationInitialized;
    // Declared for listeners; the grid never raises it.
    engine::Event<GridParent*, bool> OnCombatActiveChanged;

    const std::vector<engine::Ref<GridHolder>>& GridHolders() const { return gridHolders; }

    void Awake() override;
    void Start() override;

    // Null outside the grid or past the end of the list.
    GridHolder* GetHolder(int x, int y) const;
    // Authoring: links neighbours (Up is the next column, Right the next row) and copies the team.
    void AssignNeighbors();
    // Authoring: every cell among the descendants, inactive ones included, in hierarchy order.
    void FetchHolders();
};

}  // namespace game
