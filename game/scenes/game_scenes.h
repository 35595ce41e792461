// The three scenes of the game, each assembled by code from data/: the boot scene (0) with the
// run-long managers, the home scene (1) and the match scene (the boot controller's
// sceneMargin, 2). RegisterScenes reads data/ once, binds the save store and installs the
// builders; the caller then loads the boot scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/data/json_reader.h"
#include "engine/save/key_value_store.h"
#include "game/core/combatant.h"
#include "game/scenes/game_content.h"

namespace game {

class CanvasData;
class PoolManager;
class CharacterHandlerPool;
class TroopManager;

// Sorting orders of the match scene's screen canvases: the HUD (the hooks' UI joins it) and,
// above it, the end panels with their dimmer.
inline constexpr int kHudCanvasOrder = 10;
inline constexpr int kPopupCanvasOrder = 20;

// What a scene hook gets while a scene is being built.
struct SceneBuildContext {
    engine::Scene& scene;
    const GameContent& content;
    // The scene's screen-space HUD canvas and the root of its world objects.
    engine::Transform& canvas;
    engine::Transform& world;
};

// Extra objects of the match scene. Hooks run after the scene's own objects and before the
// match controller is created, so the objects they add start (and subscribe to phase changes)
// before the match opens its first arranging phase.
struct MatchBuildContext : SceneBuildContext {
    // Inactive until the hooks are done: set its templates here; its pools are made when it
    // activates.
    PoolManager& poolManager;
    CharacterHandlerPool& unitPool;
    TroopManager& troopManager;
    engine::Camera* camera;  // the match camera
    CanvasData* hud;         // the HUD hub the hooks register their panels with
    // The combatant whose death fails the match; a hook sets it (none: the hero cannot fail it).
    engine::Ref<Combatant> hero;
    // The screen canvas above the HUD that the end panels use (kPopupCanvasOrder).
    engine::Transform* popups = nullptr;
};

struct SceneHooks {
    std::vector<std::function<void(SceneBuildContext&)>> boot;
    std::vector<std::function<void(SceneBuildContext&)>> home;
    std::vector<std::function<void(MatchBuildContext&)>> match;
};

// Reads data/ (a bad file gives its one-line error and installs nothing), binds `store` as the
// game's save store and registers the three scenes. The store must outlive the runtime.
// Afterwards: rt.scenes.LoadScene(kBootSceneIndex).
engine::DataResult<std::shared_ptr<const GameContent>> RegisterScenes(engine::Runtime& rt,
                                                                      const std::string& dataDir,
                                                                      engine::KeyValueStore& store,
                                                                      SceneHooks hooks = {});

// The same with content already loaded. keepAlive (the store's owner, say) lives as long as the
// runtime keeps the scenes registered.
void RegisterScenes(engine::Runtime& rt, std::shared_ptr<const GameContent> content,
                    engine::KeyValueStore& store, SceneHooks hooks = {},
                    std::shared_ptr<void> keepAlive = nullptr);

void BuildBootScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                    const SceneHooks& hooks);
void BuildHomeScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                    const SceneHooks& hooks);
void BuildMatchScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                     const SceneHooks& hooks);

}  // namespace game
