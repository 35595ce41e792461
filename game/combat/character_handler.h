// The behaviour of one unit on the battlefield (a player troop, an enemy, the hero): it walks on
// the walkable area, picks the nearest opposing combatant every frame, attacks it at a fixed
// interval when in range (a melee blow that hurts at once, or a shot its weapon fires at the
// attack animation's firing point), takes damage through the full pipeline, suffers freeze,
// stun, poison, knockback and pull, dies, and goes back to its pool five seconds later.
//
// Units are the items of the troop pool (PooledUnit). The attacker of every blow and shot is a
// CombatEntity, so each unit carries a CharacterHandlerEntity on its object that speaks for it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/tween/tween_system.h"
#include "game/content/buffs_and_params.h"
#include "game/content/character_enums.h"
#include "game/core/combat_entity.h"
#include "game/core/pooled_unit.h"
#include "game/powerups/parameters_manager.h"

namespace engine {
class AnimatorController;
class Collider2D;
class ParticleSystem;
}  // namespace engine

namespace game {

class CharacterCanvas;
class CharacterHandler;
class GunsHandler;
class NavAgent;
class UnitAnimator;
class UXmanager;

// A unit as a CombatEntity: the attacker handed to every hit the unit deals, forwarding
// everything to its unit.
class CharacterHandlerEntity final : public CombatEntity {
  public:
    engine::Ref<CharacterHandler> owner;

    engine::Transform& TargetTransform() override;
    float CurrentHealth() const override;
    float TotalHealth() const override;
    int Armour() const override;
    bool isAlive() const override;
    bool IsTargetable() const override;
    void TakeDamage(float damageCount, CombatEntity* attacker, bool critical) override;
    void Heal(int amount) override;
    void CharacterDied(bool giveRewards) override;
};

class CharacterHandler : public PooledUnit,
                         public IDamagable,
                         public IStatBlockOwner,
                         public IParameterTarget {
  public:
    // ---- Definition and authored values
    const ItemData* characterData = nullptr;
    game::CharacterType CharacterType = game::CharacterType::Melee;
    bool doubleDamageOnHealth50 = false;  // set by a powerup
    // Plays the walk while the troops are held (the battlefield advancing under them).
    bool marching = false;
    bool healthSteal = false;  // heals from the damage it deals
    int OpponentLayerMask = 0;
    engine::Ref<UXmanager> Uxeffects;
    engine::Ref<UnitAnimator> animator;
    engine::Ref<engine::Collider2D> characterCollider;
    engine::Ref<CharacterCanvas> characterCanvas;
    engine::Ref<GunsHandler> gunHandler;
    engine::Ref<NavAgent> agent;
    CombatType combatType = CombatType::Melee;
    WeaponType shootableType = WeaponType::Stone;
    float scaleFactor = 1.0f;
    bool isKnockedBack = false;
    float defaultAgentRadius = 0.0f;
    CharacterState currentState = CharacterState::Idle;
    float attackTimer = 0.0f;
    engine::Ref<Combatant> currentTarget;
    bool isFrozen = false, isStunned = false;
    engine::Ref<engine::Transform> VisualTransform;  // the sprite rig: flipped and punched

  private:
    // What the refs read every frame resolve to (the per-frame code follows them through these),
    // next to the fields that code reads, so a unit's step touches few cache lines.
    NavAgent* Agent() const;
    UnitAnimator* Anim() const;
    engine::Transform* Rig() const;
    Combatant* Target() const;
    mutable engine::RefCache<NavAgent> agentCache_;
    mutable engine::RefCache<UnitAnimator> animatorCache_;
    mutable engine::RefCache<engine::Transform> rigCache_;
    mutable engine::RefCache<Combatant> targetCache_;
    const engine::AnimatorController* walkController_ = nullptr;
    int walkParam_ = -1;

  public:
    engine::Event<CharacterHandler*> OnBuffsInitialized;
    std::optional<BuffsAndParams> buffsAndParams;
    // The profile's lasting skills; taken by every unit of the player's side when it is made.
    LastingBonus playerBonus;
    engine::Ref<engine::GameObject> iceSprite;
    engine::Ref<engine::ParticleSystem> poisonParticle, stunParticle;
    bool isPoisoned = false;
    float animatorSpeedBeforeFreeze = 1.0f;
    bool initOnStart = false;
    engine::Sequence punchTween;
    std::function<void()> characterDiedPermanentAction;
    float baseMass = 1.35f;
    float massExponent = 2.0f;
    float repeatWindow = 0.2f;
    float repeatDecay = 0.65f;
    // Far in the past, so the first knockback of a match never continues a chain.
    float lastKnockTime = -1.0e9f;
    int knockChain = 0;

    // ---- IDamagable
    engine::Transform& Transform() override { return transform(); }
    engine::Transform& TargetTransform() override { return transform(); }
    CharacterTeam Team() const override { return characterTeam; }
    float CurrentHealth() const override { return buffsAndParams ? buffsAndParams->Health : 0; }
    float TotalHealth() const override { return buffsAndParams ? buffsAndParams->TotalHealth : 0; }
    int Armour() const override { return buffsAndParams ? buffsAndParams->Armour : 0; }
    engine::EventToken SubscribeOnDied(std::function<void(IDamagable*)> handler) override;
    void UnsubscribeOnDied(engine::EventToken token) override { OnDied.Unsubscribe(token); }
    bool isAlive() const override { return IsCharacterAlive; }
    bool IsTargetable() const override { return Combatant::IsTargetable(); }
    void Heal(int amt) override;
    void ForceDeath(bool giveRewards) override { CharacterDied(giveRewards); }
    void TakeDamage(float dmg, CombatEntity* attacker, bool critical) override;
    virtual void CharacterDied(bool giveRewards);

    // ---- IStatBlockOwner
    BuffsAndParams& StatBlock() override;

    // The attack of one blow or shot; doubled below half health once the low-health powerup
    // has switched doubleDamageOnHealth50 on.
    float AttackDamage() const;
    // What this unit passes as the attacker of its hits.
    CombatEntity* AsAttacker();
    // The unit behind an attacker (null for other entities or none).
    static CharacterHandler* FromAttacker(CombatEntity* attacker);
    // The damage interface of a registry entry.
    static IDamagable* Damagable(Combatant* c);
    // Bumped at every new life, death and return to the pool: a projectile that captured the
    // shooter's life reads it as absent afterwards.
    uint32_t lifeId() const { return lifeId_; }

    // ---- Behaviour
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void RefreshStats() override = 0;
    void EnableDoubleDamageOnHealth50() override { doubleDamageOnHealth50 = true; }
    void EnableHealthSteal() override { healthSteal = true; }
    virtual void InitCharacter(int level);
    virtual void CheckTransitions();
    virtual void ExecuteState();
    virtual void HandleIdleState();
    virtual void HandleMoveState();
    virtual void HandleAttackState();
    virtual void HandleDeathState();
    virtual void AttackTarget();
    virtual std::string_view GetTriggerNameForShootableType() const;
    virtual void FlipCharacter();
    virtual void DrainHealth(float dmg);
    virtual void AddArmour(int amt);
    virtual void UpgradeCharacter(CharacterHandler* merging);
    virtual void InstantDisableCharacter();
    virtual void RecoverPlayerHealth();
    virtual void IncreaseDamage(float pct);
    virtual void IncreaseFireRate(float pct);
    void InitPoolObj(Pool* pool) override;
    void OnPooled() override;

    // Faces dirX; 1 when the rig's horizontal scale ends up >= 0, else -1.
    float ForceFlip(float dirX);
    bool isPlayerTeam() const { return characterTeam == CharacterTeam::Player; }
    bool IsShooter() const { return combatType == CombatType::Shooter; }
    void Despawn();
    void SetAgentEnabled(bool enable);

    void FreezeForSeconds(float secs);
    void StunForSeconds(float secs);
    // slowPercent is a fraction: 0.3 slows by 30 %.
    void Poison(float slowPercent, float damagePerSecond, float duration);
    void ApplyKnockback(glm::vec2 dir, float distance);
    void PullTowards(const glm::vec3& position, float duration);
    void HealAndReset();
    void Revive();
    bool isSameType(const CharacterHandler* o) const;
    void ApplySpawnOffset(float off);
    float spawnOffset() const { return spawnOffset_; }
    void SetSpawnOffset(float v) { spawnOffset_ = v; }

  protected:
    void Register();
    void Unregister();
    void SyncEntity();
    void PlayEffect(engine::Ref<engine::ParticleSystem> UXmanager::*which, bool restart);
    void HitPunch();
    void SetWalk(bool walking);

  private:
    engine::Routine FreezeRoutine(float secs);
    engine::Routine StunRoutine(float secs);
    engine::Routine PoisonRoutine(float slowPercent, float damagePerSecond, float duration);
    bool AgentOnMesh() const;
    void StopAgent();
    void LetAgentMove();

    float spawnOffset_ = 0.0f;
    uint32_t lifeId_ = 0;
    engine::Ref<CharacterHandlerEntity> entity_;
};

}  // namespace game
