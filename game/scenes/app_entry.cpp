// The executable's way in: opens the save store for the run, reads data/ and installs the
// three scenes (the executable then loads the boot scene).
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "game/core/save_store.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/launch_context.h"
#include "game/scenes/standard_hooks.h"

namespace game {

bool RegisterScenes(engine::Runtime& rt, const LaunchContext& ctx) {
    auto opened = engine::KeyValueStore::Open(ctx.savePath);
    if (!opened) {
        // Play on without saving rather than refuse to start.
        engine::Log::Error("[Save] " + opened.error + "; progress will not be kept this run");
        opened = engine::KeyValueStore::Open(":memory:");
        if (!opened) return false;
    }
    std::shared_ptr<engine::KeyValueStore> store = std::move(opened.store);
    auto content = LoadGameContent(engine::DataDir(ctx.dataDir));
    if (!content) {
        engine::Log::Error(content.Error());
        return false;
    }
    SceneHooks hooks =
        MakeStandardHooks(*content, {.debugKeys = ctx.debugKeys, .startSpeed = ctx.speed});
    engine::KeyValueStore& ref = *store;
    RegisterScenes(rt, *content, ref, std::move(hooks), std::move(store));
    return true;
}

}  // namespace game
