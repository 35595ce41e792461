/*
 * Re-simulates a recorded match without a window and compares the outcome with what the recording
 * says. LoadReplay, which the windowed viewer shares, reads the file and turns a failure into one
 * message; RunReplayCheck feeds the replay to a ReplayPlayer, runs it to the end and reports. The
 * result goes to stdout as JSON and failures go to stderr, so a script can parse the one and show
 * the other.
 */
#include "app/replay_mode.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/setup/standard_systems.h"
#include "game/runner/replay_file.h"
#include "game/runner/replay_player.h"
#include "game/runner/snapshot.h"

namespace app {

std::optional<game::runner::Replay> LoadReplay(const std::string& path, std::string& error) {
    game::runner::ReplayRead read = game::runner::ReadReplayFile(path);
    if (!read) {
        error = "--replay: " + path + ": " + read.error;
        return std::nullopt;
    }
    // Another version is only worth a warning: the replay is still returned, and whether it plays
    // the same is left to the player's comparison.
    if (read.replay->gameVersion != FORTMERGE_VERSION)
        engine::Log::Warn("--replay: " + path + " was recorded by fortmerge " +
                          read.replay->gameVersion + ", this is " + FORTMERGE_VERSION +
                          "; it may play differently");
    return std::move(read.replay);
}

int RunReplayCheck(const ReplayCheckOptions& o) {
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);
    std::string error;
    std::optional<game::runner::Replay> replay = LoadReplay(o.path, error);
    if (!replay) {
        std::fprintf(stderr, "fortmerge: %s\n", error.c_str());
        return kExitRuntimeError;
    }
    // Timing begins after the file is read, so wallMs covers starting the run and playing it.
    const auto start = std::chrono::steady_clock::now();
    game::runner::ReplayPlayerConfig config;
    config.dataDir = o.dataDir;
    config.installSystems = engine::InstallHeadlessSystems;
    config.registerScenes = InstallScenes;
    std::unique_ptr<game::runner::ReplayPlayer> player =
        game::runner::ReplayPlayer::Start(*replay, config, error);
    if (!player) {
        std::fprintf(stderr, "fortmerge: --replay: %s: %s\n", o.path.c_str(), error.c_str());
        return kExitRuntimeError;
    }
    player->PlayToEnd();
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    using game::runner::Json;
    Json line;
    line["replay"] = o.path;
    line["level"] = replay->level;
    line["result"] = player->result();
    line["recordedResult"] = replay->result;
    // Without a final hash the field is written as null rather than left out.
    line["stateHash"] =
        player->finalHash() ? Json(game::runner::HashText(*player->finalHash())) : Json(nullptr);
    line["recordedStateHash"] = game::runner::HashText(replay->finalHash);
    line["steps"] = replay->steps;
    // Rounded to three decimals: 12.34567 becomes 12346 / 1000 = 12.346.
    line["seconds"] = game::runner::Number(std::round(replay->seconds * 1000.0) / 1000.0);
    line["inputs"] = replay->inputs.size();
    line["checkpoints"] = player->checkpointsCompared();
    line["match"] = player->matched();
    if (!player->difference().empty()) line["difference"] = player->difference();
    line["wallMs"] = game::runner::Number(std::round(wallMs * 100.0) / 100.0);
    // Printed before the verdict is acted on, so a mismatch also leaves its full line on stdout.
    std::cout << game::runner::Dump(line) << '\n' << std::flush;
    if (!player->matched()) {
        std::fprintf(stderr, "fortmerge: --replay: %s did not play as recorded: %s\n",
                     o.path.c_str(), player->difference().c_str());
        return kExitRuntimeError;
    }
    return kExitOk;
}

}  // namespace app
