/*
 * Loads the game's content with a report that collects problems instead of stopping at the first,
 * and prints what it gathered. The exit code tells a bad path (2) from bad data (1) and good data
 * (0).
 */
#include "app/check_data.h"

#include <filesystem>
#include <ostream>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/data/data_loader.h"
#include "game/content/building_data.h"
#include "game/content/item_data.h"
#include "game/scenes/game_content.h"

namespace app {

int RunCheckData(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        err << "fortmerge: --check-data: '" << dataDir << "' is not a directory\n";
        return kExitUsage;
    }
    // The loaders' own warnings (a missing layout falls back, ...) are not the check's output.
    engine::Log::SetMinStderrLevel(engine::LogLevel::Error);
    // The report is passed into the loader and read afterwards; its lines are printed even when
    // they do not make the check fail.
    engine::DataReport report(engine::DataReport::Mode::Collect);
    const auto content = game::LoadGameContent(engine::DataDir(dataDir), report);
    for (const std::string& line : report.Lines())
        out << line << '\n';
    if (!report.Ok()) {
        const size_t n = report.Lines().size();
        out << dataDir << ": " << n << (n == 1 ? " problem" : " problems") << '\n';
        return kExitRuntimeError;
    }
    // Stays 0 when the content has no board, so the summary can still be printed.
    size_t buildings = 0;
    if (content->board) buildings = content->board->buildings->Definitions().size();
    out << dataDir << ": ok (" << content->levels->mapArrays.size() << " levels, "
        << content->waves->size() << " wave schedules, " << content->troops->all().size()
        << " troops, " << buildings << " building definitions)\n";
    return kExitOk;
}

}  // namespace app
