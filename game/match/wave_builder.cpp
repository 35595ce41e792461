/*
 * Assembles the scene side of a wave schedule and links it to the enemy builder. The first
 * function creates the manager and its spawn point, copies the schedule in, and only then fills
 * the label, whose total comes from the copied waves. The second installs a callback that reads
 * the budget of the upcoming wave each time it is asked for one.
 */
#include "game/match/wave_builder.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/character_handler_pool.h"
#include "game/economy/enemy_ai_grid_controller.h"

namespace game {

WaveManager* BuildWaveSchedule(engine::Scene& scene, engine::Transform& hud,
                               engine::Transform& world, const WaveManager::Schedule& schedule,
                               engine::Button* startButton, CharacterHandlerPool* unitPool,
                               const WaveLabelLayout& label) {
    engine::GameObject* root = scene.CreateObject("WaveManager", &world);
    engine::GameObject* spawn = engine::CreateObject("WaveSpawnPoint", &root->transform());
    spawn->transform().SetPosition(schedule.spawnPoint);
    auto* waves = root->AddComponent<WaveManager>();
    waves->Configure(schedule);
    waves->universalSpawnPoint = &spawn->transform();
    waves->startWaveButton = startButton;
    waves->characterHandlerPool = unitPool;

    engine::GameObject* go = engine::CreateUiObject("WaveText", &hud);
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = label.size;
    rect->SetAnchoredPosition(label.position);
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = label.fontSize;
    text->color = label.color;
    text->bold = true;
    text->outline = true;
    text->wrap = false;
    waves->waveProgressText = text;
    // The index is still 0 here, so a three-wave schedule first shows "WAVE 1/3".
    text->SetText(waves->GetWaveProgress());
    return waves;
}

void ConnectEnemyBudget(EnemyAIGridController& builder, WaveManager& waves) {
    builder.phaseBudget = [w = engine::Ref<WaveManager>(&waves)]() {
        const WaveManager* m = w.Get();
        // Without a manager or waves the callback answers -1 instead of a budget.
        if (!m || m->waves.empty()) return -1;
        // Once the last wave is won the index equals the wave count; with three waves, 3 is
        // clamped to 2 so the lookup stays in range.
        const int next = std::clamp(m->NextWaveIndex(), 0, m->GetTotalWaves() - 1);
        return m->waves[static_cast<size_t>(next)].enemyBudget;
    };
    // The match opened its first arranging phase before the schedule existed.
    builder.enemyBuildPoints = builder.PhaseBudget();
}

}  // namespace game
