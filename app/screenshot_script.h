// `fortmerge --screenshot OUT.png --script FILE`: plays a scenario script in the offscreen
// window (the frontend attached to the runtime as in window mode, so the game lays out for the
// real canvas size and pointer commands land where a player's clicks would), then draws the
// final frame and writes it as a PNG. The script's answers go to standard output as in
// --headless; the run stops at the first command that fails.
#pragma once

#include <string>

#include "app/headless_util.h"

namespace app {

struct ScriptScreenshotOptions {
    HeadlessOptions run;  // script, save, data and seed; bot fields unused
    std::string outputPath;
    int width = 540;
    int height = 960;
};

// 0 once the PNG is written; 1 with one line on stderr when the script cannot be read, a
// command fails, the script never boots the game, or the file cannot be written.
int RunScriptScreenshot(const ScriptScreenshotOptions& o);

}  // namespace app
