#include "game/scenes/game_content.h"

#include <limits>

#include "engine/data/sprite_ids.h"
#include "game/content/item_data.h"

namespace game {

BootConfig BootConfig::Parse(const engine::JsonReader& r) {
    if (!r.IsObject()) r.Fail("must be an object");
    BootConfig b;
    b.fadeColor = r.Optional("fadeColor", b.fadeColor);
    // 0 and 1 are the boot and home scenes.
    b.sceneMargin = r.OptionalRange("sceneMargin", b.sceneMargin, 2, 1000);
    b.mapSkins = r.Optional("mapSkins", b.mapSkins);
    b.useDeterministicSkins = r.Optional("useDeterministicSkins", b.useDeterministicSkins);
    b.deterministicSkinSeed = r.Optional("deterministicSkinSeed", b.deterministicSkinSeed);
    b.overwriteWithinRange = r.Optional("overwriteWithinRange", b.overwriteWithinRange);
    return b;
}

engine::DataResult<std::shared_ptr<const GameContent>> LoadGameContent(const engine::DataDir& dir) {
    using Result = engine::DataResult<std::shared_ptr<const GameContent>>;
    auto content = std::make_shared<GameContent>();

    auto boot = dir.Load(kBootConfigPath, &BootConfig::Parse);
    if (!boot) return Result::Fail(boot.Error());
    content->boot = std::move(*boot);

    auto gameData = dir.Load(kGameDataPath, &GameData::Parse);
    if (!gameData) return Result::Fail(gameData.Error());
    content->gameData = std::move(*gameData);

    // Records name sprites by id and are checked against this folder; without it nothing
    // could be drawn.
    if (auto sprites = dir.ListFiles(engine::kSpritesDir, ".svg"); !sprites)
        return Result::Fail(sprites.Error());
    auto troops = TroopCatalogue::Load(dir);
    if (!troops) return Result::Fail(troops.Error());
    content->troops = *troops;
    content->hero = (*troops)->Find(kHeroId);
    if (!content->hero)
        return Result::Fail(engine::DataError::Format(std::string("troops/") + kHeroId + ".json",
                                                      {}, "missing: the match needs its hero"));
    auto levels = LevelRecords::Load(dir, {.troops = troops->get(), .consecutive = true});
    if (!levels) return Result::Fail(levels.Error());
    content->levels = std::make_shared<const LevelRecords>(std::move(*levels));

    auto board = BoardContent::Load(dir, content->troops);
    if (!board) return Result::Fail(board.Error());
    content->board = *board;
    auto combat = CombatContent::Load(dir);
    if (!combat) return Result::Fail(combat.Error());
    content->combat = *combat;
    auto waves = WaveSchedule::LoadLevelSchedules(dir, *content->troops);
    if (!waves) return Result::Fail(waves.Error());
    content->waves = std::make_shared<const std::map<int, WaveSchedule>>(std::move(*waves));

    auto powerups = LoadPowerupContent(dir, content->board->buildings.get());
    if (!powerups) return Result::Fail(powerups.Error());
    content->powerups = std::make_shared<const PowerupContent>(std::move(*powerups));
    auto advance = LoadBattlefieldAdvance(dir);
    if (!advance) return Result::Fail(advance.Error());
    content->advance = std::move(*advance);

    auto sounds = dir.Load(kSoundsPath, &SoundTable::Parse);
    if (!sounds) return Result::Fail(sounds.Error());
    content->sounds = std::move(*sounds);

    auto bootLayout = dir.Load(kBootLayoutPath, &ParseBootLayout);
    if (!bootLayout) return Result::Fail(bootLayout.Error());
    content->bootLayout = std::move(*bootLayout);

    auto homeLayout = dir.Load(kHomeLayoutPath, &ParseHomeLayout);
    if (!homeLayout) return Result::Fail(homeLayout.Error());
    content->homeLayout = std::move(*homeLayout);

    auto matchLayout = dir.Load(kMatchLayoutPath, &ParseMatchLayout);
    if (!matchLayout) return Result::Fail(matchLayout.Error());
    content->matchLayout = std::move(*matchLayout);

    return std::shared_ptr<const GameContent>(std::move(content));
}

}  // namespace game
