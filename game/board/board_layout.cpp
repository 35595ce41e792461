/*
 * Turns the board's JSON into checked layout values and bundles them with the building catalogue
 * for a match. Loading goes catalogue first, then layout: Load hands the layout file to Parse,
 * which reads each grid through ParseGrid and checks every value before it is used. BuiltIn
 * supplies a complete board when the file is absent, or when its error was accepted by a
 * collecting report. The result is shared as const, so holders can read it but not change it.
 */
#include "game/board/board_layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/content/building_data.h"
#include "game/content/content_reader.h"

namespace game {

namespace {

// Runs before the fields of each JSON object are read, so a misspelt optional name is refused
// instead of quietly leaving its default in place.
void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    r.RejectUnknown(known);
}

BoardGridLayout ParseGrid(const engine::JsonReader& r) {
    RejectUnknown(r, {"position", "columns", "rows", "xGap", "yGap", "cellScale", "lockAmounts",
                      "freeSprite"});
    // The struct's own defaults serve as fallbacks for the optional fields; columns and rows have
    // no fallback and must be given.
    BoardGridLayout g;
    g.position = ReadPosition(r, "position", g.position);
    g.columns = r.RequireRange("columns", 1, 64);
    g.rows = r.RequireRange("rows", 1, 64);
    g.xGap = r.OptionalRange("xGap", g.xGap, 0.0f, bounds::kRadius);
    g.yGap = r.OptionalRange("yGap", g.yGap, 0.0f, bounds::kRadius);
    g.cellScale = r.Optional("cellScale", g.cellScale);
    // The range test is negated so that a NaN part fails too, since every comparison with NaN is
    // false.
    for (int i = 0; i < 3; ++i)
        if (!(g.cellScale[i] > 0.0f && g.cellScale[i] <= bounds::kScale))
            r.Fail("cellScale",
                   "each part must be above 0 and at most " + engine::FormatNumber(bounds::kScale));
    // Must come after columns and rows, which set the limit: a 3 by 4 grid takes up to 12 entries,
    // so 13 fail, while 10 pass and leave cells 10 and 11 free.
    g.lockAmounts = r.Optional("lockAmounts", g.lockAmounts);
    if (g.lockAmounts.size() > static_cast<size_t>(g.columns * g.rows))
        r.Fail("lockAmounts", "has " + std::to_string(g.lockAmounts.size()) + " entries for " +
                                  std::to_string(g.columns * g.rows) + " cells");
    for (int v : g.lockAmounts) {
        if (v < 0) r.Fail("lockAmounts", "must not be negative, got " + std::to_string(v));
        if (v > bounds::kCount)
            r.Fail("lockAmounts", "must be at most " + std::to_string(bounds::kCount) + ", got " +
                                      std::to_string(v));
    }
    g.freeSprite = r.Optional<std::string>("freeSprite", g.freeSprite);
    return g;
}

// An empty name is accepted without a lookup; a non-empty one must map to a key the input code
// knows, so a typo shows up at load and not as a key that does nothing.
std::string ParseKey(const engine::JsonReader& r, std::string_view field, std::string fallback) {
    std::string key = r.Optional<std::string>(field, std::move(fallback));
    if (!key.empty() && engine::KeyFromName(key) == engine::Key::Unknown)
        r.Fail(field, "unknown key \"" + key + "\"");
    return key;
}

}  // namespace

BoardLayout BoardLayout::BuiltIn() {
    BoardLayout l;
    l.player.position = {0.0f, -40.0f, 0.0f};
    // Twelve entries match the default 3 columns by 4 rows. Index is y + x * rows, so the cell at
    // x = 1, y = 2 is entry 2 + 1 * 4 = 6 and has lock number 2; the whole first column (entries 0
    // to 3) is free.
    l.player.lockAmounts = {0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 2};
    l.enemy.position = {0.0f, 42.0f, 0.0f};
    l.enemy.lockAmounts = {0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 2};
    l.enemy.freeSprite = "cell_enemy_free";
    l.optionSlots = {{-38.0f, -78.0f, 0.0f}, {38.0f, -78.0f, 0.0f}};
    return l;
}

BoardLayout BoardLayout::Parse(const engine::JsonReader& r) {
    RejectUnknown(r, {"player", "enemy", "cellSize", "cardSize", "sparkleCount", "optionSlots",
                      "coinLabel", "dealKey", "offerKey"});
    // Starts from the struct defaults, not from BuiltIn. A file that omits optionSlots therefore
    // gets no slots, and an enemy grid without freeSprite gets "cell_free", not the built-in
    // "cell_enemy_free".
    BoardLayout l;
    l.player = ParseGrid(r.Object("player"));
    l.enemy = ParseGrid(r.Object("enemy"));
    l.cellSize = r.Optional("cellSize", l.cellSize);
    if (l.cellSize.x <= 0 || l.cellSize.y <= 0) r.Fail("cellSize", "must be positive");
    if (l.cellSize.x > bounds::kRadius || l.cellSize.y > bounds::kRadius)
        r.Fail("cellSize", "must be at most " + engine::FormatNumber(bounds::kRadius));
    l.cardSize = r.OptionalRange("cardSize", l.cardSize, 0.01f, 1000.0f);
    l.sparkleCount = r.OptionalRange("sparkleCount", l.sparkleCount, 0, 64);
    l.optionSlots = r.Optional("optionSlots", l.optionSlots);
    if (l.optionSlots.size() > 32) r.Fail("optionSlots", "has more than 32 slots");
    // Checks each coordinate by size, so both signs share one limit, and fails on the slot's own
    // element so the error points at the entry that is out of range.
    for (size_t i = 0; i < l.optionSlots.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(l.optionSlots[i][k]) > bounds::kDistance)
                r.Get("optionSlots")
                    .At(i)
                    .Fail("each part must be within -" + engine::FormatNumber(bounds::kDistance) +
                          ".." + engine::FormatNumber(bounds::kDistance));
    // The whole label object may be left out; when it is present, each of its fields can still be
    // omitted on its own.
    if (r.Has("coinLabel")) {
        const engine::JsonReader c = r.Object("coinLabel");
        RejectUnknown(c, {"position", "size", "fontSize", "color"});
        l.coinLabelPosition = c.Optional("position", l.coinLabelPosition);
        l.coinLabelSize = c.Optional("size", l.coinLabelSize);
        l.coinLabelFontSize = c.OptionalRange("fontSize", l.coinLabelFontSize, 1.0f, 1000.0f);
        l.coinLabelColor = ReadColor(c, "color", l.coinLabelColor);
    }
    l.dealKey = ParseKey(r, "dealKey", l.dealKey);
    l.offerKey = ParseKey(r, "offerKey", l.offerKey);
    return l;
}

engine::DataResult<std::shared_ptr<const BoardContent>> BoardContent::Load(
    const engine::DataDir& dir, std::shared_ptr<const TroopCatalogue> troops,
    engine::DataReport* report) {
    using Result = engine::DataResult<std::shared_ptr<const BoardContent>>;
    auto content = std::make_shared<BoardContent>();
    // A given catalogue is passed on so that the buildings point into the same troop definitions
    // as the caller; otherwise the default load is used.
    auto buildings = troops ? BuildingsDataAll::Load(dir, std::move(troops), "buildings", report)
                            : BuildingsDataAll::LoadDefault(dir);
    if (!buildings) return Result::Fail(buildings.Error());
    content->buildings = *buildings;
    if (dir.Exists(kBoardLayoutPath)) {
        auto layout = dir.Load(kBoardLayoutPath, BoardLayout::Parse);
        // A layout error ends the load unless a report is collecting and its Add returns true. In
        // that case loading goes on with the built-in board, so content->layout is filled either
        // way.
        if (!layout && !(report && report->Collecting() && report->Add(layout.Error())))
            return Result::Fail(layout.Error());
        content->layout = layout ? std::move(*layout) : BoardLayout::BuiltIn();
    } else {
        engine::Log::Warn(std::string("[Board] ") + kBoardLayoutPath +
                          " is missing; using the built-in board layout.");
        content->layout = BoardLayout::BuiltIn();
    }
    return std::shared_ptr<const BoardContent>(content);
}

}  // namespace game
