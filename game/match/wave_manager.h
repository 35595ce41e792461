// The wave schedule of a match scene: authored waves of enemy units, each a list of subwaves.
// A subwave's enemies come in random order, in small groups from points on an ellipse around a
// spawn point (never straight from the left or right), walk in from off screen and are paced
// by the wave's interval, faster while they are being killed quickly. The schedule counts the
// deaths of the units it spawned; a cleared subwave is followed by the next after a pause. A
// cleared wave waits for the fight button (the match hands out its reward meanwhile), and
// clearing the last subwave of the last wave wins the match at once. While waves remain, an
// empty enemy side does not win. A schedule may also place a castle on the enemy side whose
// fall decides the match.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/data_loader.h"
#include "game/content/wave_schedule.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

struct ItemData;
class CharacterHandlerPool;
class Combatant;
class PooledUnit;
class TroopCatalogue;

class WaveManager : public engine::Component {
  public:
    using EnemyEntry = WaveEnemyEntry;
    using Wave = WaveDef;
    using LevelCastle = game::LevelCastle;
    using Schedule = WaveSchedule;

    // What the schedule does to a unit it spawns. Unset entries act on the combat code's units
    // (navigation agent, facing, walking speed) and skip any other unit.
    struct UnitControls {
        std::function<void(PooledUnit&, bool)> setAgentEnabled;
        // Faces the unit along dx; a unified unit also sets its scale for that facing.
        std::function<void(PooledUnit&, float dx)> forceFlip;
        // Walking speed on the navigation agent and in the unit's stat block.
        std::function<void(PooledUnit&, float)> setWalkSpeed;
    };

    static constexpr float kSubwaveLeadIn = 0.3f;
    static constexpr float kMaxPaddingMargin = 0.01f;

    engine::Ref<engine::Transform> universalSpawnPoint;
    float spawnRadiusX = 10;
    float spawnRadiusY = 6;
    float offscreenSpawnDistance = 5;
    float entryMoveTime = 1;
    int maxGroupSize = 3;
    float groupSpread = 1;
    float horizontalSpawnPadding = 0.35f;
    float minSpawnDelay = 0.1f;
    glm::vec3 groupCenter{0.0f};
    int groupLeft = 0;
    float groupAngle = 0;
    int currentGroupSize = 0;
    std::vector<Wave> waves;
    float subwaveDelay = 2;
    bool startWaveOnStart = false;
    int currentWaveIndex = 0;
    int currentSubwaveIndex = 0;
    int zombiesLeft = 0;  // kills in the running subwave
    int spawnedEnemy = 0;
    int enemiesSpawned = 0;
    int netZombiesKilled = 0;
    engine::Ref<engine::Button> startWaveButton;
    float minSpawnRateModifier = 0.3f;
    float nextSpawnRateModifier = 1;
    bool spawnImmediately = false;
    float lastKillTime = 0;
    engine::Ref<CharacterHandlerPool> characterHandlerPool;  // the match controller's when unset
    // Shows the wave running or coming next ("WAVE 2/3"); may be absent.
    engine::Ref<engine::Text> waveProgressText;
    UnitControls unitControls;
    // Raised when every subwave of a wave that is not the last one is cleared (its index).
    engine::Event<int> OnWaveCleared;

    // Copies the schedule and its settings (the padding is validated).
    void Configure(const Schedule& schedule);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const Wave* currentWave() const;
    const Wave::SubwaveDef* currentSubwave() const;

    void StartNextWave(bool isRestart);
    // The fight button: the first wave, or the next one after a cleared wave; true when it
    // started one. Ignored (false) while a wave runs and after the match.
    bool OnFightPressed();
    // The death of a unit this schedule spawned for the running subwave.
    void CheckWaveStatus(PooledUnit* unit);
    void ContinueWave();
    void LoadSubwave();
    void LoadSubwaveWithDelay();
    void OnWaveStart();
    engine::RoutineHandle ExecuteWithDelay(std::function<void()> act, float d);
    void ResetWaveState();

    float GetRandomRimAngle() const;
    // False inside the bands within the padding of the horizontal axis.
    static bool IsRimAngleAllowed(float angle, float padding);
    glm::vec3 RimPositionFromAngle(float a) const;
    glm::vec3 GetOffscreenPosition(const glm::vec3& target) const;
    glm::vec3 GetGroupSpawnPosition();
    static int GetRandomEntryIndex(const std::map<int, int>& counts);

    int GetCurrentWaveIndex() const { return currentWaveIndex; }
    int GetTotalWaves() const { return static_cast<int>(waves.size()); }
    bool AreAllWavesCompleted() const { return currentWaveIndex >= GetTotalWaves(); }
    const Wave* GetCurrentWave() const { return currentWave(); }
    bool IsZombieLeft() const { return zombiesLeft < spawnedEnemy; }
    std::string GetWaveProgress() const;
    // The wave that runs, or the one the next fight starts (1-based).
    int DisplayedWaveNumber() const;
    // The running wave is cleared and the next one waits for the fight button.
    bool waveCleared() const { return waveCleared_; }
    // The 0-based wave the next press of the fight button starts.
    int NextWaveIndex() const {
        return started_ && waveCleared_ ? currentWaveIndex + 1 : currentWaveIndex;
    }
    // A continued match: the next fight starts wave `next` (before the schedule has started).
    void ResumeAt(int next);
    // A wave is spawning or being fought.
    bool waveRunning() const { return started_ && !waveCleared_ && !AreAllWavesCompleted(); }

    // Whether a subwave's kills are being counted now.
    bool awaitingKills() const { return awaitingKills_; }
    bool scheduleStarted() const { return started_; }
    // True while an empty enemy side must not end the match.
    bool BlocksWipeOutWin() const;
    // Live units spawned by the schedule whose deaths are still being watched.
    int watchedUnitCount() const { return static_cast<int>(watched_.size()); }

  private:
    struct Watched {
        engine::Ref<PooledUnit> unit;
        engine::EventToken token = 0;
        int subwave = 0;
    };

    engine::Routine StartWhenMatchRuns();
    engine::Routine SpawnRoutine(int serial);
    bool SpawnOne(const EnemyEntry& entry, const Wave& wave, int serial);
    void Watch(PooledUnit* unit, int serial);
    void Forget(size_t index);
    void OnWatchedDied(PooledUnit* unit);
    void ClampSpawnPadding();
    void RefreshProgressText();
    void BindStartButton();
    // A watched unit taken back without dying: the running subwave waits for one unit less.
    void ForgetUntimely(size_t index);
    CharacterHandlerPool* UnitPool() const;
    bool MatchOver() const;

    // Keeps an empty enemy side from winning while waves remain (the controller's win blockers).
    void HoldWipeOutWhileWavesRemain();
    bool holdInstalled_ = false;

    bool started_ = false;
    bool waveCleared_ = false;
    bool awaitingKills_ = false;
    int subwaveSerial_ = 0;
    engine::RoutineHandle spawnRoutine_;
    std::vector<Watched> watched_;
};

}  // namespace game
