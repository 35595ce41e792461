/*
 * Holds a card's level, health, troop production and merging. InitBuilding loads a definition,
 * Attached and Deattach tie the card to the board, and Update turns elapsed time into troops while
 * CanProduceTroops holds. UpgradeLevel consumes another card at once, but the level rises later,
 * when mergeSequence reaches LevelUp. Two pieces of state keep this consistent:
 * isRegisteredWithTroopHandler pairs each registration with one removal, and mergeSequence marks a
 * pending rise that blocks further merges. OnDisable clears both.
 */
#include "game/board/fort_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "game/board/draggable_item.h"
#include "game/board/grid_holder.h"
#include "game/board/ux_manager.h"
#include "game/content/buffs_and_params.h"
#include "game/content/building_data.h"
#include "game/content/item_data.h"
#include "game/core/audio_manager.h"
#include "game/core/character_handler_pool.h"
#include "game/core/match_phase.h"
#include "game/core/pool_manager.h"
#include "game/core/troop_manager.h"

namespace game {

namespace {

constexpr float kTilt = -0.05235988f;  // -3 degrees about the horizontal axis

// Lets multipliers that differ from 1 only by float noise be skipped: 1.0000005 counts as one,
// 1.00001 does not.
bool ApproximatelyOne(float m) {
    const float tolerance = std::max(1e-6f * std::max(std::fabs(m), 1.0f),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(1.0f - m) < tolerance;
}

}  // namespace

engine::Event<FortInstance*>& FortInstance::OnGearAttached() {
    static thread_local engine::Event<FortInstance*> event;
    return event;
}

// Null when there is no canvas or when the component does not implement IHealthBars, so callers
// test the result before use.
IHealthBars* FortInstance::Bars() const {
    return dynamic_cast<IHealthBars*>(characterCanvas.Get());
}

void FortInstance::Awake() {
    if (!rectTransform) rectTransform = &transform();
    _initialScale = transform().localScale;
    CacheHammerState();
}

engine::Transform& FortInstance::TargetTransform() {
    if (engine::Transform* t = combatTargetPoint.Get()) return *t;
    return CombatEntity::TargetTransform();
}

// A card in a shop slot is not placed, so it can be neither targeted nor damaged.
bool FortInstance::IsTargetable() const {
    return IsPlaced() && IsCharacterAlive && gameObject().activeInHierarchy();
}

// Armour soaks up damage before health. With armour 10, a hit of 7.6 is rounded to 8 and leaves
// armour 2 with health untouched; a hit of 25 empties the armour and takes 15 from health. A hit
// equal to the armour also stops there.
void FortInstance::TakeDamage(float damageCount, CombatEntity* attacker, bool /*critical*/) {
    if (!IsTargetable()) return;
    if (attacker && attacker->Team() == characterTeam) return;
    if (armour > 0) {
        const float rest = damageCount - static_cast<float>(armour);
        if (rest <= 0) {
            armour = std::max(0, armour - engine::RoundToInt(damageCount));
            if (IHealthBars* bars = Bars()) bars->RefreshArmourUI();
            return;
        }
        armour = 0;
        damageCount = rest;
    }
    currentHealth = std::max(0.0f, currentHealth - damageCount);
    if (IHealthBars* bars = Bars()) {
        bars->RefreshHealthUI();
        bars->RefreshArmourUI();
    }
    if (currentHealth <= 0) CharacterDied(true);
}

void FortInstance::Heal(int amount) {
    if (!IsCharacterAlive) return;
    // The upper bound is held at 0 or more because std::clamp is undefined when its upper bound
    // lies below the lower one.
    currentHealth =
        std::clamp(currentHealth + static_cast<float>(amount), 0.0f, std::max(0.0f, totalHealth));
    if (IHealthBars* bars = Bars()) bars->RefreshHealthUI();
}

// The alive flag is cleared before anything else, so a repeated call returns at once and RaiseDied
// fires once per life. Listeners run while the object is still active.
void FortInstance::CharacterDied(bool /*giveRewards*/) {
    if (!IsCharacterAlive) return;
    IsCharacterAlive = false;
    troopSpawnTimer = 0;
    UnregisterPlacedBuilding();
    if (IHealthBars* bars = Bars()) bars->DeactivateHealthBars();
    RaiseDied();
    // The cell keeps the dead card as its AttachedCard.
    gameObject().SetActive(false);
}

void FortInstance::Update() {
    engine::Image* fill = filledImage.Get();
    if (!CanProduceTroops()) {
        // Progress is dropped, not paused: when production resumes, a full interval has to pass
        // before the next troop.
        troopSpawnTimer = 0;
        if (fill) fill->SetFillAmount(1.0f);
        return;
    }
    troopSpawnTimer += engine::DeltaTime();
    const float r = GetSpawnRate();
    // A long frame can owe several troops, and the remainder carries over. With an interval of 2
    // and a timer at 5, two troops spawn, 1 stays on the timer and the fill shows 0.5.
    while (r <= troopSpawnTimer) {
        troopSpawnTimer -= r;
        SpawnCharacterHandler();
    }
    if (fill) fill->SetFillAmount(troopSpawnTimer / r);
}

// Killing the sequence discards a level-up still waiting in it, so a card that is reused later
// does not rise from an old merge.
void FortInstance::OnDisable() {
    mergeSequence.Kill();
    mergeSequence = {};
    SetHammerActive(false);
    troopSpawnTimer = 0;
    UnregisterPlacedBuilding();
}

void FortInstance::InitBuilding(const BuildingData* data) {
    troopSpawnTimer = 0;
    // A pooled card starts over: whoever hands it out says how it was paid.
    if (DraggableItem* drag = draggableItem.Get()) drag->paidWith = CardPayment::Coins;
    // The old registration ends while buildingData and characterTeam still describe the building
    // it was made for.
    UnregisterPlacedBuilding();
    buildingData = data;
    characterTeam = data ? data->team : CharacterTeam::Player;
    if (data) {
        // The level is settled before the health, which is looked up by level. Starting levels
        // below 2 become 1, so 0 gives 1 and 3 stays 3.
        cardLevel = data->startingLevel < 2 ? 1 : data->startingLevel;
        cardPrice = data->buildingCost;
        armour = 0;
        totalHealth = currentHealth = std::max(0.0f, data->GetHealthAtLevel(cardLevel));
        IsCharacterAlive = true;
    } else {
        currentHealth = totalHealth = 0;
        armour = 0;
        IsCharacterAlive = false;
    }
    RefreshVisuals();
    if (IHealthBars* bars = Bars()) bars->InitCanvas(*this);
    // A card already seated on a cell is registered again here, since the removal above would
    // otherwise leave it out of the troop manager.
    if (IsPlaced()) RegisterPlacedBuilding();
}

// Reads attachedHolder through IsPlaced, so the holder must be set before this call. A card that
// went from a cell to a shop slot loses its registration here.
void FortInstance::Attached() {
    if (IsPlaced()) {
        RegisterPlacedBuilding();
        OnGearAttached().Invoke(this);
    } else if (isRegisteredWithTroopHandler) {
        UnregisterPlacedBuilding();
    }
}

void FortInstance::Deattach() {
    troopSpawnTimer = 0;
    UnregisterPlacedBuilding();
    if (IHealthBars* bars = Bars()) bars->DeactivateHealthBars();
    OnDeattached.Invoke(this);
}

void FortInstance::DeattachAndDeactivate() {
    Deattach();
    gameObject().SetActive(false);
}

void FortInstance::AttachToGrid(engine::Transform& holder) {
    // Running tweens end before the position is set; otherwise an earlier move could pull the card
    // off its holder again.
    engine::Tweens().KillTweens(&gameObject(), true);
    transform().SetPosition(holder.position());
    FitTransform(false, 0.5f);
}

void FortInstance::AttachToOption(engine::Transform& holder) {
    engine::Tweens().KillTweens(&gameObject(), false);
    transform().SetPosition(holder.position());
    FitTransform(false, 0.5f);
}

// Grows the card from nothing, with OutBack overshooting slightly before it settles.
// OptionScaleMultiplire is used as the target scale itself, not as a factor on kSeatedScale.
engine::TweenHandle FortInstance::FitTransform(bool isOption, float duration) {
    transform().localScale = glm::vec3(0.0f);
    transform().SetRotation(glm::angleAxis(kTilt, glm::vec3(1, 0, 0)));
    return engine::Tweens()
        .Scale(transform(), isOption ? OptionScaleMultiplire : kSeatedScale, duration)
        .SetEase(engine::Ease::OutBack);
}

bool FortInstance::IsPlaced() const {
    const GridHolder* h = attachedHolder.Get();
    return h && !h->isOptionCardHolder;
}

bool FortInstance::IsSameLevel(const FortInstance* k) const {
    if (!k || k == this) return false;
    return k->cardLevel == cardLevel;
}

bool FortInstance::CanBeMergeTarget() const {
    return IsCharacterAlive && gameObject().activeInHierarchy() && !LevelUpPending();
}

bool FortInstance::UpgradeLevel(FortInstance* consumed) {
    if (!consumed || consumed == this || !CanBeMergeTarget()) return false;
    mergeSequence.Kill();
    mergeSequence = {};
    // The other card leaves the board now, before this one has gained anything; its level is made
    // good only when the sequence reaches LevelUp.
    consumed->Deattach();
    consumed->gameObject().SetActive(false);
    SetHammerActive(true);
    if (GridHolder* holder = attachedHolder.Get()) {
        holder->OnMerge();
        if (IsPlaced() && buildingData)
            holder->UnlockNeighboursForDirections(buildingData->allowedDirections, uxmanager.Get());
    }
    engine::Ref<FortInstance> self(this);
    engine::Sequence seq = engine::Tweens().NewSequence();
    const engine::TweenId id = seq.id();
    // The longer of the two delays wins, so the hammer is not cut short: 0.2 and 0.5 give a wait
    // of 0.5.
    seq.AppendInterval(std::max(mergeCommitDelay, mergeHammerActiveDuration))
        .AppendCallback([self] {
            if (self) self->LevelUp();
        })
        .SetTarget(this)
        .OnKill([self, id] {
            // The id check keeps a late kill of an older sequence from wiping the handle of a
            // newer one, which would make the card look free to merge while a rise is pending.
            if (self && self->mergeSequence.id() == id) self->mergeSequence = {};
        });
    mergeSequence = seq;
    return true;
}

void FortInstance::LevelUp() {
    if (!gameObject().activeInHierarchy()) return;
    SetHammerActive(false);
    cardLevel += 1;
    if (buildingData) {
        const float newTotal = buildingData->GetHealthAtLevel(cardLevel);
        // The gain in maximum health is added to the current health, so damage taken stays the
        // same: 60 of 100 becomes 110 of 150. If the new maximum is lower, nothing is added and
        // the next line caps the health.
        currentHealth += std::max(0.0f, newTotal - totalHealth);
        currentHealth = std::min(currentHealth, newTotal);
        totalHealth = newTotal;
        if (IHealthBars* bars = Bars()) bars->RefreshHealthUI();
    }
    RefreshVisuals();
    FitTransform(false, 0.3f);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Upgrade, 1.0f);
    if (UXmanager* ux = uxmanager.Get())
        if (engine::ParticleSystem* fx = ux->Upgrade.Get()) {
            // One shared effect: it plays where the card rose.
            fx->transform().SetPosition(transform().position());
            fx->Play(true);
        }
}

// The card goes back to the pool only after the shrink has finished. Without a pool it is just
// deactivated.
void FortInstance::ScaleAndKill() {
    engine::Ref<FortInstance> self(this);
    engine::Tweens().Scale(transform(), 0.0f, 0.4f).OnComplete([self] {
        FortInstance* card = self.Get();
        if (!card) return;
        PoolManager* pm = PoolManager::Instance();
        if (pm && pm->GenericCardPool)
            pm->GenericCardPool->Return(&card->gameObject());
        else
            card->gameObject().SetActive(false);
    });
}

// Demand means troops on the opposing side: a Player card needs at least one enemy troop, and a
// card of another team at least one player troop.
bool FortInstance::HasSpawnDemand() const {
    TroopManager* tm = TroopManager::Instance();
    if (!tm) return false;
    return characterTeam == CharacterTeam::Player ? tm->enemyTroopCount() > 0
                                                  : tm->playerTroopCount() > 0;
}

bool FortInstance::CanProduceTroops() const {
    if (!IsCharacterAlive || !IsPlaced() || !buildingData || !buildingData->spawnedItem)
        return false;
    MatchPhase* phase = MatchPhase::Current();
    if (!phase || phase->state != GameState::Combat) return false;
    return HasSpawnDemand();
}

// Despite the name this is the time between two troops, so a larger value means slower production.
float FortInstance::GetSpawnRate() const {
    return buildingData ? buildingData->GetSpawnRateAtLevel(cardLevel) : 1.0f;
}

engine::Transform* FortInstance::GetTroopSpawnPoint() const {
    return characterTeam == CharacterTeam::Enemy ? enemyTroopSpawnPoint.Get()
                                                 : playerTroopSpawnPoint.Get();
}

void FortInstance::SpawnCharacterHandler() {
    // Update may call this several times in one frame, so the conditions are tested again for each
    // troop.
    if (!CanProduceTroops() || !buildingData) return;
    if (anim) anim->SetTrigger("Spawn");
    CharacterHandlerPool* pool = troopPool.Get();
    if (!pool) return;
    PooledUnit* troop = pool->GetTroop(buildingData->spawnedItem, characterTeam, cardLevel);
    if (!troop) return;
    const float d = buildingData->GetTroopDamageMulAtLevel(cardLevel);
    const float h = buildingData->GetTroopHealthMulAtLevel(cardLevel);
    const float c = buildingData->GetTroopCriticalMulAtLevel(cardLevel);
    if (auto* owner = dynamic_cast<IStatBlockOwner*>(troop)) {
        BuffsAndParams& stats = owner->StatBlock();
        if (!ApproximatelyOne(d)) stats.AttacksDamage *= d;
        if (!ApproximatelyOne(c)) stats.CriticalDamage *= c;
        if (!ApproximatelyOne(h)) {
            // Both values take the same factor, so the unit keeps its share of health: 50 of 50 at
            // 1.2 becomes 60 of 60.
            stats.Health *= h;
            stats.TotalHealth *= h;
        }
    }
    if (TroopManager* tm = TroopManager::Instance()) tm->RegisterTroop(troop);
    if (engine::Transform* point = GetTroopSpawnPoint())
        troop->transform().SetPosition(point->position());
    else if (GridHolder* cell = attachedHolder.Get())
        troop->transform().SetPosition(cell->transform().position());
}

void FortInstance::RegisterPlacedBuilding() {
    if (isRegisteredWithTroopHandler || !buildingData || !IsCharacterAlive) return;
    // Leaving before the flag is set lets a later call register the card once a TroopManager
    // exists.
    if (!TroopManager::Instance()) return;
    isRegisteredWithTroopHandler = true;
    RegisterWithTroopManager();
}

// Death, detaching, disabling and a new InitBuilding all come through here, often one after
// another; the flag lets only the first of them reach the troop manager.
void FortInstance::UnregisterPlacedBuilding() {
    if (!isRegisteredWithTroopHandler) return;
    isRegisteredWithTroopHandler = false;
    UnregisterWithTroopManager();
}

void FortInstance::CleanupTrackedState() {
    UnregisterPlacedBuilding();
    troopSpawnTimer = 0;
}

// With no definition or no sprite for the level, the images keep what they showed before.
void FortInstance::RefreshVisuals() {
    if (!buildingData || buildingData->buildingSprites.empty()) return;
    const std::string sprite = buildingData->GetBuildingSprite(cardLevel);
    if (sprite.empty()) return;
    if (engine::Image* img = cardImage.Get()) img->sprite = sprite;
    if (engine::Image* img = filledImage.Get()) img->sprite = sprite;
}

int FortInstance::GetMultiplier() const {
    // Shifting an unsigned value keeps high levels well defined. Level 3 gives 8, and level 33 is
    // masked to 1 and gives 2.
    return static_cast<int>(uint32_t{1} << (static_cast<uint32_t>(cardLevel) & 31u));
}

// Takes the hammer's present pose as its resting pose, so it must run before anything animates the
// hammer.
void FortInstance::CacheHammerState() {
    engine::GameObject* hammer = hammerObj.Get();
    if (!hammer) return;
    hammerInitialLocalPosition = hammer->transform().localPosition;
    hammerInitialLocalRotation = hammer->transform().localRotation;
    hammerInitialLocalScale = hammer->transform().localScale;
    std::vector<engine::ParticleSystem*> found;
    hammer->GetComponentsInChildren<engine::ParticleSystem>(found, true);
    hammerParticles.clear();
    for (auto* ps : found)
        hammerParticles.emplace_back(ps);
    hammerStateCached = true;
}

void FortInstance::ResetHammerState() {
    engine::GameObject* hammer = hammerObj.Get();
    if (!hammer) return;
    // A tween left running would go on moving the hammer after its pose has been restored below.
    engine::Tweens().KillTweens(hammer, true);
    if (!hammerStateCached) CacheHammerState();
    hammer->transform().localPosition = hammerInitialLocalPosition;
    hammer->transform().localRotation = hammerInitialLocalRotation;
    hammer->transform().localScale = hammerInitialLocalScale;
    if (hammerAnimator) {
        hammerAnimator->Rebind();
        hammerAnimator->Update(0.0f);
        hammerAnimator->Play(0, 0.0f);
    }
    for (const auto& p : hammerParticles)
        if (engine::ParticleSystem* ps = p.Get()) ps->Restart(true);
}

void FortInstance::SetHammerActive(bool shouldBeActive) {
    engine::GameObject* hammer = hammerObj.Get();
    if (!hammer) return;
    if (shouldBeActive) {
        if (!hammer->activeSelf()) hammer->SetActive(true);
        // Runs even if the hammer is already showing, so every merge starts its animation and
        // particles from the beginning.
        ResetHammerState();
    } else if (hammer->activeSelf()) {
        hammer->SetActive(false);
    }
}

}  // namespace game
