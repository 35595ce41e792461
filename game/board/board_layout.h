// Layout values of the match board: where each grid stands, its size in cells, the gaps of its
// arranger and the lock number of every cell; the cell and card sizes; the debug option slots
// and the coin label. Read from data/layouts/board.json.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"

namespace game {

struct BuildingsDataAll;
class TroopCatalogue;

struct BoardGridLayout {
    glm::vec3 position{0.0f};
    // Grid model sizes: cells are column-major (index y + x * rows); on screen `rows` cells
    // stand side by side in each of `columns` rows, the first row at the bottom.
    int columns = 3;
    int rows = 4;
    float xGap = 17.5f;
    float yGap = 17.5f;
    glm::vec3 cellScale{1.0f};
    // By cell index; missing entries are free cells.
    std::vector<int> lockAmounts;
    std::string freeSprite = "cell_free";
};

struct BoardLayout {
    BoardGridLayout player;
    BoardGridLayout enemy;
    glm::vec2 cellSize{16.0f, 16.0f};
    // World size of a seated card (its picture is drawn at this size).
    float cardSize = 14.5f;
    int sparkleCount = 4;
    std::vector<glm::vec3> optionSlots;
    // Coin label on the HUD, canvas units of the 1080 x 1920 reference, anchored top-left.
    glm::vec2 coinLabelPosition{40.0f, -40.0f};
    glm::vec2 coinLabelSize{320.0f, 100.0f};
    float coinLabelFontSize = 64.0f;
    glm::vec4 coinLabelColor{1.0f, 0.85f, 0.25f, 1.0f};
    // The dealer's keys (built only with --debug-keys).
    std::string dealKey = "C";   // a paid card onto the first free player cell
    std::string offerKey = "V";  // an unpaid card onto the first empty option slot

    static BoardLayout Parse(const engine::JsonReader& r);
    // The board used when data/ has no layouts/board.json.
    static BoardLayout BuiltIn();
};

inline constexpr const char* kBoardLayoutPath = "layouts/board.json";

// What the board needs from data/: the building catalogue (with its troop definitions) and
// the layout.
struct BoardContent {
    std::shared_ptr<const BuildingsDataAll> buildings;
    BoardLayout layout;

    // The catalogue from buildings/ and troops/, the layout from layouts/board.json (the
    // built-in layout when that file is absent). Errors read "FILE: FIELD: problem".
    // With `troops`, the buildings use that catalogue instead of reading troops/ again. With a
    // collecting `report`, problems go there and loading goes on.
    static engine::DataResult<std::shared_ptr<const BoardContent>> Load(
        const engine::DataDir& dir, std::shared_ptr<const TroopCatalogue> troops = nullptr,
        engine::DataReport* report = nullptr);
};

}  // namespace game
