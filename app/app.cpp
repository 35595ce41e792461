/*
 * Picks one mode from the parsed options, runs it and returns its exit code. Run goes through the
 * modes in a fixed order: help, version and data check first, then script and bot runs, replays
 * and script screenshots, which return before MakeContext is called. What remains is a plain game
 * in a window, headless or offscreen. For the last two, Run seeds the random generator, installs
 * the engine systems and the scenes, loads scene 0 and steps a number of frames. Such a run plays
 * on a temporary store unless a save path was given.
 */
#include "app/app.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>

#include "app/check_data.h"
#include "app/headless_util.h"
#include "app/replay_mode.h"
#include "app/replay_viewer.h"
#include "app/screenshot_script.h"
#include "app/window_mode.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_world.h"
#include "engine/save/key_value_store.h"
#include "engine/sdl/frontend.h"
#include "engine/sdl/window.h"
#include "engine/setup/standard_systems.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "game/runner/temp_store.h"
#include "game/scenes/save_notice.h"

namespace app {
namespace {

constexpr int kDefaultScreenshotFrames = 60;
constexpr int kDefaultHeadlessFrames = 60;

// Only prints the line; the caller still has to return the exit code that fits the failure.
void Fail(const std::string& line) {
    std::fprintf(stderr, "fortmerge: %s\n", line.c_str());
}

}  // namespace

void InstallEngineSystems(engine::Runtime& rt) {
    engine::InstallStandardSystems(rt);
}

AppContext MakeContext(const Options& o) {
    AppContext ctx;
    ctx.dataDir = o.dataDir.empty() ? std::string(FORTMERGE_DEFAULT_DATA_DIR) : o.dataDir;
    // DefaultSavePath is called only when no path was given, so a run that names its save leaves
    // the default location alone.
    ctx.savePath = o.savePath.empty() ? engine::KeyValueStore::DefaultSavePath() : o.savePath;
    // Read from the option, not from the resolved path. Run puts the temporary store's path into
    // the option first, so headless and screenshot runs get false here.
    ctx.playerSave = o.savePath.empty();
    ctx.headless = o.headless;
    ctx.mute = o.mute;
    ctx.debugKeys = o.debugKeys;
    ctx.speed = o.speed;
    // A player in the window is guided on a fresh save; runs that test the game ask for it.
    ctx.guided = o.guided || (!o.headless && o.screenshotPath.empty());
    // Tests whether a seed was given, not its value, so --seed 0 is used as 0.
    if (o.seed) {
        ctx.seed = *o.seed;
    } else if (o.headless || !o.screenshotPath.empty()) {
        ctx.seed = 1;  // reproducible unless asked otherwise
    } else {
        // random_device yields 32 bits per call. The cast widens the first draw before the shift
        // moves it to the upper half; the second draw fills the lower half.
        ctx.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    }
    return ctx;
}

bool InstallScenes(engine::Runtime& rt, const AppContext& ctx) {
    return game::RegisterScenes(rt, ctx);
}

// The order of the tests decides which mode wins when several options are set. Help and version
// must come first, because ParseOptions returns them without checking that the other options fit
// together.
int Run(const Options& o) {
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    if (o.version) {
        std::printf("fortmerge %s\n", FORTMERGE_VERSION);
        return kExitOk;
    }
    // The flag's own directory goes before --data, and --data before the built-in default. This
    // sits above the directory test below because RunCheckData makes that test itself, with its
    // own message.
    if (o.checkData) {
        const std::string dir = !o.checkDataDir.empty() ? o.checkDataDir
                                : !o.dataDir.empty()    ? o.dataDir
                                                        : std::string(FORTMERGE_DEFAULT_DATA_DIR);
        return RunCheckData(dir, std::cout, std::cerr);
    }
    const std::string dataDir =
        o.dataDir.empty() ? std::string(FORTMERGE_DEFAULT_DATA_DIR) : o.dataDir;
    // With an error_code, is_directory returns false instead of throwing, so a path that cannot be
    // examined ends in the same message as one that is missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        Fail("--data: '" + dataDir + "' is not a directory");
        return kExitUsage;
    }
    // The display is asked about only when a window would open, so headless and offscreen runs
    // work on a machine without one. Replays in a window come later and are covered by this test
    // too.
    const bool screenshot = !o.screenshotPath.empty();
    if (!o.headless && !screenshot) {
        if (std::string problem = engine::sdl::Window::DisplayProblem(); !problem.empty()) {
            Fail(problem + "; use --headless, or --screenshot FILE --frames N to render offscreen");
            return kExitRuntimeError;
        }
    }
    // Before MakeContext: scripted and bot runs (screenshots of a script too) never touch the
    // player's real save location.
    if (o.headless && (!o.script.empty() || !o.bot.empty()))
        return RunHeadlessMode({o.script, o.bot, o.level, o.matches, o.jobs, o.savePath, dataDir,
                                o.seed.value_or(1), o.campaign, o.record, o.guided});
    if (!o.replay.empty()) {
        if (o.headless) return RunReplayCheck({o.replay, dataDir});
        if (screenshot)
            return RunReplayScreenshot(o.replay, dataDir, o.screenshotPath, o.windowWidth,
                                       o.windowHeight, o.frames.value_or(kDefaultScreenshotFrames));
        return RunReplayWindow(o.replay, dataDir, o.windowWidth, o.windowHeight, o.fullscreen,
                               o.mute, o.speed.value_or(1.0));
    }
    // Headless script runs have returned by now, so a script that gets here is one to be rendered
    // offscreen.
    if (screenshot && !o.script.empty()) {
        ScriptScreenshotOptions so;
        so.run.script = o.script;
        so.run.savePath = o.savePath;
        so.run.dataDir = dataDir;
        so.run.seed = o.seed.value_or(1);
        so.run.level = o.level;
        so.run.guided = o.guided;
        so.outputPath = o.screenshotPath;
        so.width = o.windowWidth;
        so.height = o.windowHeight;
        return RunScriptScreenshot(so);
    }
    // Only a game played in a window uses the player's save; a run of frames (headless or to
    // a screenshot) plays on a throwaway store unless --save names one. --level picks the level
    // on that store before the game boots.
    if (o.level)
        if (std::string problem = CheckLevel(*o.level, dataDir); !problem.empty()) {
            Fail(problem);
            return kExitUsage;
        }
    // Declared before the runtime and therefore destroyed after it, which keeps the temporary
    // store in place until the game is gone.
    std::unique_ptr<game::runner::TempStore> temp;
    // A copy, since o is const. Only savePath may change in it, and MakeContext then sees a named
    // save.
    Options run = o;
    if (o.savePath.empty() && (o.headless || screenshot)) {
        std::string error;
        temp = game::runner::TempStore::Create(error);
        if (!temp) {
            Fail(error);
            return kExitRuntimeError;
        }
        run.savePath = temp->path();
    }
    // Resolved only now: the default save location is created on demand.
    const AppContext ctx = MakeContext(run);
    // Holds no function when --level was not given, so it is tested before each call.
    const std::function<void()> selectLevel = SelectLevelOnFirstBoot(o.level);
    // A tool run that could not keep what it saved has failed.
    auto saveKept = [] {
        if (std::string problem = game::SaveProblem(); !problem.empty()) {
            Fail("the save was not kept: " + problem);
            return false;
        }
        return true;
    };

    // From here on the run is headless or a screenshot. Passing o rather than run makes no
    // difference to a window game, as the two differ only once a temporary store was made.
    if (!o.headless && !screenshot) return RunWindowGame(o, std::move(ctx));

    // Seeded before the scenes are registered and loaded, so that numbers drawn during the setup
    // repeat with the seed as well.
    engine::Random::Seed(ctx.seed);
    engine::Runtime rt;
    InstallEngineSystems(rt);

    if (o.headless) {
        if (!InstallScenes(rt, ctx)) return kExitRuntimeError;
        if (selectLevel) selectLevel();
        rt.scenes.LoadScene(0);
        // An explicit --frames 0 stays 0 and runs no step; the default of 60 applies only when the
        // flag is absent.
        rt.StepFrames(o.frames.value_or(kDefaultHeadlessFrames));
        return saveKept() ? kExitOk : kExitRuntimeError;
    }

    engine::sdl::FrontendConfig fc;
    fc.window.width = o.windowWidth;
    fc.window.height = o.windowHeight;
    fc.window.fullscreen = o.fullscreen;
    fc.window.offscreen = screenshot;
    fc.dataDir = ctx.dataDir;
    fc.audio = !screenshot;
    fc.mute = o.mute;
    // Declared after rt, so it is destroyed first, while the runtime it was attached to still
    // exists.
    engine::sdl::Frontend frontend;
    std::string error;
    if (!frontend.Open(fc, &error)) {
        Fail(error);
        return kExitRuntimeError;
    }
    // The frontend is attached before the scenes are built so they see the real screen size.
    frontend.Attach(rt);
    if (!InstallScenes(rt, ctx)) return kExitRuntimeError;
    if (selectLevel) selectLevel();
    rt.scenes.LoadScene(0);

    if (screenshot) {
        rt.StepFrames(o.frames.value_or(kDefaultScreenshotFrames));
        // Drawn after the last step, so the picture shows the state that step left.
        frontend.Render();
        if (!frontend.SaveScreenshot(o.screenshotPath, &error)) {
            Fail(o.screenshotPath + ": cannot write the screenshot: " + error);
            return kExitRuntimeError;
        }
        engine::Log::Info("wrote " + o.screenshotPath);
        // The PNG has been written by now; a save that was not kept still turns the exit code into
        // 1.
        return saveKept() ? kExitOk : kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace app
