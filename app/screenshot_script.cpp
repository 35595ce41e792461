#include "app/screenshot_script.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/app.h"
#include "app/replay_viewer.h"
#include "app/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/sdl/frontend.h"
#include "game/runner/replay_shelf.h"
#include "game/runner/session.h"
#include "game/runner/snapshot.h"
#include "game/runner/temp_store.h"
#include "game/scenes/replay_hooks.h"

namespace app {
namespace {

// How long the viewer plays before the picture when the script asks to watch a replay.
constexpr int kViewerFrames = 90;

int Fail(const std::string& line) {
    std::fprintf(stderr, "fortmerge: %s\n", line.c_str());
    return kExitRuntimeError;
}

// One line for a failed answer: the runner's own error text, else the answer itself (a wait
// that ran out, an expectation that did not hold), kept short.
std::string Describe(const game::runner::Json& body, int lineNumber) {
    if (body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    std::string text = game::runner::Dump(body);
    constexpr size_t kMaxLength = 240;
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    return "line " + std::to_string(lineNumber) + ": " + text;
}

}  // namespace

int RunScriptScreenshot(const ScriptScreenshotOptions& o) {
    const std::string& script = o.run.script;
    if (o.run.level)
        if (std::string problem = CheckLevel(*o.run.level, DataDirOf(o.run)); !problem.empty()) {
            std::fprintf(stderr, "fortmerge: %s\n", problem.c_str());
            return kExitUsage;
        }
    std::ifstream file;
    std::string openError;
    std::istream* in = OpenScript(script, file, openError);
    if (!in) return Fail(openError);
    std::unique_ptr<game::runner::TempStore> temp;
    std::string error;
    const std::string savePath = StorePathOf(o.run, temp, error);
    if (savePath.empty()) return Fail(error);
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);

    engine::sdl::FrontendConfig fc;
    fc.window.width = o.width;
    fc.window.height = o.height;
    fc.window.offscreen = true;
    fc.dataDir = DataDirOf(o.run);
    fc.audio = false;
    // Declared before the session: the runtime's scenes go first, then the textures they name.
    engine::sdl::Frontend frontend;
    if (!frontend.Open(fc, &error)) return Fail(error);

    // The matches go on a shelf of their own, as a window keeps them, so the end panels' "Watch
    // replay" and the home screen's list work here too.
    std::unique_ptr<game::runner::TempStore> shelfDir = game::runner::TempStore::Create(error);
    if (!shelfDir) return Fail(error);
    game::runner::ReplayShelf shelf(shelfDir->directory() + "/replays");
    std::string lastRecording;
    std::optional<std::string> watchRequest;
    auto hooks = std::make_shared<game::ReplayHooks>();
    hooks->lastRecording = [&lastRecording] { return lastRecording; };
    hooks->recent = [&shelf] {
        std::vector<game::RecentMatch> out;
        for (const game::runner::ShelvedReplay& r : shelf.List())
            out.push_back({r.path, r.level, r.result, r.recordedAt, r.seconds});
        return out;
    };
    hooks->watch = [&watchRequest](const std::string& path) {
        watchRequest = path;
        return true;
    };

    game::runner::SessionConfig config;
    config.dataDir = DataDirOf(o.run);
    config.savePath = savePath;
    config.seed = o.run.seed;
    config.gameVersion = FORTMERGE_VERSION;
    config.replays = hooks;
    config.onRecorded = [&shelf, &lastRecording](const game::runner::Replay& replay,
                                                 const std::string&, const std::string&) {
        std::string why;
        lastRecording = shelf.Add(replay, why);
        if (lastRecording.empty()) engine::Log::Error("[Replay] " + why);
    };
    // Every boot makes a fresh runtime: the frontend joins each one before its scenes are built.
    config.installSystems = [&frontend](engine::Runtime& rt) {
        InstallEngineSystems(rt);
        frontend.Attach(rt);
    };
    config.registerScenes = InstallScenes;
    config.beforeBoot = SelectLevelOnFirstBoot(o.run.level);
    config.guided = o.run.guided;
    auto session = std::make_unique<game::runner::Session>(std::move(config));
    if (!session->error().empty()) return Fail("--save: " + session->error());

    std::string line, readError;
    int number = 0;
    while (game::runner::ReadScriptLine(*in, line, &readError) == game::runner::LineRead::Line) {
        ++number;
        std::optional<game::runner::Session::Answer> a = session->RunLine(line, number);
        if (!a) continue;
        std::cout << game::runner::Dump(a->body) << '\n' << std::flush;
        if (a->failed) return Fail(script + ": " + Describe(a->body, number));
        if (a->quit) break;
        // A window leaves the game for the viewer here; so does the picture.
        if (watchRequest) break;
    }
    if (in->bad()) return Fail(ReadFailure(script, readError));
    if (std::string lost = session->SaveWriteError(); !lost.empty())
        return Fail("the save was not kept: " + lost);
    if (!session->booted())
        return Fail(script + ": the script never boots the game (add {\"do\":\"boot\"})");
    if (watchRequest) {
        session.reset();
        game::runner::ReplayRead read = game::runner::ReadReplayFile(*watchRequest);
        if (!read) return Fail(*watchRequest + ": " + read.error);
        std::unique_ptr<ReplayViewer> viewer =
            ReplayViewer::Open(frontend, std::move(*read.replay), {DataDirOf(o.run), 1.0}, error);
        if (!viewer) return Fail("--replay: " + *watchRequest + ": " + error);
        for (int i = 0; i < kViewerFrames; ++i)
            viewer->Frame(engine::Time::kFixedStep, false);
        frontend.Render();
        if (!frontend.SaveScreenshot(o.outputPath, &error))
            return Fail(o.outputPath + ": cannot write the screenshot: " + error);
        return kExitOk;
    }

    frontend.Render();
    if (!frontend.SaveScreenshot(o.outputPath, &error))
        return Fail(o.outputPath + ": cannot write the screenshot: " + error);
    return kExitOk;
}

}  // namespace app
