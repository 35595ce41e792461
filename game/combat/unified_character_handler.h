// The concrete unit of every match (player troops, enemies, the hero): picks its definition (by
// enemy kind from the current map, or the one given), dresses the rig in the skin of its level,
// installs the skin's animation look and takes the definition's scale. MeleeHandler is the same
// unit under another name. CastleHandler is a stationary combatant with plain health and armour
// whose death can fail or win the match.
#pragma once

#include <optional>

#include "engine/core/object.h"
#include "game/combat/character_handler.h"
#include "game/combat/parameter_bonuses.h"
#include "game/content/level_records.h"

namespace game {

class CharacterCanvas;
class SkinManager;
class TroopCatalogue;

class UnifiedCharacterHandler : public CharacterHandler {
  public:
    engine::Ref<game::SkinManager> SkinsManager;  // may be absent
    std::optional<game::SkinData> SkinData;       // the current skin
    // Where an enemy kind's definition is looked up (the level's map names its id).
    const TroopCatalogue* troops = nullptr;

    void Awake() override;
    // Brings the stat block in line with the player parameters: the main character takes the
    // hero's kinds, every player unit the army's (game/combat/parameter_bonuses.h).
    void RefreshStats() override;
    const ParameterBonuses& appliedBonuses() const { return appliedBonuses_; }
    void InitializeState(game::CharacterType type) override;
    void InitializeState(const ItemData* data, int level) override;
    void InitCharacter(int a_characterLevel) override;
    void UpgradeCharacter(CharacterHandler* characterHandler) override;
    void OnPooled() override;
    bool HasGunHandler() const override;
    // Grows in to the definition's scale over 0.3 s, facing sign (-1 or +1).
    void InitializeScale(float sign);

    // The definition's skin for a level; levels past the table take its last entry.
    static const game::SkinData* SkinForLevel(const ItemData& data, int level);

  private:
    // Applies the skin of the block's level: sprites, look, combat type, scale.
    void ApplyLevelSkin(bool copyWeapon);
    void InstallLook(const game::SkinData& skin);

    ParameterBonuses appliedBonuses_;
};

class MeleeHandler : public UnifiedCharacterHandler {};

class CastleHandler : public CombatEntity {
  public:
    float totalHealth = 100;
    float currentHealth = 100;
    int armour = 0;
    engine::Ref<engine::Transform> attackTargetPoint;  // may be absent
    bool initOnStart = true;
    bool failOnDeath = false;
    bool winOnDeath = false;
    // Health and armour bars; may be absent.
    engine::Ref<CharacterCanvas> characterCanvas;

    engine::Transform& TargetTransform() override;
    float CurrentHealth() const override { return currentHealth; }
    float TotalHealth() const override { return totalHealth; }
    int Armour() const override { return armour; }
    void TakeDamage(float damageCount, CombatEntity* attacker, bool critical) override;
    void Heal(int amount) override;
    void CharacterDied(bool giveRewards) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void InitCastle();

  private:
    void Join();
    void Leave();
    void RefreshBars();
};

}  // namespace game
