#include "game/scenes/game_content.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "engine/data/sprite_ids.h"
#include "game/content/content_reader.h"
#include "game/content/content_rules.h"
#include "game/content/item_data.h"
#include "game/scenes/tutorial_builder.h"

namespace game {

std::string DataVersion(const engine::DataDir& dir) {
    // FNV-1a over every JSON file's path and bytes, in path order.
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // The walk starts at the root and follows no directory link, so each path is the root's
    // own followed by the relative one.
    const size_t rootLength = dir.Root().native().size();
    for (fs::recursive_directory_iterator it(dir.Root(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeEc;  // a broken link is no file, and the walk goes on
        if (it->path().extension() != ".json" || !it->is_regular_file(typeEc)) continue;
        const std::string& full = it->path().native();
        if (full.size() <= rootLength + 1) continue;
        files.push_back(fs::path(full.substr(rootLength + 1)).generic_string());
    }
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    for (const std::string& f : files) {
        mix(f);
        if (auto bytes = dir.ReadFile(f)) mix(*bytes);
    }
    return fmt::format("{:016x}", h);
}

BootConfig BootConfig::Parse(const engine::JsonReader& r) {
    r.RejectUnknown({"fadeColor", "sceneMargin", "mapSkins", "useDeterministicSkins",
                     "deterministicSkinSeed", "overwriteWithinRange"});
    BootConfig b;
    b.fadeColor = ReadColor(r, "fadeColor", b.fadeColor);
    // 0 and 1 are the boot and home scenes.
    b.sceneMargin = r.OptionalRange("sceneMargin", b.sceneMargin, 2, 1000);
    if (r.Has("mapSkins")) {
        const engine::JsonReader list = r.Array("mapSkins");
        if (list.Size() > static_cast<size_t>(kMaxLevels))
            list.Fail("has " + std::to_string(list.Size()) + " entries, at most " +
                      std::to_string(kMaxLevels));
        // A map array index, or -1 to pick one.
        for (size_t i = 0; i < list.Size(); ++i) {
            const int v = list.At(i).As<int>();
            if (v < -1 || v >= kMaxLevels)
                list.At(i).Fail(std::to_string(v) + " is out of range [-1, " +
                                std::to_string(kMaxLevels - 1) + "]");
            b.mapSkins.push_back(v);
        }
    }
    b.useDeterministicSkins = r.Optional("useDeterministicSkins", b.useDeterministicSkins);
    b.deterministicSkinSeed = r.Optional("deterministicSkinSeed", b.deterministicSkinSeed);
    b.overwriteWithinRange = r.Optional("overwriteWithinRange", b.overwriteWithinRange);
    return b;
}

namespace {

// One file of the start-up: parsed into `out`, or its problem reported. False when loading is
// to stop (a first-error report with its error).
template <class T, class Parse>
bool LoadInto(const engine::DataDir& dir, const char* path, Parse parse, T& out,
              engine::DataReport& report) {
    auto r = dir.Load(path, parse);
    if (r) {
        out = std::move(*r);
        return true;
    }
    return report.Add(r.Error());
}

// What the tutorial's steps are checked against: the shop, the player's grid, the level's
// starting coins and the match's buttons.
MissionTutorialContext TutorialContext(const GameContent& content) {
    MissionTutorialContext ctx;
    const BoardLayout& board = content.board->layout;
    ctx.buildings = content.board->buildings.get();
    ctx.optionSlots = static_cast<int>(board.optionSlots.size());
    const int cells = board.player.columns * board.player.rows;
    for (int i = 0; i < cells; ++i)
        ctx.playerLocks.push_back(static_cast<size_t>(i) < board.player.lockAmounts.size()
                                      ? board.player.lockAmounts[static_cast<size_t>(i)]
                                      : 0);
    ctx.startingCoins = content.gameData.defaultCoins;
    ctx.buttonNames = TutorialButtonNames();
    return ctx;
}

// The files a data set cannot do without; the loaders would otherwise fall back quietly.
bool RequireFiles(const engine::DataDir& dir, engine::DataReport& report) {
    const std::string hero = std::string("troops/") + kHeroId + ".json";
    for (const std::string& file : {std::string(kBoardLayoutPath), hero})
        if (!dir.Exists(file))
            if (!report.Add(file, {}, "file not found: the game cannot start without it"))
                return false;
    return true;
}

}  // namespace

std::shared_ptr<const GameContent> LoadGameContent(const engine::DataDir& dir,
                                                   engine::DataReport& report) {
    auto content = std::make_shared<GameContent>();
    auto stop = [&] { return report.Stopped(); };
    // Every loader checks its sprite ids against the same folder: list it once.
    const engine::SpriteIds::Scope spriteList(dir);

    if (!LoadInto(dir, kBootConfigPath, &BootConfig::Parse, content->boot, report)) return nullptr;
    const size_t before = report.Lines().size();
    if (!LoadInto(dir, kGameDataPath, &GameData::Parse, content->gameData, report)) return nullptr;
    // A file left out is reported itself; the rules do not judge its stand-in.
    const bool gameDataOk = report.Lines().size() == before;
    if (!RequireFiles(dir, report)) return nullptr;

    // Records name sprites by id and are checked against this folder; without it nothing
    // could be drawn.
    if (auto sprites = dir.ListFiles(engine::kSpritesDir, ".svg"); !sprites) {
        if (!report.Add(sprites.Error())) return nullptr;
    } else {
        const engine::SpriteIds ids = engine::SpriteIds::Of(dir);
        for (const std::string& refused : ids.Problems())
            if (!report.Add(refused)) return nullptr;
    }
    auto troops = TroopCatalogue::Load(dir, "troops", &report);
    if (!troops) {
        report.Add(troops.Error());
        return nullptr;  // every later file names troops
    }
    if (stop()) return nullptr;
    content->troops = *troops;
    // Its file is required above; a bad one is reported with the troops.
    content->hero = (*troops)->Find(kHeroId);

    auto levels = LevelRecords::Load(
        dir, {.troops = troops->get(), .consecutive = true, .required = true, .report = &report});
    if (!levels && !report.Add(levels.Error())) return nullptr;
    if (stop()) return nullptr;
    content->levels =
        std::make_shared<const LevelRecords>(levels ? std::move(*levels) : LevelRecords{});

    auto board = BoardContent::Load(dir, content->troops, &report);
    if (!board && !report.Add(board.Error())) return nullptr;
    if (stop()) return nullptr;
    if (board) content->board = *board;
    auto combat = CombatContent::Load(dir, &report);
    if (!combat && !report.Add(combat.Error())) return nullptr;
    if (stop()) return nullptr;
    if (combat) content->combat = *combat;
    auto waves = WaveSchedule::LoadLevelSchedules(dir, *content->troops, &report);
    if (!waves && !report.Add(waves.Error())) return nullptr;
    if (stop()) return nullptr;
    content->waves = std::make_shared<const std::map<int, WaveSchedule>>(
        waves ? std::move(*waves) : std::map<int, WaveSchedule>{});
    if (content->board) {
        auto powerups = LoadPowerupContent(dir, content->board->buildings.get());
        if (!powerups && !report.Add(powerups.Error())) return nullptr;
        if (stop()) return nullptr;
        if (powerups)
            content->powerups = std::make_shared<const PowerupContent>(std::move(*powerups));
    }
    auto advance = LoadBattlefieldAdvance(dir);
    if (!advance && !report.Add(advance.Error())) return nullptr;
    if (stop()) return nullptr;
    if (advance) content->advance = std::move(*advance);

    const engine::SpriteIds sprites = engine::SpriteIds::Of(dir);
    if (!LoadInto(
            dir, kMetaConfigPath,
            [&](const engine::JsonReader& r) {
                return MetaConfig::Parse(r, content->troops.get(), sprites);
            },
            content->meta, report))
        return nullptr;
    content->dataVersion = DataVersion(dir);

    if (!LoadInto(dir, kSoundsPath, &SoundTable::Parse, content->sounds, report)) return nullptr;
    if (!LoadInto(dir, kBootLayoutPath, &ParseBootLayout, content->bootLayout, report))
        return nullptr;
    if (!LoadInto(dir, kHomeLayoutPath, &ParseHomeLayout, content->homeLayout, report))
        return nullptr;
    if (!LoadInto(dir, kMatchLayoutPath, &ParseMatchLayout, content->matchLayout, report))
        return nullptr;

    ContentSet rules = RulesInput(*content);
    if (!gameDataOk) rules.gameData = nullptr;
    if (report.Collecting() && !dir.Load(kBoardLayoutPath, BoardLayout::Parse)) {
        rules.grids.clear();
        rules.optionSlots.reset();
    }
    CheckContentRules(rules, report);
    if (!report.Ok() && !report.Collecting()) return nullptr;
    // Last: its steps are checked against the shop, the grid and the coins checked above.
    if (content->board && gameDataOk) {
        auto tutorial = LoadMissionTutorial(dir, TutorialContext(*content));
        if (!tutorial && !report.Add(tutorial.Error())) return nullptr;
        if (tutorial && *tutorial)
            content->tutorial = std::make_shared<const MissionTutorialData>(std::move(**tutorial));
    }
    if (!report.Ok() && !report.Collecting()) return nullptr;
    return content;
}

ContentSet RulesInput(const GameContent& content) {
    ContentSet set;
    set.gameData = &content.gameData;
    set.troops = content.troops.get();
    set.hero = content.hero;
    set.levels = content.levels.get();
    set.waves = content.waves.get();
    set.combat = content.combat.get();
    if (content.board) {
        set.buildings = content.board->buildings.get();
        const BoardLayout& l = content.board->layout;
        set.grids = {
            {CharacterTeam::Player, "player", l.player.columns, l.player.rows,
             l.player.lockAmounts},
            {CharacterTeam::Enemy, "enemy", l.enemy.columns, l.enemy.rows, l.enemy.lockAmounts}};
        set.optionSlots = static_cast<int>(l.optionSlots.size());
    }
    return set;
}

engine::DataResult<std::shared_ptr<const GameContent>> LoadGameContent(const engine::DataDir& dir) {
    using Result = engine::DataResult<std::shared_ptr<const GameContent>>;
    engine::DataReport report;
    auto content = LoadGameContent(dir, report);
    if (!report.Ok() || !content)
        return Result::Fail(report.Ok() ? "data: cannot be loaded" : report.First());
    return content;
}

std::vector<std::string> CheckDataDirectory(const engine::DataDir& dir) {
    engine::DataReport report(engine::DataReport::Mode::Collect);
    LoadGameContent(dir, report);
    return report.Lines();
}

}  // namespace game
