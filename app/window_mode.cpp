/*
 * Runs the windowed game in a loop that alternates between a game and the replay viewer. Each pass
 * builds a fresh runtime and recorder, plays until the frontend returns, tears both down, then
 * looks at the shared Replays state: a pending request opens the viewer, none ends the program.
 * The hooks handed to the scenes write that request, and the recorder's callbacks keep the latest
 * recording's path there.
 */
#include "app/window_mode.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/replay_viewer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/sdl/frontend.h"
#include "game/core/save_store.h"
#include "game/runner/replay_recorder.h"
#include "game/runner/replay_shelf.h"
#include "game/scenes/game_content.h"
#include "game/scenes/replay_hooks.h"

namespace app {

namespace {

void Fail(const std::string& line) {
    std::fprintf(stderr, "fortmerge: %s\n", line.c_str());
}

// What the game's hooks and the loop share while a window plays.
struct Replays {
    game::runner::ReplayShelf shelf;
    // Computed once from the data directory; the watch hook refuses replays recorded under another
    // value.
    std::string dataVersion;
    // Empty from the start of a match until its recording is shelved, and still empty if shelving
    // fails.
    std::string lastRecording;
    // Set by the watch hook and taken by the loop after the run ends.
    std::optional<std::string> request;
};

// The hooks keep a reference to `r`, so it must outlive every call to them; RunWindowGame holds
// one for all its passes.
std::shared_ptr<game::ReplayHooks> MakeHooks(Replays& r) {
    auto hooks = std::make_shared<game::ReplayHooks>();
    hooks->lastRecording = [&r] { return r.lastRecording; };
    hooks->recent = [&r] {
        std::vector<game::RecentMatch> out;
        for (const game::runner::ShelvedReplay& s : r.shelf.List())
            out.push_back({s.path, s.level, s.result, s.recordedAt, s.seconds});
        return out;
    };
    hooks->watch = [&r](const std::string& path) {
        // Checked before the game is left: a replay that cannot play keeps the player here.
        game::runner::ReplayRead read = game::runner::ReadReplayFile(path);
        if (!read) {
            engine::Log::Warn("[Replay] " + path + ": " + read.error);
            return false;
        }
        if (read.replay->dataVersion != r.dataVersion) {
            engine::Log::Warn("[Replay] " + path + ": recorded on other data");
            return false;
        }
        r.request = path;
        // Quitting makes the run return to the loop, which finds the request already stored.
        if (engine::Runtime* rt = engine::Runtime::Current()) rt->RequestQuit();
        return true;
    };
    return hooks;
}

}  // namespace

int RunWindowGame(const Options& o, AppContext ctx) {
    engine::sdl::FrontendConfig fc;
    fc.window.width = o.windowWidth;
    fc.window.height = o.windowHeight;
    fc.window.fullscreen = o.fullscreen;
    fc.dataDir = ctx.dataDir;
    fc.mute = o.mute;
    // Lives outside the loop, so one window serves every runtime and the viewer.
    engine::sdl::Frontend frontend;
    std::string error;
    if (!frontend.Open(fc, &error)) {
        Fail(error);
        return kExitRuntimeError;
    }
    Replays replays{game::runner::ReplayShelf(game::runner::ReplayDirBeside(ctx.savePath)),
                    game::DataVersion(engine::DataDir(ctx.dataDir)),
                    {},
                    {}};
    ctx.replays = MakeHooks(replays);
    engine::Log::Info("seed " + std::to_string(ctx.seed));
    for (uint64_t run = 0;; ++run) {
        // Each pass gets its own seed: with seed 7 the first game uses 7 and the next 8. The
        // recorder is given the same sum below.
        engine::Random::Seed(ctx.seed + run);
        {
            // The inner scope destroys the recorder, then the runtime, before the save store is
            // unbound and a viewer can open.
            engine::Runtime rt;
            InstallEngineSystems(rt);
            // Attached before the scenes are built so they see the real screen size.
            frontend.Attach(rt);
            if (!InstallScenes(rt, ctx)) return kExitRuntimeError;
            game::runner::ReplayRecorderConfig rc;
            rc.gameVersion = FORTMERGE_VERSION;
            rc.dataDir = ctx.dataDir;
            rc.origin = "window";
            rc.seed = ctx.seed + run;
            rc.windowScenes = true;
            rc.debugKeys = ctx.debugKeys;
            rc.guided = ctx.guided;
            rc.startSpeed = ctx.speed;
            rc.onBegin = [&replays] { replays.lastRecording.clear(); };
            rc.onRecorded = [&replays](game::runner::Replay replay) {
                std::string why;
                replays.lastRecording = replays.shelf.Add(replay, why);
                if (replays.lastRecording.empty()) engine::Log::Error("[Replay] " + why);
            };
            // Created before scene 0 loads, so it is in place before a match can begin.
            game::runner::ReplayRecorder recorder(rt, std::move(rc));
            rt.scenes.LoadScene(0);
            frontend.Run(rt);
            // A match still on is kept as it stands.
            recorder.Stop();
        }
        // The game's store closed with the run's scenes.
        game::BindSaveStore(nullptr);
        if (!replays.request) return kExitOk;
        const std::string path = *replays.request;
        // Cleared so that closing the window in a later game exits instead of playing this replay
        // again.
        replays.request.reset();
        // Read again because the hook kept only the path; if the file no longer reads, the player
        // gets a new game, not an exit.
        game::runner::ReplayRead read = game::runner::ReadReplayFile(path);
        if (!read) {
            engine::Log::Error("[Replay] " + path + ": " + read.error);
            continue;
        }
        std::unique_ptr<ReplayViewer> viewer = ReplayViewer::Open(
            frontend, std::move(*read.replay), {ctx.dataDir, o.speed.value_or(1.0)}, error);
        if (!viewer) {
            engine::Log::Error("[Replay] " + path + ": " + error);
            continue;
        }
        // Any other way out of the viewer goes round the loop to a new game on the same save.
        if (viewer->Run() == ViewerExit::Quit) return kExitOk;
    }
}

}  // namespace app
