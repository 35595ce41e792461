// fortmerge: the game executable.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("fortmerge %s\n", FORTMERGE_VERSION);
            return 0;
        }
    }
    engine::Runtime rt;
    engine::Log::Info("fortmerge: no window yet; running the headless smoke scene");
    rt.scenes.Register(0, "Smoke", [](engine::Scene& s) { s.CreateObject("Smoke"); });
    rt.scenes.LoadScene(0);
    rt.StepFrames(60);
    engine::Log::Info("fortmerge: smoke scene ran 60 steps");
    return 0;
}
