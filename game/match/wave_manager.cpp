// Sections, in order: set-up and queries; lifecycle (start, the win blocker, per frame); waves
// (start, subwaves, spawning, watching deaths, continuing); spawn geometry.
#include "game/match/wave_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/combat/character_handler.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nav_agent.h"
#include "game/combat/unified_character_handler.h"
#include "game/content/item_data.h"
#include "game/core/audio_manager.h"
#include "game/core/character_handler_pool.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"

namespace game {

namespace {

constexpr const char* kTag = "WaveManager";

// What a spawn does to a unit of the combat code when the scene binds nothing else.
WaveManager::UnitControls CombatUnitControls() {
    // Each default casts the unit first and does nothing when it is not a CharacterHandler, which
    // lets other pooled units pass through a spawn unharmed.
    WaveManager::UnitControls c;
    c.setAgentEnabled = [](PooledUnit& u, bool on) {
        if (auto* ch = dynamic_cast<CharacterHandler*>(&u)) ch->SetAgentEnabled(on);
    };
    c.forceFlip = [](PooledUnit& u, float dx) {
        auto* ch = dynamic_cast<CharacterHandler*>(&u);
        if (!ch) return;
        const float sign = ch->ForceFlip(dx);
        if (auto* unified = dynamic_cast<UnifiedCharacterHandler*>(ch))
            unified->InitializeScale(sign);
    };
    c.setWalkSpeed = [](PooledUnit& u, float speed) {
        auto* ch = dynamic_cast<CharacterHandler*>(&u);
        if (!ch) return;
        if (NavAgent* agent = ch->agent.Get()) agent->SetSpeed(speed);
        if (ch->buffsAndParams) ch->buffsAndParams->WalkSpeed = speed;
    };
    return c;
}

}  // namespace

// Only settings are copied. Progress such as the wave index, the counters and the started flag is
// left as it was, so this belongs before the schedule starts.
void WaveManager::Configure(const Schedule& s) {
    waves = s.waves;
    spawnRadiusX = s.spawnRadiusX;
    spawnRadiusY = s.spawnRadiusY;
    offscreenSpawnDistance = s.offscreenSpawnDistance;
    entryMoveTime = s.entryMoveTime;
    maxGroupSize = s.maxGroupSize;
    groupSpread = s.groupSpread;
    horizontalSpawnPadding = s.horizontalSpawnPadding;
    minSpawnDelay = s.minSpawnDelay;
    subwaveDelay = s.subwaveDelay;
    minSpawnRateModifier = s.minSpawnRateModifier;
    startWaveOnStart = s.startWaveOnStart;
    ClampSpawnPadding();
}

// Null is a normal answer: winning the last wave moves the index to the wave count, and callers
// use the null to stop there.
const WaveManager::Wave* WaveManager::currentWave() const {
    if (currentWaveIndex < 0 || currentWaveIndex >= GetTotalWaves()) return nullptr;
    return &waves[static_cast<size_t>(currentWaveIndex)];
}

const WaveManager::Wave::SubwaveDef* WaveManager::currentSubwave() const {
    const Wave* w = currentWave();
    if (!w || currentSubwaveIndex < 0 ||
        currentSubwaveIndex >= static_cast<int>(w->subwaves.size()))
        return nullptr;
    return &w->subwaves[static_cast<size_t>(currentSubwaveIndex)];
}

std::string WaveManager::GetWaveProgress() const {
    return fmt::format("WAVE {0}/{1}", currentWaveIndex + 1, GetTotalWaves());
}

bool WaveManager::BlocksWipeOutWin() const {
    return isActiveAndEnabled() && !waves.empty() && !AreAllWavesCompleted();
}

// ---- Lifecycle

void WaveManager::ClampSpawnPadding() {
    // Padding must stay below a quarter turn, or the forbidden bands would meet and leave no angle
    // to draw. NaN passes through std::clamp unchanged, which is why it is tested separately and
    // replaced by 0.
    const float maxPadding = glm::half_pi<float>() - kMaxPaddingMargin;
    const float clamped = std::clamp(horizontalSpawnPadding, 0.0f, maxPadding);
    if (clamped != horizontalSpawnPadding || std::isnan(horizontalSpawnPadding)) {
        engine::Log::Warn(kTag, fmt::format("horizontalSpawnPadding {0} is outside [0, {1}]; "
                                            "using {2}.",
                                            horizontalSpawnPadding, maxPadding,
                                            std::isnan(horizontalSpawnPadding) ? 0.0f : clamped));
        horizontalSpawnPadding = std::isnan(horizontalSpawnPadding) ? 0.0f : clamped;
    }
}

void WaveManager::BindStartButton() {
    engine::Button* b = startWaveButton.Get();
    if (!b) return;
    // A button of the schedule's own. It adds its handler and leaves any other in place: a
    // button that also ends an arranging phase elsewhere must keep doing so.
    b->onClick.AddListener([this] {
        try {
            OnFightPressed();
        } catch (const std::exception& e) {
            engine::Log::Error(kTag, std::string("StartNextWave failed: ") + e.what() + "\n");
        }
    });
}

bool WaveManager::OnFightPressed() {
    if (MatchOver() || waves.empty()) {
        if (waves.empty()) engine::Log::Error(kTag, "No waves configured.");
        return false;
    }
    // The first press starts the wave at the current index; later presses pass true, which
    // advances the index first. The press is refused between those two states, so a wave cannot be
    // skipped while it runs.
    if (!started_) {
        StartNextWave(false);
        return started_;
    }
    if (!waveCleared_) return false;  // a wave runs
    StartNextWave(true);
    return true;
}

void WaveManager::ResumeAt(int next) {
    if (started_) return;
    // The index is kept on an existing wave: with three waves, 5 becomes 2 and -1 becomes 0. With
    // no waves it stays 0.
    currentWaveIndex = std::clamp(next, 0, std::max(0, GetTotalWaves() - 1));
    RefreshProgressText();
}

int WaveManager::DisplayedWaveNumber() const {
    // The shown number is 1-based, and after a clear it already names the next wave: index 0 shows
    // 1 while running and 2 once cleared. The cap keeps it from exceeding the total.
    const int next = currentWaveIndex + (waveCleared_ ? 2 : 1);
    return std::min(next, std::max(1, GetTotalWaves()));
}

void WaveManager::Start() {
    // The padding is checked again because the fields are public and may have been set without
    // Configure.
    ClampSpawnPadding();
    BindStartButton();
    HoldWipeOutWhileWavesRemain();
    if (startWaveOnStart) StartRoutine(StartWhenMatchRuns());
}

engine::Routine WaveManager::StartWhenMatchRuns() {
    // The match controller opens its arranging phase when it starts; waves that start with the
    // match come after that, whichever of the two started first.
    while (true) {
        GameManager* gm = GameManager::Instance();
        if (gm && gm->started()) break;
        co_await engine::NextFrame();
    }
    StartNextWave(false);
}

// Called both when the component starts and when a wave starts, so a match controller that was
// absent the first time still gets the blocker. The flag is set only after a controller is found,
// and it prevents a second blocker.
void WaveManager::HoldWipeOutWhileWavesRemain() {
    if (holdInstalled_ || waves.empty()) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    holdInstalled_ = true;
    // The blocker is stored in the controller and may be called after this manager is gone; the
    // Ref then tests false and the blocker no longer holds back a win.
    engine::Ref<WaveManager> self(this);
    gm->winBlockers.push_back([self] { return self && self->BlocksWipeOutWin(); });
}

void WaveManager::OnDestroy() {
    // Forget erases from the vector, so walking from the back keeps the remaining indices valid.
    for (size_t i = watched_.size(); i > 0; --i)
        Forget(i - 1);
}

void WaveManager::Update() {
    // Units taken back by their pool without dying are no longer ours to count.
    CharacterHandlerPool* pool = UnitPool();
    for (size_t i = watched_.size(); i > 0; --i) {
        PooledUnit* u = watched_[i - 1].unit.Get();
        // A unit counts as taken back when its object is gone, when it is inactive in the
        // hierarchy, or when the enemy pool lists it as idle.
        const bool pooled = !u || !u->gameObject().activeInHierarchy() ||
                            (pool && pool->enemyPool && pool->enemyPool->IsIdle(u));
        if (pooled) ForgetUntimely(i - 1);
    }
}

void WaveManager::ForgetUntimely(size_t index) {
    // The serial is read before Forget erases the entry that holds it.
    const int serial = watched_[index].subwave;
    Forget(index);
    // It will never die now: like a unit the pool could not give, it leaves the count.
    if (serial != subwaveSerial_ || !awaitingKills_ || MatchOver()) return;
    spawnedEnemy -= 1;
    // With 5 units planned, all spawned and 4 killed, losing the fifth lowers the target to 4 and
    // ends the subwave. The second test keeps it open while planned units have yet to spawn.
    if (zombiesLeft >= spawnedEnemy && enemiesSpawned >= spawnedEnemy) ContinueWave();
}

CharacterHandlerPool* WaveManager::UnitPool() const {
    if (CharacterHandlerPool* p = characterHandlerPool.Get()) return p;
    GameManager* gm = GameManager::Instance();
    return gm ? gm->characterHandlerPool.Get() : nullptr;
}

// Without a match controller the match counts as still running, so the schedule can work in a
// scene that has none.
bool WaveManager::MatchOver() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->gameOver;
}

void WaveManager::RefreshProgressText() {
    if (engine::Text* t = waveProgressText.Get())
        if (!AreAllWavesCompleted())
            t->SetText(fmt::format("WAVE {0}/{1}", DisplayedWaveNumber(), GetTotalWaves()));
}

// ---- Waves

void WaveManager::ResetWaveState() {
    // Clearing the group count makes the next spawn draw a new angle. The total of kills over all
    // waves and the wave index are deliberately not part of this reset.
    groupLeft = 0;
    spawnedEnemy = 0;
    enemiesSpawned = 0;
    currentSubwaveIndex = 0;
    zombiesLeft = 0;
    nextSpawnRateModifier = 1;
    spawnImmediately = false;
    lastKillTime = static_cast<float>(engine::GameTime());
}

// Passing true means "go on to the next wave", not "repeat this one". It is used after a clear and
// by the last wave's end, where the step past the final index becomes the win.
void WaveManager::StartNextWave(bool isRestart) {
    if (MatchOver()) return;
    if (waves.empty()) {
        engine::Log::Error(kTag, "No waves configured.");
        return;
    }
    // A second press of the start button, or the button after a start on start: one schedule
    // runs at a time.
    if (!isRestart && started_) return;
    started_ = true;
    waveCleared_ = false;
    HoldWipeOutWhileWavesRemain();
    GameManager* gm = GameManager::Instance();
    if (gm) gm->gameStarted = true;
    ResetWaveState();
    // With three waves, index 2 becomes 3, which is no longer below the total, so the controller
    // is told of the win.
    if (isRestart) currentWaveIndex += 1;
    if (currentWaveIndex < GetTotalWaves()) {
        RefreshProgressText();
        LoadSubwave();
    } else {
        if (gm) gm->OnWin();
    }
}

void WaveManager::LoadSubwave() {
    // This can be reached through a delayed call, so the match may have ended since it was
    // scheduled.
    if (MatchOver() || !currentSubwave()) return;
    if (GameManager* gm = GameManager::Instance()) gm->OnWaveStart();
    OnWaveStart();
}

void WaveManager::OnWaveStart() {
    if (MatchOver() || !currentSubwave()) return;
    if (spawnRoutine_) StopRoutine(spawnRoutine_);
    // The new serial marks the units of this subwave. Deaths of units from an earlier subwave
    // carry an older number and are not counted.
    const int serial = ++subwaveSerial_;
    const engine::RoutineHandle h = StartRoutine(SpawnRoutine(serial));
    // An empty subwave may already have moved on (and started the next routine) by now.
    if (serial == subwaveSerial_) spawnRoutine_ = h;
}

void WaveManager::LoadSubwaveWithDelay() {
    // This pause comes on top of the lead-in in ContinueWave: with the defaults, 0.3 + 2 = 2.3
    // seconds pass between subwaves.
    ExecuteWithDelay([this] { LoadSubwave(); }, subwaveDelay);
}

engine::RoutineHandle WaveManager::ExecuteWithDelay(std::function<void()> act, float d) {
    return Invoke(d, std::move(act));
}

engine::Routine WaveManager::SpawnRoutine(int serial) {
    const Wave* wave = currentWave();
    const Wave::SubwaveDef* sub = currentSubwave();
    if (!wave || !sub) co_return;
    // Maps an entry's position in the subwave to the units it still has to send. Entries without
    // item data or with a count of zero or less are left out and can never be drawn.
    std::map<int, int> remaining;
    for (size_t i = 0; i < sub->enemies.size(); ++i)
        if (sub->enemies[i].itemData && sub->enemies[i].count > 0)
            remaining[static_cast<int>(i)] = sub->enemies[i].count;
    spawnedEnemy = sub->TotalEnemyCount();
    zombiesLeft = 0;
    enemiesSpawned = 0;
    awaitingKills_ = true;
    if (spawnedEnemy <= 0) {
        ContinueWave();
        co_return;
    }
    // The loop bound is a copy because spawnedEnemy shrinks when a unit is lost or cannot be
    // given; using it directly would cut the spawning short.
    const int total = spawnedEnemy;
    for (int n = 0; n < total; ++n) {
        if (MatchOver()) co_return;
        const int index = GetRandomEntryIndex(remaining);
        if (index < 0) co_return;
        // The unit is taken off before the attempt, so a failed spawn is not tried again.
        remaining[index] -= 1;
        if (!SpawnOne(sub->enemies[static_cast<size_t>(index)], *wave, serial)) {
            // A unit the pool could not give will never die: stop waiting for it.
            spawnedEnemy -= 1;
            if (zombiesLeft >= spawnedEnemy) {
                ContinueWave();
                co_return;
            }
        }
        // The floor applies after the modifier: a SpawnRate of 0.05 with a modifier of 1 still
        // waits the default minimum of 0.1 seconds.
        const float delay = std::max(minSpawnDelay, wave->SpawnRate * nextSpawnRateModifier);
        float waited = 0.0f;
        // The flag is checked every frame, so a quick kill during the wait ends it early. Both
        // pacing values are reset afterwards, which limits that kill's effect to this one wait.
        while (waited < delay && !spawnImmediately) {
            co_await engine::NextFrame();
            waited += engine::DeltaTime();
        }
        spawnImmediately = false;
        nextSpawnRateModifier = 1;
    }
}

bool WaveManager::SpawnOne(const EnemyEntry& entry, const Wave& wave, int serial) {
    CharacterHandlerPool* pool = UnitPool();
    if (!pool || !entry.itemData) return false;
    // The position is drawn before the pool is asked, so a unit the pool cannot give still uses up
    // a place in its group.
    const glm::vec3 target = GetGroupSpawnPosition();
    const glm::vec3 start = GetOffscreenPosition(target);
    PooledUnit* unit = pool->GetTroop(entry.itemData, CharacterTeam::Enemy, 0);
    if (!unit) return false;
    static const UnitControls kCombatControls = CombatUnitControls();
    // Each unset control is filled in separately, so a scene may replace one and keep the defaults
    // for the others. The completion callback below holds its own copy.
    UnitControls controls = unitControls;
    if (!controls.setAgentEnabled) controls.setAgentEnabled = kCombatControls.setAgentEnabled;
    if (!controls.forceFlip) controls.forceFlip = kCombatControls.forceFlip;
    if (!controls.setWalkSpeed) controls.setWalkSpeed = kCombatControls.setWalkSpeed;
    // The agent stays off while the tween moves the transform, so the two do not both steer the
    // unit; it is switched on when the unit arrives.
    controls.setAgentEnabled(*unit, false);
    unit->transform().SetPosition(start);
    controls.forceFlip(*unit, target.x - start.x);
    engine::Ref<PooledUnit> ref(unit);
    engine::Tweens()
        .Move(unit->transform(), target, entryMoveTime)
        .SetTarget(unit)
        .OnComplete([ref, controls] {
            // The unit may be gone before the tween completes, hence the check.
            if (ref) controls.setAgentEnabled(*ref, true);
        });
    unit->IsCharacterAlive = true;
    // The speed is the item's base times the wave's factor: 2 with a factor of 1.5 gives 3.
    controls.setWalkSpeed(*unit, entry.itemData->buffsAndParams.WalkSpeed * wave.WalkSpeedBuff);
    unit->RegisterWithTroopManager();
    Watch(unit, serial);
    enemiesSpawned += 1;
    return true;
}

void WaveManager::Watch(PooledUnit* unit, int serial) {
    // One subscription per unit, so that a single death is not counted twice.
    for (const Watched& w : watched_)
        if (w.unit.Get() == unit) return;
    Watched w;
    w.unit = unit;
    w.subwave = serial;
    w.token = unit->OnDied.Subscribe([this, unit](Combatant*) { OnWatchedDied(unit); });
    watched_.push_back(w);
}

void WaveManager::Forget(size_t index) {
    Watched& w = watched_[index];
    // The subscription must be removed while the entry still exists, since the token is stored in
    // it.
    if (PooledUnit* u = w.unit.Get()) u->OnDied.Unsubscribe(w.token);
    watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WaveManager::OnWatchedDied(PooledUnit* unit) {
    for (size_t i = 0; i < watched_.size(); ++i) {
        if (watched_[i].unit.Get() != unit) continue;
        const int serial = watched_[i].subwave;
        // The entry goes before the death is counted, because counting can end the subwave and run
        // code that expects this unit to be no longer watched. The loop then returns, as the
        // indices have shifted.
        Forget(i);
        if (serial == subwaveSerial_) CheckWaveStatus(unit);
        return;
    }
}

void WaveManager::CheckWaveStatus(PooledUnit* /*unit*/) {
    // After the match, past the last wave, or in the pause between subwaves a death counts
    // toward nothing.
    if (MatchOver() || !currentWave() || !awaitingKills_) return;
    const float now = static_cast<float>(engine::GameTime());
    const float sinceLast = now - lastKillTime;
    lastKillTime = now;
    // A kill is quick when it follows the previous one within the wave's interval: at a SpawnRate
    // of 1.5, a gap of 0.8 seconds qualifies. The clock is set at the start of a wave, so an early
    // first kill can qualify too.
    if (currentWave()->SpawnRate > sinceLast) {
        nextSpawnRateModifier = minSpawnRateModifier;
        spawnImmediately = true;
    } else {
        nextSpawnRateModifier = 1;
    }
    zombiesLeft += 1;
    netZombiesKilled += 1;
    if (zombiesLeft >= spawnedEnemy) ContinueWave();
}

void WaveManager::ContinueWave() {
    // Counting stops before anything else runs, so deaths during the calls below or in the pause
    // cannot finish the same subwave again.
    awaitingKills_ = false;
    // The controller is told while both indices still point at the cleared subwave.
    if (GameManager* gm = GameManager::Instance()) gm->OnWaveOver(false);
    currentSubwaveIndex += 1;
    const Wave* wave = currentWave();
    if (wave && currentSubwaveIndex < static_cast<int>(wave->subwaves.size())) {
        ExecuteWithDelay([this] { LoadSubwaveWithDelay(); }, kSubwaveLeadIn);
    } else if (currentWaveIndex + 1 < GetTotalWaves()) {
        // The next wave waits for the fight button; the last one wins at once.
        waveCleared_ = true;
        RefreshProgressText();
        OnWaveCleared.Invoke(currentWaveIndex);
    } else {
        StartNextWave(true);
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::CardPick, 1.0f);
}

// ---- Spawn geometry

bool WaveManager::IsRimAngleAllowed(float a, float p) {
    const float pi = glm::pi<float>();
    const float twoPi = glm::two_pi<float>();
    // Angles run from 0 to a full turn, so the band around the right side is split into two
    // pieces, one at each end of the range. With a padding of 0.35 the refused angles are about 0
    // to 0.35, 2.79 to 3.49 and 5.93 to 6.28.
    if (a >= 0.0f && a < p) return false;
    if (a > twoPi - p && a <= twoPi) return false;
    if (a > pi - p && a < pi + p) return false;
    return true;
}

float WaveManager::GetRandomRimAngle() const {
    // The field may change after start, so it is clamped again here. Even at the largest padding
    // an arc of 0.02 radians stays open at the top and at the bottom, which lets the redraw loop
    // below find an angle.
    const float p =
        std::clamp(horizontalSpawnPadding, 0.0f, glm::half_pi<float>() - kMaxPaddingMargin);
    while (true) {
        const float a = engine::Random::Range(0.0f, glm::two_pi<float>());
        if (IsRimAngleAllowed(a, p)) return a;
    }
}

glm::vec3 WaveManager::RimPositionFromAngle(float a) const {
    const glm::vec3 c = universalSpawnPoint ? universalSpawnPoint->position() : glm::vec3(0.0f);
    // With radii of 10 and 6, an angle of a quarter turn gives a point 6 units above the centre.
    return c + glm::vec3(std::cos(a) * spawnRadiusX, std::sin(a) * spawnRadiusY, 0.0f);
}

glm::vec3 WaveManager::GetOffscreenPosition(const glm::vec3& t) const {
    const glm::vec3 c = universalSpawnPoint ? universalSpawnPoint->position() : glm::vec3(0.0f);
    const glm::vec3 d = t - c;
    // A target on the centre has no outward direction and normalising it would divide by zero, so
    // the unit starts at its target.
    if (glm::length(d) <= 1e-5f) return t;
    // The distance is measured from the target, not from the centre: a target 6 units above the
    // centre with a distance of 5 starts 11 units above it.
    return t + offscreenSpawnDistance * glm::normalize(d);
}

glm::vec3 WaveManager::GetGroupSpawnPosition() {
    if (groupLeft <= 0) {
        groupAngle = GetRandomRimAngle();
        groupCenter = RimPositionFromAngle(groupAngle);
        // The upper bound of the integer range is exclusive, so the added 1 lets a group reach
        // maxGroupSize. A setting below 1 still gives groups of one.
        groupLeft = engine::Random::Range(1, std::max(1, maxGroupSize) + 1);
        currentGroupSize = groupLeft;
    }
    const int k = currentGroupSize - groupLeft;
    groupLeft -= 1;
    float angle = groupAngle;
    if (groupSpread > 0) {
        const float radius = std::max(0.001f, (spawnRadiusX + spawnRadiusY) / 2.0f);
        // Members are spaced evenly about the group's angle, with the spread turned from a length
        // into radians by the mean radius. For three members, a spread of 1 and radii of 10 and 6,
        // the offsets are -0.125, 0 and 0.125.
        angle =
            groupAngle + (static_cast<float>(k) - static_cast<float>(currentGroupSize - 1) / 2.0f) *
                             groupSpread / radius;
    }
    return RimPositionFromAngle(angle);
}

int WaveManager::GetRandomEntryIndex(const std::map<int, int>& counts) {
    std::vector<int> left;
    for (const auto& [index, count] : counts)
        if (count > 0) left.push_back(index);
    if (left.empty()) return -1;
    // Entries are equally likely whatever their counts: with 5 units left in one and 1 in another,
    // each is drawn half the time.
    return left[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(left.size())))];
}

}  // namespace game
