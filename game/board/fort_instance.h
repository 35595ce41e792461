// A fort card: one building definition at a level, seated on a grid cell or a shop slot. It is
// a combatant with health and an armour pool; placed on a cell it produces a troop of its
// definition every spawn interval during combat while the other side has anything to fight,
// and two cards of equal level merge into one of the next level after a short hammer.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/tween/tween_system.h"
#include "game/content/character_enums.h"
#include "game/core/combat_entity.h"

namespace engine {
class Animator;
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

struct BuildingData;
class CharacterHandlerPool;
class DraggableItem;
class GridHolder;
class RaycastPointers;
class UXmanager;

class FortInstance : public CombatEntity {
  public:
    static constexpr float kSeatedScale = 0.04314826f;

    engine::Ref<DraggableItem> draggableItem;
    engine::Ref<engine::Transform> rectTransform;
    float OptionScaleMultiplire = 1.6f;
    glm::vec3 _initialScale{1.0f};
    int cardLevel = 1;
    int cardPrice = 0;
    const BuildingData* buildingData = nullptr;
    engine::Ref<engine::Transform> combatTargetPoint;  // may be absent
    float totalHealth = 0;
    float currentHealth = 0;
    int armour = 0;
    engine::Ref<engine::Transform> playerTroopSpawnPoint;  // may be absent
    engine::Ref<engine::Transform> enemyTroopSpawnPoint;   // may be absent
    engine::Ref<GridHolder> attachedHolder;
    engine::Ref<RaycastPointers> raycastPointers;
    engine::Ref<engine::Image> cardImage;
    engine::Ref<engine::Image> filledImage;
    std::shared_ptr<engine::Animator> anim;  // trigger "Spawn" per troop; may be absent
    // Health and armour bars (a component implementing IHealthBars); may be absent.
    engine::Ref<engine::Component> characterCanvas;
    engine::Ref<UXmanager> uxmanager;
    // Where the troops come from (the match's unit pool); no troops without it.
    engine::Ref<CharacterHandlerPool> troopPool;
    engine::Ref<engine::GameObject> hammerObj;
    float mergeCommitDelay = 0.2f;
    float mergeHammerActiveDuration = 0.2f;
    engine::Event<FortInstance*> OnDeattached;
    float troopSpawnTimer = 0;
    bool isRegisteredWithTroopHandler = false;
    engine::Sequence mergeSequence;
    std::shared_ptr<engine::Animator> hammerAnimator;
    std::vector<engine::Ref<engine::ParticleSystem>> hammerParticles;
    glm::vec3 hammerInitialLocalPosition{0.0f};
    glm::quat hammerInitialLocalRotation{1, 0, 0, 0};
    glm::vec3 hammerInitialLocalScale{1.0f};
    bool hammerStateCached = false;

    // Raised when a card is placed on a grid cell (not a shop slot); the shop follows it.
    static engine::Event<FortInstance*>& OnGearAttached();

    // CombatEntity
    engine::Transform& TargetTransform() override;
    float CurrentHealth() const override { return currentHealth; }
    float TotalHealth() const override { return totalHealth; }
    int Armour() const override { return armour; }
    bool IsTargetable() const override;
    void TakeDamage(float damageCount, CombatEntity* attacker, bool critical) override;
    void Heal(int amount) override;
    void CharacterDied(bool giveRewards) override;
    bool IsInMergePhase() const { return false; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void InitBuilding(const BuildingData* data);
    void InitBuilding() { InitBuilding(nullptr); }
    void Attached();
    void Deattach();
    void DeattachAndDeactivate();
    void AttachToGrid(engine::Transform& holder);
    void AttachToOption(engine::Transform& holder);
    engine::TweenHandle FitTransform(bool isOption, float duration);
    bool IsPlaced() const;
    // Equal levels, whatever the building types; false for null or this card.
    bool IsSameLevel(const FortInstance* k) const;
    bool IsMergeAvailable() const { return true; }
    // Alive, active and not rising from a merge already: a dead or deactivated card is never
    // merged into, and a card whose level-up is pending takes no second card (both would be
    // consumed for one level).
    bool CanBeMergeTarget() const;
    bool LevelUpPending() const { return mergeSequence.IsActive(); }
    // Merges `consumed` into this card; false (nothing consumed) when consumed is null or this
    // card, or this card is dead or inactive.
    bool UpgradeLevel(FortInstance* consumed);
    void ScaleAndKill();

    bool CanProduceTroops() const;
    bool HasSpawnDemand() const;
    float GetSpawnRate() const;
    engine::Transform* GetTroopSpawnPoint() const;
    void SpawnCharacterHandler();

    void RegisterPlacedBuilding();
    void UnregisterPlacedBuilding();
    void CleanupTrackedState();
    void RefreshVisuals();
    // 2 to the power of the level, the shift taken modulo 32 (wrapping like a 32-bit int).
    int GetMultiplier() const;
    float Damage() const { return 0; }

    void SetHammerActive(bool shouldBeActive);
    void CacheHammerState();
    void ResetHammerState();

  private:
    void LevelUp();
    IHealthBars* Bars() const;
};

}  // namespace game
