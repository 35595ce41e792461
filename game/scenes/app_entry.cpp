// The executable's way in: opens the save store for the run, reads data/ and installs the
// three scenes (the executable then loads the boot scene).
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "game/core/save_store.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/launch_context.h"
#include "game/scenes/replay_hooks.h"
#include "game/scenes/save_notice.h"
#include "game/scenes/standard_hooks.h"

namespace game {

bool RegisterScenes(engine::Runtime& rt, const LaunchContext& ctx) {
    auto opened = engine::KeyValueStore::Open(
        ctx.savePath, ctx.playerSave ? engine::DamagedSave::Recover : engine::DamagedSave::Refuse);
    SaveStatus status;
    if (!opened) {
        // A file that is not our save is never played on; one we cannot write is, in a
        // window, on a store in memory, so the player can still play.
        if (opened.refused || ctx.headless) {
            engine::Log::Error("[Save] " + opened.error);
            return false;
        }
        engine::Log::Error("[Save] " + opened.error + "; progress will not be kept this run");
        opened = engine::KeyValueStore::Open(":memory:");
        if (!opened) return false;
        status.notice = kSaveNotKeptNotice;
        status.keepsProgress = false;
    } else {
        status.notice = RecoveryNotice(opened);
    }
    SetSaveStatus(status);
    std::shared_ptr<engine::KeyValueStore> store = std::move(opened.store);
    auto content = LoadGameContent(engine::DataDir(ctx.dataDir));
    if (!content) {
        engine::Log::Error(content.Error());
        return false;
    }
    SceneHooks hooks = MakeStandardHooks(
        *content, {.debugKeys = ctx.debugKeys, .startSpeed = ctx.speed, .guided = ctx.guided});
    AddReplayHooks(hooks, ctx.replays);
    // Only a window has anyone to tell; headless runs report through their exit status.
    if (!ctx.headless)
        hooks.boot.push_back([](SceneBuildContext& c) { SaveNoticeBanner::Create(c.scene); });
    engine::KeyValueStore& ref = *store;
    RegisterScenes(rt, *content, ref, std::move(hooks), std::move(store));
    return true;
}

}  // namespace game
