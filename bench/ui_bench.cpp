// Cost of one logic step with a busy UI: a screen canvas of about 500 elements (panels of
// images, nested and stretched rects, a few moved by tweens every step) on its own, and the same
// canvas added to the real match scene with its board and HUD. Most of these rects do not change
// from one step to the next, which is what keeping them in step must take advantage of.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/data_loader.h"
#include "engine/save/key_value_store.h"
#include "engine/setup/standard_systems.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/board/board_builder.h"
#include "game/core/save_store.h"
#include "game/scenes/game_content.h"
#include "game/scenes/game_scenes.h"

namespace {

constexpr int kPanels = 50;
constexpr int kPerPanel = 9;  // 50 * (1 + 9) = 500 elements

// A panel grid under `parent`; returns the rects that move every step.
std::vector<engine::RectTransform*> BuildPanels(engine::Transform& parent) {
    std::vector<engine::RectTransform*> moving;
    for (int p = 0; p < kPanels; ++p) {
        engine::GameObject* panel = engine::CreateUiObject("Panel", &parent);
        auto* prt = panel->GetComponent<engine::RectTransform>();
        prt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        prt->sizeDelta = {200.0f, 150.0f};
        prt->SetAnchoredPosition({110.0f + float(p % 5) * 210.0f, 100.0f + float(p / 5) * 170.0f});
        panel->AddComponent<engine::Image>();
        engine::Transform* holder = &panel->transform();
        for (int i = 0; i < kPerPanel; ++i) {
            engine::GameObject* item = engine::CreateUiObject("Item", holder);
            auto* rt = item->GetComponent<engine::RectTransform>();
            if (i == 0) {
                rt->Stretch({4.0f, 4.0f, 4.0f, 4.0f});
                holder = &item->transform();  // the rest nest one level deeper
            } else {
                rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
                rt->sizeDelta = {40.0f, 40.0f};
                rt->SetAnchoredPosition({25.0f + float(i) * 20.0f, -30.0f});
            }
            item->AddComponent<engine::Image>();
            if (i == 3) item->AddComponent<engine::Button>();
            if (i == 5 && p % 10 == 0) moving.push_back(rt);
        }
    }
    return moving;
}

void MoveSome(std::vector<engine::RectTransform*>& moving, int frame) {
    for (engine::RectTransform* rt : moving)
        rt->transform().localPosition.x += (frame & 1) ? 1.0f : -1.0f;
}

struct UiOnly {
    engine::Runtime rt;
    std::vector<engine::RectTransform*> moving;
    UiOnly() {
        engine::Random::Seed(1);
        engine::InstallStandardSystems(rt);
        rt.scenes.Register(0, "Ui", [this](engine::Scene&) {
            engine::GameObject* go = engine::CreateObject("Canvas");
            go->AddComponent<engine::Canvas>();
            moving = BuildPanels(go->transform());
        });
        rt.scenes.LoadScene(0);
        rt.Step();
        rt.Step();
    }
};

void BM_UiCanvasStep(benchmark::State& state) {
    UiOnly ui;
    int frame = 0;
    for (auto _ : state) {
        MoveSome(ui.moving, ++frame);
        ui.rt.Step();
    }
    state.SetLabel("500 ui elements");
}
BENCHMARK(BM_UiCanvasStep)->Unit(benchmark::kMicrosecond);

struct Match {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(":memory:").store;
    engine::Runtime rt;
    std::shared_ptr<const game::BoardContent> boardContent;
    std::vector<engine::RectTransform*> moving;
    bool ok = false;

    Match() {
        engine::Random::Seed(1);
        engine::InstallStandardSystems(rt);
        engine::DataDir dir(FORTMERGE_DATA_DIR);
        auto content = game::LoadGameContent(dir);
        if (!content) return;
        auto loaded = game::BoardContent::Load(dir, (*content)->troops);
        if (!loaded) return;
        boardContent = *loaded;
        game::SceneHooks hooks;
        hooks.match.push_back([this](game::MatchBuildContext& c) {
            game::BuildBoard(c.scene, c.world, c.canvas, c.poolManager, boardContent);
            moving = BuildPanels(c.canvas);
        });
        game::RegisterScenes(rt, *content, *store, std::move(hooks));
        rt.scenes.LoadScene((*content)->boot.sceneMargin);
        rt.Step();
        rt.Step();
        ok = true;
    }
    ~Match() { game::BindSaveStore(nullptr); }
};

void BM_MatchWithUiStep(benchmark::State& state) {
    Match m;
    if (!m.ok) {
        state.SkipWithError("game data did not load");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        MoveSome(m.moving, ++frame);
        m.rt.Step();
    }
    state.SetLabel("match scene + 500 ui elements");
}
BENCHMARK(BM_MatchWithUiStep)->Unit(benchmark::kMicrosecond);

}  // namespace
