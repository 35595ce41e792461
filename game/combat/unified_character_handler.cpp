/*
 * Runs two kinds of combat entity: units whose look, scale and stats follow an ItemData, and
 * castles with a plain pool of health and armour. For a unit, InitializeState picks the data and a
 * skin and ends in InitCharacter; ApplyLevelSkin then dresses it by the level in its stat block,
 * on coming alive and at each upgrade. For a castle, IsCharacterAlive decides whether it belongs
 * in the registry, and Join and Leave change the registry and the query index together.
 */
#include "game/combat/unified_character_handler.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/rounding.h"
#include "engine/physics/layers.h"
#include "engine/tween/tween_system.h"
#include "game/combat/character_canvas.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nearest_combatant_index.h"
#include "game/combat/skin_manager.h"
#include "game/combat/unit_animator.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/content/level_context.h"
#include "game/core/match_phase.h"
#include "game/core/troop_manager.h"

namespace game {

// ---- UnifiedCharacterHandler

void UnifiedCharacterHandler::Awake() {
    CharacterHandler::Awake();
    // A block built afresh from the definition carries none of the bonuses yet.
    OnBuffsInitialized.Subscribe([this](CharacterHandler*) { appliedBonuses_ = {}; });
    if (!SkinsManager) SkinsManager = gameObject().GetComponent<game::SkinManager>();
}

// Applies only the difference between the bonuses already in the block and those due now, so
// repeated calls don't pile up: with attackFlat 5 applied and 8 due, 3 is added. appliedBonuses_
// must therefore always describe what the current block contains.
void UnifiedCharacterHandler::RefreshStats() {
    if (!buffsAndParams) return;
    ParameterBonuses target;
    const ParametersManager* params = ParametersManager::Instance();
    // For other teams the target stays all zero, so bonuses applied earlier are taken back, except
    // armour, which Apply never lowers.
    if (params && characterTeam == CharacterTeam::Player) {
        const bool main = params->playerch.Get() == this;
        target = ParameterBonuses::For(*params, buffsAndParams->Base(), main);
    }
    if (target == appliedBonuses_) return;
    ParameterBonuses::Apply(*buffsAndParams, appliedBonuses_, target);
    appliedBonuses_ = target;
    if (CharacterCanvas* canvas = characterCanvas.Get()) {
        canvas->RefreshHealthUI();
        canvas->RefreshArmourUI();
    }
}

bool UnifiedCharacterHandler::HasGunHandler() const {
    return gunHandler.Get() != nullptr;
}

const SkinData* UnifiedCharacterHandler::SkinForLevel(const ItemData& data, int level) {
    if (data.SkinDatas.empty()) return nullptr;
    const int last = static_cast<int>(data.SkinDatas.size()) - 1;
    // Levels outside the list use its nearest end: with three skins, level 5 takes index 2 and
    // level -1 takes index 0. The pointer refers into data and lasts only as long as its list is
    // unchanged.
    return &data.SkinDatas[static_cast<size_t>(std::clamp(level, 0, last))];
}

// Goes from type to an item id in the current map, then to the troop of that id. A break anywhere
// in the chain ends in the same error and changes nothing.
void UnifiedCharacterHandler::InitializeState(game::CharacterType type) {
    const ILevelContext* level = ILevelContext::Current();
    const Map* map = level ? level->CurrentMap() : nullptr;
    const std::string* id = map ? map->enemyItems.Get(type) : nullptr;
    const ItemData* def = id && troops ? troops->Find(*id) : nullptr;
    if (!def) {
        engine::Log::Error("UnifiedCharacterHandler",
                           fmt::format("No ItemData found for Type={}", ToString(type)));
        return;
    }
    characterData = def;
    InitializeState(def, 0);
}

void UnifiedCharacterHandler::InstallLook(const game::SkinData& skin) {
    if (game::SkinManager* skins = SkinsManager.Get()) skins->InitializeSkin(skin);
    if (UnitAnimator* a = animator.Get()) {
        const CombatContent* content = CombatContent::Current();
        a->SetOverride(content ? content->FindOverride(skin.overrideAnimator) : nullptr);
    }
}

void UnifiedCharacterHandler::InitializeState(const ItemData* data, int level) {
    if (!data) {
        engine::Log::Error("UnifiedCharacterHandler", "InitializeState called with null ItemData!");
        return;
    }
    characterData = data;
    const game::SkinData* skin = SkinForLevel(*data, level);
    // A troop without skins of its own wears its side's skin of the current level.
    if (!skin)
        skin = game::SkinManager::GetSkinForCurrentLevel(data->characterType, data->CharacterTeam);
    // Emptied first, so a unit that finds no skin doesn't keep the copy of an earlier one.
    SkinData.reset();
    combatType = data->combatType;
    shootableType = data->ShootableType;
    if (skin) {
        SkinData = *skin;
        InstallLook(*skin);
        scaleFactor = data->scale;
    }
    InitCharacter(level);
}

// Uses only the unit's own skins. A unit without any returns before the scale is touched and keeps
// the side's skin that InitializeState gave it.
void UnifiedCharacterHandler::ApplyLevelSkin(bool copyWeapon) {
    if (!characterData || !buffsAndParams) return;
    const game::SkinData* skin = SkinForLevel(*characterData, buffsAndParams->level);
    if (!skin) return;
    SkinData = *skin;
    InstallLook(*skin);
    combatType = characterData->combatType;
    if (copyWeapon) shootableType = characterData->ShootableType;
    scaleFactor = characterData->scale;
    transform().localScale = glm::vec3(scaleFactor);
    if (CharacterCanvas* canvas = characterCanvas.Get())
        if (PerksVisualizer* perks = canvas->perkVisualizer.Get())
            perks->CompensateScale(scaleFactor);
}

void UnifiedCharacterHandler::InitCharacter(int a_characterLevel) {
    // Read before the base call, which may change the flag. The tag, layer and skin are set only
    // when this call brought the unit to life, not when it was alive already.
    const bool wasAlive = IsCharacterAlive;
    CharacterHandler::InitCharacter(a_characterLevel);
    if (wasAlive || !IsCharacterAlive) return;
    const std::string_view team = ToString(characterTeam);
    gameObject().tag = std::string(team);
    // A negative result for an unknown layer name becomes layer 0.
    gameObject().layer = std::max(0, engine::Layers::NameToLayer(team));
    ApplyLevelSkin(false);
}

// The base goes first because the skin is chosen from the level in the stat block after the
// upgrade.
void UnifiedCharacterHandler::UpgradeCharacter(CharacterHandler* characterHandler) {
    CharacterHandler::UpgradeCharacter(characterHandler);
    ApplyLevelSkin(true);
}

void UnifiedCharacterHandler::OnPooled() {
    CharacterHandler::OnPooled();
    if (game::SkinManager* skins = SkinsManager.Get()) skins->ResetAlpha();
}

void UnifiedCharacterHandler::InitializeScale(float sign) {
    const float s = characterData ? characterData->scale : 1.0f;
    engine::Tweens().Scale(transform(), glm::vec3(s), 0.3f);
    // Taking the absolute value first makes the facing depend on sign alone: x of -1.2 with sign 1
    // gives 1.2, and calling again with the same sign doesn't flip it back.
    if (engine::Transform* rig = VisualTransform.Get())
        rig->localScale.x = std::fabs(rig->localScale.x) * sign;
}

// ---- CastleHandler

engine::Transform& CastleHandler::TargetTransform() {
    if (engine::Transform* t = attackTargetPoint.Get()) return *t;
    return transform();
}

// The registry changes first, since the index expects to hear of a change already made.
void CastleHandler::Join() {
    RegisterWithTroopManager();
    CombatQueries::NotifyRegistered(this);
}

void CastleHandler::Leave() {
    // Copied before unregistering, so the index is told the team the castle was registered under
    // whatever that call does to the field.
    const CharacterTeam team = characterTeam;
    UnregisterWithTroopManager();
    CombatQueries::NotifyUnregistered(this, team);
}

void CastleHandler::Start() {
    if (initOnStart) InitCastle();
}

void CastleHandler::OnEnable() {
    // A castle that isn't alive yet is left out here; InitCastle joins it.
    if (IsCharacterAlive) Join();
}

void CastleHandler::OnDisable() {
    // A dead castle has already left in CharacterDied, so this keeps it from leaving twice.
    if (IsCharacterAlive) Leave();
}

void CastleHandler::InitCastle() {
    // A second call on a living castle neither refills its health nor registers it again.
    if (IsCharacterAlive) return;
    IsCharacterAlive = true;
    currentHealth = totalHealth;
    Join();
    if (CharacterCanvas* bars = characterCanvas.Get()) bars->InitCanvas(this);
}

void CastleHandler::RefreshBars() {
    if (CharacterCanvas* bars = characterCanvas.Get()) {
        bars->RefreshHealthUI();
        bars->RefreshArmourUI();
    }
}

void CastleHandler::TakeDamage(float damageCount, CombatEntity* attacker, bool /*critical*/) {
    if (!IsCharacterAlive) return;
    // Damage from its own team is ignored, while damage without an attacker still counts.
    if (attacker && attacker->Team() == characterTeam) return;
    // Armour takes the hit first and only the excess reaches health: armour 30 against 50 damage
    // drops to 0 and passes on 20, while against 12 it drops to 18 and health is untouched.
    if (armour > 0) {
        const float rest = damageCount - static_cast<float>(armour);
        if (rest <= 0) {
            armour = std::max(0, armour - engine::RoundToInt(damageCount));
            RefreshBars();
            return;
        }
        armour = 0;
        damageCount = rest;
    }
    currentHealth = std::max(0.0f, currentHealth - damageCount);
    if (currentHealth <= 0)
        CharacterDied(true);
    else
        RefreshBars();
}

void CastleHandler::Heal(int amount) {
    if (!IsCharacterAlive) return;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered
    // bounds.
    currentHealth =
        std::clamp(currentHealth + static_cast<float>(amount), 0.0f, std::max(0.0f, totalHealth));
    RefreshBars();
}

void CastleHandler::CharacterDied(bool /*giveRewards*/) {
    if (!IsCharacterAlive) return;
    // Cleared before anything else, so damage, healing or another death arriving from the calls
    // below returns at once.
    IsCharacterAlive = false;
    if (CharacterCanvas* bars = characterCanvas.Get()) bars->DeactivateHealthBars();
    Leave();
    // Raised after Leave, so listeners find the castle already out of the registry.
    RaiseDied();
    MatchPhase* phase = MatchPhase::Current();
    if (!phase) return;
    if (failOnDeath) phase->OnFail(this);
    if (winOnDeath) phase->OnWin();
}

}  // namespace game
