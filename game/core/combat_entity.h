// The damage interface and the base of everything that can be hit in a match: units, the hero,
// castles and fort cards. CombatEntity builds on the registry base Combatant (team, alive flag,
// death event, registration with the per-side registries).
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/combatant.h"

namespace game {

class CombatEntity;

// What attackers, projectiles and health bars need from a target.
class IDamagable {
  public:
    virtual ~IDamagable() = default;

    virtual engine::Transform& Transform() = 0;
    // The point attackers aim at and measure distance to.
    virtual engine::Transform& TargetTransform() = 0;
    virtual CharacterTeam Team() const = 0;
    virtual float CurrentHealth() const = 0;
    virtual float TotalHealth() const = 0;
    // Remaining armour points.
    virtual int Armour() const = 0;
    // OnDied, carrying the entity that died.
    virtual engine::EventToken SubscribeOnDied(std::function<void(IDamagable*)> handler) = 0;
    virtual void UnsubscribeOnDied(engine::EventToken token) = 0;
    virtual bool isAlive() const = 0;
    virtual bool IsTargetable() const = 0;
    virtual void Heal(int amount) = 0;
    virtual void ForceDeath(bool giveRewards) = 0;
    // attacker may be null.
    virtual void TakeDamage(float damageCount, CombatEntity* attacker, bool critical) = 0;
};

class CombatEntity : public Combatant, public IDamagable {
  public:
    engine::Transform& Transform() override { return transform(); }
    engine::Transform& TargetTransform() override { return Transform(); }
    CharacterTeam Team() const final { return characterTeam; }
    bool isAlive() const override { return IsCharacterAlive; }
    bool IsTargetable() const override { return Combatant::IsTargetable(); }
    void ForceDeath(bool giveRewards) override { CharacterDied(giveRewards); }

    engine::EventToken SubscribeOnDied(std::function<void(IDamagable*)> handler) final;
    void UnsubscribeOnDied(engine::EventToken token) final { OnDied.Unsubscribe(token); }

    // Defaults for entities that have no health of their own (pooled units override all).
    float CurrentHealth() const override { return 0; }
    float TotalHealth() const override { return 0; }
    int Armour() const override { return 0; }
    void Heal(int /*amount*/) override {}
    void TakeDamage(float /*damageCount*/, CombatEntity* /*attacker*/, bool /*critical*/) override {
    }
    virtual void CharacterDied(bool /*giveRewards*/) {}

    // The combat entity behind a registry entry, or null.
    static CombatEntity* From(Combatant* c) { return dynamic_cast<CombatEntity*>(c); }
};

// Health and armour bars over an entity. The bars component implements it; entities look it
// up among their children and skip the bars when there are none.
class IHealthBars {
  public:
    virtual ~IHealthBars() = default;
    virtual void InitCanvas(IDamagable& owner) = 0;
    virtual void RefreshHealthUI() = 0;
    virtual void RefreshArmourUI() = 0;
    virtual void DeactivateHealthBars() = 0;
};

}  // namespace game
