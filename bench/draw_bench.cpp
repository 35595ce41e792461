// Cost of drawing one frame on the software renderer at 540 x 960 offscreen: 1,000 and 5,000
// world sprites, and 200 UI text labels. The goal is 1,000 sprites under 8 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/sdl/frontend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace engine;

// Measures how long the software renderer takes for sprites, for labels and for both, and how long
// building the draw list takes by itself. Bench opens an offscreen frontend, attaches it to a
// runtime, loads a seeded scene and draws warm-up frames before timing starts. The sprite ids come
// from the data directory; a directory that cannot be read gives an empty iteration through the
// error code, and the single id "missing" then keeps the list from being empty.
std::vector<std::string> ShippedSprites() {
    std::vector<std::string> ids;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(FORTMERGE_DATA_DIR) + "/sprites", ec))
        if (e.path().extension() == ".svg") ids.push_back(e.path().stem().string());
    if (ids.empty()) ids.push_back("missing");
    return ids;
}

struct Bench {
    std::unique_ptr<Runtime> rt;
    sdl::Frontend frontend;

    Bench(int sprites, int labels) {
        // This has to be set before the frontend opens, because SDL reads the variable when it
        // starts video; the final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        rt = std::make_unique<Runtime>();
        rt->AddSystem(std::make_unique<InputSystem>());
        rt->AddSystem(std::make_unique<RenderSystem>());
        sdl::FrontendConfig fc;
        fc.window.offscreen = true;
        fc.window.width = 540;
        fc.window.height = 960;
        fc.dataDir = FORTMERGE_DATA_DIR;
        fc.audio = false;
        std::string error;
        if (!frontend.Open(fc, &error)) std::abort();
        frontend.Attach(*rt);
        const std::vector<std::string> ids = ShippedSprites();
        // Captures by copy, since the scene builder is stored in the runtime and must not refer to
        // the constructor's locals.
        rt->scenes.Register(0, "Bench", [=](Scene& s) {
            // The fixed seed scatters the same scene on each run, which keeps timings comparable.
            Rng rng(42);
            GameObject* cam = s.CreateObject("Camera");
            cam->tag = Camera::kMainCameraTag;
            cam->transform().localPosition = {0, 0, -10};
            // Half the view height: 16 units over 960 px is 60 px per unit, so a 0.6 sprite covers
            // 36 px and the 540 px width spans x from -4.5 to 4.5.
            cam->AddComponent<Camera>()->orthographicSize = 8.0f;
            // Unit-sized sprites scattered over the view: about 36 px each, like the board.
            for (int i = 0; i < sprites; ++i) {
                GameObject* go = s.CreateObject("S");
                go->transform().localPosition = {rng.Range(-4.5f, 4.5f), rng.Range(-8.0f, 8.0f), 0};
                auto* sr = go->AddComponent<SpriteRenderer>();
                // The index relies on Range leaving out its upper bound and on ids holding at
                // least one entry.
                sr->sprite = ids[static_cast<size_t>(rng.Range(0, static_cast<int>(ids.size())))];
                sr->size = {0.6f, 0.6f};
                sr->flipX = rng.Range(0, 4) == 0;
            }
            GameObject* root = CreateUiObject("Canvas");
            root->AddComponent<Canvas>();
            for (int i = 0; i < labels; ++i) {
                GameObject* go = CreateUiObject("L", &root->transform());
                auto* rect = go->GetComponent<RectTransform>();
                rect->sizeDelta = {300, 60};
                rect->SetAnchoredPosition({rng.Range(-380.0f, 380.0f), rng.Range(-900.0f, 900.0f)});
                auto* t = go->AddComponent<Text>();
                t->text = "Label " + std::to_string(i);
                t->fontSize = 36;
            }
        });
        rt->scenes.LoadScene(0);
        rt->Step();
        // Steady state: every sprite has its exact-size texture (made within a time budget
        // per frame, so this takes a few frames).
        for (int i = 0; i < 120; ++i)
            Frame();
    }
    ~Bench() {
        // The runtime goes first, while the frontend attached to it is still open. Default member
        // destruction would run the other way round, as frontend is declared after rt.
        rt.reset();
        frontend.Close();
    }
    // Draws without stepping the runtime, so the scene stays as it was built and the timing holds
    // rendering alone.
    void Frame() {
        frontend.Render();
        frontend.window().Flush();
    }
};

void BM_DrawSprites(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        b.Frame();
    state.counters["drawn"] = b.frontend.drawer().stats().sprites;
}
BENCHMARK(BM_DrawSprites)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The engine's part of a frame alone: flattening and sorting the scene into draw commands.
void BM_BuildDrawList(benchmark::State& state) {
    // The benchmark loop never names b, but its runtime holds the scene being flattened, so it
    // must live as long as the loop.
    Bench b(static_cast<int>(state.range(0)), 0);
    // Kept outside the loop so that successive builds can reuse the list's storage.
    FrameDrawList list;
    for (auto _ : state) {
        BuildFrameDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DrawTextLabels(benchmark::State& state) {
    Bench b(0, static_cast<int>(state.range(0)));
    for (auto _ : state)
        b.Frame();
    state.counters["drawn"] = b.frontend.drawer().stats().texts;
}
BENCHMARK(BM_DrawTextLabels)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DrawSpritesAndLabels(benchmark::State& state) {
    Bench b(1000, 200);
    for (auto _ : state)
        b.Frame();
}
BENCHMARK(BM_DrawSpritesAndLabels)->Unit(benchmark::kMillisecond);

}  // namespace
