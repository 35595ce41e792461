// What the executable hands the game when it starts, and the entry point that installs the
// game's scenes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

struct ReplayHooks;

struct LaunchContext {
    std::string dataDir;   // contains sprites/, sounds/, LevelData/, ...
    std::string savePath;  // the save store to open (":memory:" for throwaway runs)
    // The player's own save (the default location): a damaged one is moved aside and what can
    // still be read is recovered. Any other file that is not a usable save is refused.
    bool playerSave = false;
    uint64_t seed = 1;            // engine::Random is already seeded with it
    bool headless = false;        // no frames are drawn (headless runs)
    bool mute = false;            // sound starts off
    bool debugKeys = false;       // testing key bindings (--debug-keys)
    std::optional<double> speed;  // the combat speed to start with (--speed)
    // What "Watch replay" and the home screen's recent matches reach (replay_hooks.h); absent,
    // they tell the player there is nothing to watch.
    std::shared_ptr<ReplayHooks> replays;
    // The new player's guidance: the guided first level and the onboarding hint. Always on in a
    // window; runs that test the game turn it on with --guided.
    bool guided = false;
};

// Registers every scene by build index (0 = boot); the caller then loads scene 0. False, with
// one error line logged, when the data set or the save store cannot be used. A window run on a
// save that cannot be written plays on a store in memory and says so on screen (see
// save_notice.h); a headless run stops instead.
bool RegisterScenes(engine::Runtime& rt, const LaunchContext& ctx);

}  // namespace game
