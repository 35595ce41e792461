/*
 * Plays a command script against a game session with no window and turns setup, read and save
 * failures into one line on standard error and an exit code. RunScriptMode opens the script, then
 * the store, then builds the session, returning at the first failure, so no command runs until all
 * three are ready. OpenScript and ReadFailure also serve the screenshot mode.
 */
#include "app/script_runner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/setup/standard_systems.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"

namespace app {

// The result points at std::cin or at the caller's `file`, so `file` must outlive the reading and
// nothing is to be deleted.
std::istream* OpenScript(const std::string& path, std::ifstream& file, std::string& error) {
    if (path == "-") return &std::cin;
    std::error_code ec;
    // Some platforms open a directory as a file and fail only on the first read. A missing path
    // gives false here and is reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "--script: cannot read '" + path + "': it is a directory";
        return nullptr;
    }
    // Cleared so an older error is not blamed; if it stays 0, the message gives no reason.
    errno = 0;
    file.open(path, std::ios::binary);
    if (!file) {
        const int why = errno;
        error = "--script: cannot read '" + path + "'" +
                (why != 0 ? ": " + std::string(std::strerror(why)) : std::string());
        return nullptr;
    }
    return &file;
}

std::string ReadFailure(const std::string& path, const std::string& why) {
    return "--script: cannot read '" + path + "'" + (why.empty() ? std::string() : ": " + why);
}

int RunScriptMode(const HeadlessOptions& o) {
    std::ifstream file;
    std::string openError;
    std::istream* in = OpenScript(o.script, file, openError);
    if (!in) {
        std::fprintf(stderr, "fortmerge: %s\n", openError.c_str());
        return kExitRuntimeError;
    }
    std::unique_ptr<game::runner::TempStore> temp;
    std::string error;
    const std::string savePath = StorePathOf(o, temp, error);
    if (savePath.empty()) {
        std::fprintf(stderr, "fortmerge: %s\n", error.c_str());
        return kExitRuntimeError;
    }
    // Every line reaches the script through the snapshots; standard error keeps the problems.
    engine::Log::SetMinStderrLevel(engine::LogLevel::Warning);
    game::runner::SessionConfig config;
    config.dataDir = DataDirOf(o);
    config.savePath = savePath;
    config.seed = o.seed;
    config.installSystems = engine::InstallHeadlessSystems;
    config.registerScenes = InstallScenes;
    config.beforeBoot = SelectLevelOnFirstBoot(o.level);
    config.recordPath = o.record;
    config.gameVersion = FORTMERGE_VERSION;
    config.guided = o.guided;
    game::runner::Session session(std::move(config));
    if (!session.error().empty()) {
        std::fprintf(stderr, "fortmerge: --save: %s\n", session.error().c_str());
        return kExitRuntimeError;
    }
    std::string readError;
    const int status = session.RunScript(*in, std::cout, &readError);
    // A plain end of input does not set bad(), so only a real read error overrides the status.
    if (in->bad()) {
        std::fprintf(stderr, "fortmerge: %s\n", ReadFailure(o.script, readError).c_str());
        return kExitRuntimeError;
    }
    // Even a script whose commands all succeeded exits with an error if its save was lost.
    if (std::string lost = session.SaveWriteError(); !lost.empty()) {
        std::fprintf(stderr, "fortmerge: the save was not kept: %s\n", lost.c_str());
        return kExitRuntimeError;
    }
    return status;
}

}  // namespace app
