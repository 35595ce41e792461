#include "app/script_runner.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "app/app.h"
#include "engine/core/log.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"

namespace app {

std::istream* OpenScript(const std::string& path, std::ifstream& file) {
    if (path == "-") return &std::cin;
    file.open(path);
    return file ? &file : nullptr;
}

int RunScriptMode(const HeadlessOptions& o) {
    std::ifstream file;
    std::istream* in = OpenScript(o.script, file);
    if (!in) {
        std::fprintf(stderr, "fortmerge: --script: cannot read '%s'\n", o.script.c_str());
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
    config.installSystems = InstallEngineSystems;
    config.registerScenes = InstallScenes;
    config.beforeBoot = SelectLevelOnFirstBoot(o.level);
    game::runner::Session session(std::move(config));
    if (!session.error().empty()) {
        std::fprintf(stderr, "fortmerge: --save: %s\n", session.error().c_str());
        return kExitRuntimeError;
    }
    return session.RunScript(*in, std::cout);
}

}  // namespace app
