// Sections, in order: the unit as an attacker entity (CharacterHandlerEntity); identity and
// registration; lifecycle; navigation; the per-frame state machine and attacks; damage and death;
// healing and growth; the pool; status effects (freeze, stun, poison, knockback, pull).
#include "game/combat/character_handler.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/render/particle_system.h"
#include "game/board/ux_manager.h"
#include "game/combat/character_canvas.h"
#include "game/combat/combat_step_system.h"
#include "game/combat/guns_handler.h"
#include "game/combat/nav_agent.h"
#include "game/combat/nearest_combatant_index.h"
#include "game/combat/unit_animator.h"
#include "game/content/item_data.h"
#include "game/core/audio_manager.h"
#include "game/core/match_phase.h"
#include "game/core/troop_manager.h"
#include "game/powerups/perks_visualizer.h"

namespace game {

namespace {

void PlaySound(SoundType type) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(type, 1.0f);
}

void StopAndClear(engine::ParticleSystem* p) {
    if (p) p->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
}

// Assumes two sides: whatever is not Player has Player as its opponent.
CharacterTeam Opposing(CharacterTeam t) {
    return t == CharacterTeam::Player ? CharacterTeam::Enemy : CharacterTeam::Player;
}

// The combatant a contact touched: a unit, else any combat entity, on the object or a parent.
Combatant* CombatantOn(engine::GameObject& go) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent()) {
        if (auto* ch = t->gameObject().GetComponent<CharacterHandler>()) return ch;
        if (auto* ce = t->gameObject().GetComponent<CombatEntity>()) return ce;
    }
    return nullptr;
}

}  // namespace

// ---- CharacterHandlerEntity

engine::Transform& CharacterHandlerEntity::TargetTransform() {
    // This entity holds no stats of its own; each call is passed to the owning unit. Once the
    // owner is gone it reads as dead, with zero health and armour, and ignores damage and healing.
    if (CharacterHandler* o = owner.Get()) return o->TargetTransform();
    return transform();
}
float CharacterHandlerEntity::CurrentHealth() const {
    const CharacterHandler* o = owner.Get();
    return o ? o->CurrentHealth() : 0.0f;
}
float CharacterHandlerEntity::TotalHealth() const {
    const CharacterHandler* o = owner.Get();
    return o ? o->TotalHealth() : 0.0f;
}
int CharacterHandlerEntity::Armour() const {
    const CharacterHandler* o = owner.Get();
    return o ? o->Armour() : 0;
}
bool CharacterHandlerEntity::isAlive() const {
    const CharacterHandler* o = owner.Get();
    return o && o->isAlive();
}
bool CharacterHandlerEntity::IsTargetable() const {
    const CharacterHandler* o = owner.Get();
    return o && o->IsTargetable();
}
void CharacterHandlerEntity::TakeDamage(float damageCount, CombatEntity* attacker, bool critical) {
    if (CharacterHandler* o = owner.Get()) o->TakeDamage(damageCount, attacker, critical);
}
void CharacterHandlerEntity::Heal(int amount) {
    if (CharacterHandler* o = owner.Get()) o->Heal(amount);
}
void CharacterHandlerEntity::CharacterDied(bool giveRewards) {
    if (CharacterHandler* o = owner.Get()) o->CharacterDied(giveRewards);
}

// ---- Identity

engine::EventToken CharacterHandler::SubscribeOnDied(std::function<void(IDamagable*)> handler) {
    // Listeners want the damage interface while the event carries a Combatant, so the wrapper
    // converts it. An empty handler is tolerated.
    return OnDied.Subscribe([h = std::move(handler)](Combatant* c) {
        if (h) h(Damagable(c));
    });
}

// Creates a default block when none exists. Afterwards the "no stats yet" guards in the other
// methods no longer stop them.
BuffsAndParams& CharacterHandler::StatBlock() {
    if (!buffsAndParams) buffsAndParams.emplace();
    return *buffsAndParams;
}

// Doubling starts strictly below half: with 100 total health, 49 doubles the damage and 50 does
// not. A unit without stats deals none.
float CharacterHandler::AttackDamage() const {
    if (!buffsAndParams) return 0.0f;
    const BuffsAndParams& b = *buffsAndParams;
    const bool low = doubleDamageOnHealth50 && b.TotalHealth > 0 && b.Health < b.TotalHealth * 0.5f;
    return low ? b.AttacksDamage * 2.0f : b.AttacksDamage;
}

// Finds or adds the attacker entity once and then reuses it. The reference is stored before
// SyncEntity, which works through it.
CombatEntity* CharacterHandler::AsAttacker() {
    if (!entity_) {
        auto* e = gameObject().GetComponent<CharacterHandlerEntity>();
        if (!e) e = gameObject().AddComponent<CharacterHandlerEntity>();
        e->owner = this;
        entity_ = e;
        SyncEntity();
    }
    return entity_.Get();
}

// Gives null both for attackers that are not units and for a unit's entity whose owner is gone.
CharacterHandler* CharacterHandler::FromAttacker(CombatEntity* attacker) {
    auto* e = dynamic_cast<CharacterHandlerEntity*>(attacker);
    return e ? e->owner.Get() : nullptr;
}

IDamagable* CharacterHandler::Damagable(Combatant* c) {
    return dynamic_cast<IDamagable*>(c);
}

// The entity keeps its own copies of team and alive flag. Each method that changes either must
// call this afterwards, or attackers and queries that look at the entity see old values.
void CharacterHandler::SyncEntity() {
    if (CharacterHandlerEntity* e = entity_.Get()) {
        e->characterTeam = characterTeam;
        e->IsCharacterAlive = IsCharacterAlive;
    }
}

void CharacterHandler::Register() {
    RegisterWithTroopManager();
    CombatQueries::NotifyRegistered(this);
}

// The team is read first, so the combat queries are told the side held on entry, whatever the
// troop manager call does.
void CharacterHandler::Unregister() {
    const CharacterTeam team = characterTeam;
    UnregisterWithTroopManager();
    CombatQueries::NotifyUnregistered(this, team);
}

// ---- Lifecycle

void CharacterHandler::Awake() {
    NavAgent* a = agent.Get();
    if (!a) a = gameObject().GetComponent<NavAgent>();
    if (!a) a = gameObject().AddComponent<NavAgent>();
    agent = a;
    // Remembered because Update shrinks the radius during melee attacks and needs this value to
    // restore it.
    defaultAgentRadius = a->radius;
    CombatStepSystem::Install();
    if (!characterCollider) characterCollider = gameObject().GetComponent<engine::Collider2D>();
    if (!animator) animator = gameObject().GetComponent<UnitAnimator>();
    if (!Uxeffects) Uxeffects = gameObject().GetComponent<UXmanager>();
    if (!gunHandler) gunHandler = gameObject().GetComponent<GunsHandler>();
    if (!characterCanvas)
        characterCanvas = gameObject().GetComponentInChildren<CharacterCanvas>(true);
    AsAttacker();
}

void CharacterHandler::Start() {
    if (initOnStart) InitCharacter(0);
    if (engine::GameObject* ice = iceSprite.Get()) ice->SetActive(false);
    StopAndClear(poisonParticle.Get());
    StopAndClear(stunParticle.Get());
}

// Works only on a unit that is not alive and has data, so a second call on a living unit changes
// nothing. The stat block is built first, then the bonus and the listeners may alter it, and only
// then is it used. Registration comes last, when team, position and stats are final.
void CharacterHandler::InitCharacter(int level) {
    if (IsCharacterAlive || !characterData) return;
    combatType = characterData->combatType;
    characterTeam = characterData->CharacterTeam;
    OpponentLayerMask = characterData->OpponentLayerMask;
    shootableType = characterData->ShootableType;
    CharacterType = characterData->characterType;
    buffsAndParams.emplace(characterData, level);
    if (characterTeam == CharacterTeam::Player && playerBonus.any())
        buffsAndParams->ApplyLastingBonus(playerBonus);
    OnBuffsInitialized.Invoke(this);
    const std::string_view team = ToString(characterTeam);
    gameObject().tag = std::string(team);
    // A negative result of the layer lookup becomes layer 0.
    gameObject().layer = std::max(0, engine::Layers::NameToLayer(team));
    RefreshStats();
    // Enemies start at speed zero; HandleMoveState gives them their walking speed once they move
    // in a fight.
    if (NavAgent* a = agent.Get())
        a->speed = characterTeam == CharacterTeam::Player ? buffsAndParams->WalkSpeed : 0.0f;
    // Must come before SetAgentEnabled, which refuses to enable the agent of a dead unit.
    IsCharacterAlive = true;
    // A new life number lets holders of an older one, such as a shot in flight, notice that this
    // is no longer the same life.
    ++lifeId_;
    SyncEntity();
    SetAgentEnabled(true);
    currentState =
        characterTeam == CharacterTeam::Enemy ? CharacterState::Move : CharacterState::Idle;
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->InitCanvas(this);
    if (GunsHandler* gun = gunHandler.Get()) gun->characterHandler = this;
    // Starts with a full timer, so the first attack falls in the first frame of the Attack state
    // instead of one interval later.
    attackTimer = buffsAndParams->TimeBetweenAttacks;
    Register();
}

// ---- Navigation

NavAgent* CharacterHandler::Agent() const {
    return agentCache_.Get(agent);
}
UnitAnimator* CharacterHandler::Anim() const {
    return animatorCache_.Get(animator);
}
engine::Transform* CharacterHandler::Rig() const {
    return rigCache_.Get(VisualTransform);
}
Combatant* CharacterHandler::Target() const {
    return targetCache_.Get(currentTarget);
}

bool CharacterHandler::AgentOnMesh() const {
    const NavAgent* a = Agent();
    return a && a->isOnNavMesh();
}

void CharacterHandler::StopAgent() {
    if (AgentOnMesh()) Agent()->SetStopped(true);
}

void CharacterHandler::LetAgentMove() {
    NavAgent* a = agent.Get();
    if (a && a->isActiveAndEnabled() && a->isOnNavMesh()) a->SetStopped(false);
}

// Enabling moves the unit to the nearest walkable point within 50 and keeps its z. Without a
// navigation system or such a point the agent stays off, and Update then skips the unit entirely.
void CharacterHandler::SetAgentEnabled(bool enable) {
    NavAgent* a = agent.Get();
    if (!a) return;
    if (enable) {
        if (!IsCharacterAlive) return;
        const glm::vec3 p = transform().position();
        engine::NavSystem* nav = engine::NavSystem::Get();
        std::optional<glm::vec2> spot;
        if (nav) spot = nav->SamplePosition(glm::vec2(p), 50.0f);
        if (spot) {
            a->SetEnabled(true);
            a->Warp({*spot, p.z});
            // The warp is a jump outside normal movement, so the combat queries are told of the
            // new position.
            CombatQueries::NotifyMoved(this);
            if (a->isOnNavMesh()) a->SetStopped(false);
        } else {
            engine::Log::Warn(
                "CharacterHandler",
                fmt::format("no walkable area within 50 of ({}, {}): the agent stays disabled", p.x,
                            p.y));
            a->SetEnabled(false);
        }
    } else {
        // Stopping needs an enabled agent on the mesh, so it has to happen before disabling.
        if (a->isActiveAndEnabled() && a->isOnNavMesh()) a->SetStopped(true);
        a->SetEnabled(false);
    }
}

// ---- Per frame

void CharacterHandler::SetWalk(bool walking) {
    UnitAnimator* a = Anim();
    if (!a) return;
    engine::Animator& anim = a->animator;
    // The id of "Walk" only changes with the controller's logic.
    if (walkController_ != anim.Controller()) {
        walkController_ = anim.Controller();
        walkParam_ = anim.ParamId("Walk");
    }
    anim.SetBool(walkParam_, walking);
}

// Runs only for a living unit with an active agent. Outside the fight the unit stands still, with
// the walk animation following the marching flag. In a fight, the state is chosen first, then the
// agent radius that depends on it, then the state acts, and last the animation and facing follow
// the resulting velocity.
void CharacterHandler::Update() {
    NavAgent* a = Agent();
    if (!IsCharacterAlive || currentState == CharacterState::Dead || !a || !a->isActiveAndEnabled())
        return;
    MatchPhase* phase = MatchPhase::Current();
    if (phase && !phase->fight) {
        if (a->isOnNavMesh() && !a->isStopped()) a->SetStopped(true);
        SetWalk(marching);
        if (std::fabs(a->radius - defaultAgentRadius) > 0.01f) a->radius = defaultAgentRadius;
        return;
    }
    // Returns before the state machine, so a frozen or stunned unit picks no target and its attack
    // timer stands still. The agent is stopped again each frame, whatever released it meanwhile.
    if (isFrozen || isStunned) {
        if (a->isOnNavMesh()) a->SetStopped(true);
        return;
    }
    CheckTransitions();
    // A melee unit has radius zero while attacking and gets its default back on leaving that
    // state.
    const float wanted = combatType == CombatType::Melee && currentState == CharacterState::Attack
                             ? 0.0f
                             : defaultAgentRadius;
    if (std::fabs(a->radius - wanted) > 0.01f) a->radius = wanted;
    ExecuteState();
    const glm::vec2 v(a->velocity());
    // Compares the squared speed, so walking starts above 0.1 units per second: 0.05 squares to
    // 0.0025 and counts as standing.
    SetWalk(glm::dot(v, v) > 0.01f);
    if (!isKnockedBack && v.x != 0.0f)
        if (engine::Transform* rig = Rig()) {
            // Moving left uses a positive x scale and moving right a negative one. Only the sign
            // changes, so a hit punch in progress keeps its size. A knocked-back unit keeps its
            // facing.
            const float m = std::fabs(rig->localScale.x);
            rig->localScale.x = v.x < 0 ? m : -m;
        }
}

// Picks the closest opponent anew each frame, replacing targets set by a contact or a hit. With a
// detection radius of 5, a target at exactly 5 is attacked and one at 5.1 is approached. Without
// opponents the unit idles.
void CharacterHandler::CheckTransitions() {
    const glm::vec3 at = transform().position();
    Combatant* target = CombatQueries::GetClosestEntity(at, Opposing(characterTeam));
    if (target) {
        currentTarget = target;
        const float d = glm::distance(at, target->TargetTransform().position());
        currentState =
            d <= buffsAndParams->DetectionRadius ? CharacterState::Attack : CharacterState::Move;
    } else {
        currentTarget.Reset();
        currentState = CharacterState::Idle;
    }
}

void CharacterHandler::ExecuteState() {
    switch (currentState) {
        case CharacterState::Idle:
            HandleIdleState();
            break;
        case CharacterState::Move:
            HandleMoveState();
            break;
        case CharacterState::Attack:
            HandleAttackState();
            break;
        case CharacterState::Dead:
            HandleDeathState();
            break;
    }
}

void CharacterHandler::HandleIdleState() {
    StopAgent();
}

void CharacterHandler::HandleMoveState() {
    NavAgent* a = Agent();
    const bool onMesh = a && a->isOnNavMesh();
    if (onMesh) a->SetStopped(false);
    // Set again each frame, so a change of walking speed, such as a poison slow, reaches the agent
    // while it moves.
    if (a) a->speed = buffsAndParams->WalkSpeed;
    Combatant* target = Target();
    // Idle lasts only until the next CheckTransitions, which chooses a target afresh.
    if (!target || !target->IsTargetable()) {
        currentState = CharacterState::Idle;
        return;
    }
    if (onMesh) a->SetDestination(target->TargetTransform().position());
}

void CharacterHandler::HandleAttackState() {
    StopAgent();
    attackTimer += engine::DeltaTime();
    if (attackTimer >= buffsAndParams->TimeBetweenAttacks) {
        AttackTarget();
        attackTimer = 0;
    }
}

void CharacterHandler::HandleDeathState() {
    CharacterDied(true);
}

// These names have to match the triggers in the animator controllers.
std::string_view CharacterHandler::GetTriggerNameForShootableType() const {
    switch (shootableType) {
        case WeaponType::Arrow:
            return "Arrow";
        case WeaponType::Stone:
            return "Throw";
        default:
            return "Fire";
    }
}

// Shooters only start their animation here and deal no damage themselves. Melee units hit at once,
// without waiting for the animation.
void CharacterHandler::AttackTarget() {
    Combatant* target = Target();
    if (!target || !target->IsTargetable()) return;
    if (combatType == CombatType::Shooter) {
        // The weapon fires at the attack animation's firing point.
        if (UnitAnimator* a = Anim()) a->Trigger(GetTriggerNameForShootableType());
        return;
    }
    if (UnitAnimator* a = Anim()) a->Trigger("Attack");
    PlaySound(SoundType::MeleeAttack);
    if (IDamagable* d = Damagable(target)) d->TakeDamage(AttackDamage(), AsAttacker(), false);
}

// Lets a melee unit turn to an opponent it bumps into, until CheckTransitions next picks the
// closest one.
void CharacterHandler::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (combatType != CombatType::Melee || !collision.collider) return;
    Combatant* other = CombatantOn(collision.collider->gameObject());
    // The unit can meet itself in two forms, as handler and as attacker entity; both are ruled
    // out, here and through FromAttacker below.
    if (!other || other == this || other == entity_.Get()) return;
    if (FromAttacker(dynamic_cast<CombatEntity*>(other)) == this) return;
    if (other->IsTargetable() && other->characterTeam != characterTeam) currentTarget = other;
}

void CharacterHandler::FlipCharacter() {
    engine::Transform* rig = VisualTransform.Get();
    const NavAgent* a = agent.Get();
    if (isKnockedBack || !rig || !a) return;
    const float vx = a->velocity().x;
    if (vx == 0.0f) return;
    const float m = std::fabs(rig->localScale.x);
    rig->localScale.x = vx < 0 ? m : -m;
}

// Turns the rig like Update does, but by a given direction, and returns the sign of its x scale: a
// dirX of 2 turns a scale of 1 into -1 and returns -1. Zero leaves the facing as it is, and a
// missing rig gives 1.
float CharacterHandler::ForceFlip(float dirX) {
    engine::Transform* rig = VisualTransform.Get();
    if (!rig) return 1.0f;
    if (dirX != 0.0f) {
        const float m = std::fabs(rig->localScale.x);
        rig->localScale.x = dirX < 0 ? m : -m;
    }
    return rig->localScale.x >= 0 ? 1.0f : -1.0f;
}

// ---- Damage

void CharacterHandler::TakeDamage(float dmg, CombatEntity* attacker, bool critical) {
    if (!buffsAndParams) return;
    if (attacker && attacker->Team() == characterTeam) return;
    CharacterHandler* attackerUnit = FromAttacker(attacker);
    if (!currentTarget && attacker && attacker->isAlive())
        currentTarget = attackerUnit ? static_cast<Combatant*>(attackerUnit) : attacker;
    BuffsAndParams& b = *buffsAndParams;
    // With a miss chance of 25, a draw below 0.25 avoids the hit completely.
    if (b.EnemyMissChancePercent > 0 && engine::Random::Value() < b.EnemyMissChancePercent / 100) {
        if (CharacterCanvas* c = characterCanvas.Get())
            c->TriggerPerk(PerksVisualizer::ShowPerk::Miss);
        return;
    }
    dmg = b.ApplyDamageModifiers(dmg);
    b.Health -= dmg;
    if (b.Health <= 0) CharacterDied(true);

    // Life steal counts the modified damage, even where it exceeds the victim's remaining health.
    // At 10 percent a hit of 40 heals 4, while a hit of 3 gives 0.3, rounds to zero and shows no
    // text. An attacker at full health gets nothing.
    if (attackerUnit && attackerUnit->healthSteal && dmg > 0 && attackerUnit->buffsAndParams) {
        const BuffsAndParams& ab = *attackerUnit->buffsAndParams;
        if (ab.Health < ab.TotalHealth && ab.HealthStealPercent > 0) {
            const int amount = engine::RoundToInt(dmg * ab.HealthStealPercent / 100);
            if (amount > 0) {
                attackerUnit->Heal(amount);
                if (CharacterCanvas* c = attackerUnit->characterCanvas.Get())
                    c->TriggerPerk(PerksVisualizer::ShowPerk::healthSteal);
            }
        }
    }

    CharacterCanvas* canvas = characterCanvas.Get();
    if (canvas) canvas->RefreshHealthUI();
    // Blood and fire are not restarted while still playing, so rapid hits do not cut them short.
    PlayEffect(&UXmanager::Blood, false);
    PlayEffect(&UXmanager::Fire, false);
    if (canvas)
        canvas->TriggerDamage(dmg, critical ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1),
                              critical);
    HitPunch();
    if (UnitAnimator* a = animator.Get()) a->Trigger("Hit");
    if (canvas) {
        canvas->RefreshHealthUI();
        canvas->RefreshArmourUI();
    }
}

// The member pointer names which UXmanager effect to play, so a unit lacking the manager or that
// effect is handled in one place. With restart set, a running effect is played again.
void CharacterHandler::PlayEffect(engine::Ref<engine::ParticleSystem> UXmanager::*which,
                                  bool restart) {
    UXmanager* ux = Uxeffects.Get();
    if (!ux) return;
    engine::ParticleSystem* p = (ux->*which).Get();
    if (!p || (!restart && p->isPlaying())) return;
    p->Play(false);
}

// Swells the rig to 1.3 and back within 0.2 seconds. The previous punch is killed first so that
// two do not pull at one scale. The end value is a fixed 1 with the current facing's sign, so
// quick hits cannot make the rig grow; its resting scale must therefore be 1.
void CharacterHandler::HitPunch() {
    punchTween.Kill();
    engine::Transform* rig = VisualTransform.Get();
    if (!rig) return;
    const float s = rig->localScale.x >= 0 ? 1.0f : -1.0f;
    engine::TweenSystem& tw = engine::Tweens();
    punchTween =
        tw.NewSequence()
            .Append(tw.Scale(*rig, glm::vec3(1.3f * s, 1.3f, 1.3f), 0.1f)
                        .SetEase(engine::Ease::OutQuad))
            .Append(tw.Scale(*rig, glm::vec3(s, 1.0f, 1.0f), 0.1f).SetEase(engine::Ease::InQuad));
}

// The guard makes a death count once, however many sources report it. The alive flag is cleared
// before the listeners run, so they already see a dead unit. The flag for rewards has no effect
// here.
void CharacterHandler::CharacterDied(bool /*giveRewards*/) {
    if (!IsCharacterAlive) return;
    StopAllRoutines();
    // The freeze routine was just stopped and can no longer clean up, so its work is undone by
    // hand. Otherwise the animator would stay at speed zero and the death animation would not
    // play.
    if (isFrozen) {
        isFrozen = false;
        if (engine::GameObject* ice = iceSprite.Get()) ice->SetActive(false);
        if (UnitAnimator* a = animator.Get()) a->SetSpeed(animatorSpeedBeforeFreeze);
        animatorSpeedBeforeFreeze = 1.0f;
    }
    IsCharacterAlive = false;
    ++lifeId_;
    SyncEntity();
    currentState = CharacterState::Dead;
    SetAgentEnabled(false);
    if (UnitAnimator* a = animator.Get()) a->Trigger("Death");
    if (engine::Collider2D* c = characterCollider.Get()) c->SetEnabled(false);
    RaiseDied();
    Unregister();
    PlaySound(SoundType::CharacterDeath);
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->DeactivateHealthBars();
    // The body stays for five seconds before it goes back to the pool.
    ReturnToPoolWithDelay(5.0f);
}

// Takes health without an attacker, miss roll, damage modifiers or hit effects. Poison uses it
// each frame, where hit effects would repeat constantly.
void CharacterHandler::DrainHealth(float dmg) {
    if (!buffsAndParams) return;
    buffsAndParams->Health -= dmg;
    if (buffsAndParams->Health <= 0) CharacterDied(true);
    if (CharacterCanvas* canvas = characterCanvas.Get()) {
        canvas->RefreshHealthUI();
        canvas->RefreshArmourUI();
    }
}

// ---- Healing and growth

void CharacterHandler::Heal(int amt) {
    if (!buffsAndParams) return;
    PlayEffect(&UXmanager::Upgrade, true);
    BuffsAndParams& b = *buffsAndParams;
    // Health ends between zero and the total: 90 plus 20 of 100 gives 100. The inner maximum keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    b.Health = std::clamp(b.Health + static_cast<float>(amt), 0.0f, std::max(0.0f, b.TotalHealth));
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->RefreshHealthUI();
}

void CharacterHandler::AddArmour(int amt) {
    if (!buffsAndParams) return;
    PlayEffect(&UXmanager::Upgrade, true);
    // Armour has no upper limit here.
    buffsAndParams->Armour += amt;
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->RefreshArmourUI();
}

void CharacterHandler::HealAndReset() {
    if (!buffsAndParams) return;
    buffsAndParams->IncreaseHealthPercent(200);
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->RefreshHealthUI();
    if (!IsCharacterAlive) {
        // Triggered before Revive so that the animator leaves the death pose.
        if (UnitAnimator* a = animator.Get()) a->Trigger("Exit");
        Revive();
    }
}

// Reverses what CharacterDied switched off. The alive flag comes before the agent, which stays off
// for the dead, and the target of the former life is forgotten. Registration is needed again
// because death removed the unit from the queries.
void CharacterHandler::Revive() {
    if (engine::Collider2D* c = characterCollider.Get()) c->SetEnabled(true);
    IsCharacterAlive = true;
    ++lifeId_;
    SyncEntity();
    SetAgentEnabled(true);
    currentState = CharacterState::Idle;
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->gameObject().SetActive(true);
    currentTarget.Reset();
    gameObject().SetActive(true);
    Register();
}

void CharacterHandler::RecoverPlayerHealth() {
    if (!buffsAndParams) return;
    PlayEffect(&UXmanager::Upgrade, true);
    // Heals by the current health cut to a whole number, so it roughly doubles up to the total:
    // 30.7 of 100 becomes 60.7, and 80 becomes 100.
    Heal(engine::TruncToInt(buffsAndParams->Health));
}

void CharacterHandler::IncreaseDamage(float pct) {
    if (!buffsAndParams) return;
    PlayEffect(&UXmanager::Upgrade, true);
    buffsAndParams->IncreaseAttackPercent(pct);
}

void CharacterHandler::IncreaseFireRate(float pct) {
    if (!buffsAndParams) return;
    PlayEffect(&UXmanager::Upgrade, true);
    buffsAndParams->IncreaseFireRatePercent(pct);
}

// The unit merged in is retired first, even when this one has no stats to upgrade.
void CharacterHandler::UpgradeCharacter(CharacterHandler* merging) {
    if (merging) merging->InstantDisableCharacter();
    if (!buffsAndParams) return;
    buffsAndParams->Upgrade();
    // The upgrade may change the walking speed, and the agent holds its own copy.
    if (NavAgent* a = agent.Get()) a->speed = buffsAndParams->WalkSpeed;
    PlayEffect(&UXmanager::Upgrade, true);
    PlaySound(SoundType::Upgrade);
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->RefreshHealthUI();
}

// Removes a unit at once, without death animation, sound or pool delay. Unlike Despawn it still
// raises the death event, after the object is already inactive.
void CharacterHandler::InstantDisableCharacter() {
    if (!IsCharacterAlive) return;
    IsCharacterAlive = false;
    ++lifeId_;
    SyncEntity();
    SetAgentEnabled(false);
    Unregister();
    gameObject().SetActive(false);
    RaiseDied();
    if (characterDiedPermanentAction) characterDiedPermanentAction();
}

// Equal means the same weapon type and level. Units without stats match nothing, not even each
// other.
bool CharacterHandler::isSameType(const CharacterHandler* o) const {
    if (!o || !buffsAndParams || !o->buffsAndParams) return false;
    return shootableType == o->shootableType && buffsAndParams->level == o->buffsAndParams->level;
}

// Offsets add up in the radii: two calls with 1.5 widen both by 3, while only the latest is
// remembered. Before the stats exist, the offset is just stored.
void CharacterHandler::ApplySpawnOffset(float off) {
    spawnOffset_ = off;
    if (!buffsAndParams) return;
    buffsAndParams->DetectionRadius += off;
    buffsAndParams->SightRadius += off;
}

// ---- Pool

void CharacterHandler::InitPoolObj(Pool* pool) {
    unitPool = pool;
    if (UnitAnimator* a = animator.Get()) a->RebindAndSettle();
    if (CharacterCanvas* canvas = characterCanvas.Get()) canvas->gameObject().SetActive(true);
    gameObject().SetActive(true);
    // Takes effect only for a living unit. One that came through OnPooled is not alive, so its
    // agent starts in InitCharacter instead.
    SetAgentEnabled(true);
    if (engine::Collider2D* c = characterCollider.Get()) c->SetEnabled(true);
    StopAndClear(poisonParticle.Get());
    StopAndClear(stunParticle.Get());
}

// Wipes what could leak into the next use. Routines and tweens go first, since a leftover
// knockback or pull would keep moving the object and switch the agent back on at its end.
void CharacterHandler::OnPooled() {
    StopAllRoutines();
    engine::Tweens().KillTweens(&gameObject());
    punchTween.Kill();
    if (engine::Transform* rig = VisualTransform.Get())
        engine::Tweens().KillTweens(&rig->gameObject());
    if (engine::GameObject* ice = iceSprite.Get()) ice->SetActive(false);
    StopAndClear(poisonParticle.Get());
    StopAndClear(stunParticle.Get());
    isPoisoned = isFrozen = isStunned = isKnockedBack = false;
    IsCharacterAlive = false;
    ++lifeId_;
    SyncEntity();
    currentState = CharacterState::Idle;
    currentTarget.Reset();
    // After an ordinary death the unit is already unregistered, so unregistering has to tolerate a
    // repeat.
    Unregister();
    if (UnitAnimator* a = animator.Get()) {
        // A freeze may have been cut off with the animator at zero, so the speed is reset outright
        // rather than restored from the saved value.
        a->SetSpeed(1.0f);
        animatorSpeedBeforeFreeze = 1.0f;
        a->RebindAndSettle();
    }
    if (engine::Collider2D* c = characterCollider.Get()) c->SetEnabled(true);
    if (agent) {
        SetAgentEnabled(false);
        LetAgentMove();
    }
}

// Takes a living unit off the field quietly, with no death event, sound or waiting body. Clearing
// the alive flag first makes a second call do nothing.
void CharacterHandler::Despawn() {
    if (!IsCharacterAlive) return;
    IsCharacterAlive = false;
    ++lifeId_;
    SyncEntity();
    currentState = CharacterState::Dead;
    Unregister();
    if (unitPool)
        ReturnToPool();
    else
        gameObject().SetActive(false);
}

// ---- Status effects

void CharacterHandler::FreezeForSeconds(float secs) {
    if (isFrozen) return;
    StartRoutine(FreezeRoutine(secs));
}

engine::Routine CharacterHandler::FreezeRoutine(float secs) {
    isFrozen = true;
    if (engine::GameObject* ice = iceSprite.Get()) ice->SetActive(true);
    if (UnitAnimator* a = animator.Get()) {
        // The speed is saved because either the end of this routine or CharacterDied has to put it
        // back.
        animatorSpeedBeforeFreeze = a->speed();
        a->SetSpeed(0.0f);
    }
    PlayEffect(&UXmanager::SnowBrust, true);
    PlaySound(SoundType::FreezeBlast);
    co_await engine::WaitSeconds(secs);
    if (UnitAnimator* a = animator.Get()) a->SetSpeed(animatorSpeedBeforeFreeze);
    isFrozen = false;
    if (engine::GameObject* ice = iceSprite.Get()) ice->SetActive(false);
    // Should a stun still be running, the next Update stops the agent again.
    LetAgentMove();
}

// Tracked apart from freezing, so both can run together and each ends by its own clock. A repeat
// is ignored here too.
void CharacterHandler::StunForSeconds(float secs) {
    if (isStunned) return;
    StartRoutine(StunRoutine(secs));
}

engine::Routine CharacterHandler::StunRoutine(float secs) {
    isStunned = true;
    if (engine::ParticleSystem* p = stunParticle.Get()) p->Play(false);
    co_await engine::WaitSeconds(secs);
    isStunned = false;
    if (engine::ParticleSystem* p = stunParticle.Get()) p->Pause(false);
    LetAgentMove();
}

void CharacterHandler::Poison(float slowPercent, float damagePerSecond, float duration) {
    if (isPoisoned || !buffsAndParams) return;
    StartRoutine(PoisonRoutine(slowPercent, damagePerSecond, duration));
}

// Despite its name, slowPercent is a fraction: 0.3 turns a walking speed of 2 into 1.4.
engine::Routine CharacterHandler::PoisonRoutine(float slowPercent, float damagePerSecond,
                                                float duration) {
    isPoisoned = true;
    if (engine::ParticleSystem* p = poisonParticle.Get()) p->Play(false);
    const float walk = buffsAndParams->WalkSpeed;
    NavAgent* a = agent.Get();
    const float agentSpeed = a ? a->speed : 0.0f;
    buffsAndParams->WalkSpeed = walk * (1.0f - slowPercent);
    if (a) a->speed = buffsAndParams->WalkSpeed;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float dt = engine::DeltaTime();
        // The damage is scaled by frame time, so 5 per second over 2 seconds takes about 10 at any
        // frame rate. The first portion falls at once, and the last frame may run slightly past
        // the end.
        DrainHealth(damagePerSecond * dt);
        // Death stops this routine; leave before touching anything else.
        if (!IsCharacterAlive) co_return;
        elapsed += dt;
        co_await engine::NextFrame();
    }
    buffsAndParams->WalkSpeed = walk;
    if (NavAgent* ag = agent.Get()) ag->speed = agentSpeed;
    isPoisoned = false;
    StopAndClear(poisonParticle.Get());
}

// Pushes the unit along the direction over 0.15 seconds. The agent is off meanwhile so that it
// does not steer against the tween, which also keeps Update from acting.
void CharacterHandler::ApplyKnockback(glm::vec2 dir, float distance) {
    const float now = static_cast<float>(engine::GameTime());
    // Counts knocks that follow each other within repeatWindow, starting at zero. With a
    // repeatDecay of 0.5, the third in a row travels a quarter of the distance.
    knockChain = now - lastKnockTime <= repeatWindow ? knockChain + 1 : 0;
    lastKnockTime = now;
    SetAgentEnabled(false);
    isKnockedBack = true;
    // Size stands in for weight: with baseMass 1, massExponent 1 and a scale of 2, the push is
    // halved.
    const float m = std::pow(baseMass / transform().lossyScale().x, massExponent);
    const float d = std::pow(repeatDecay, static_cast<float>(knockChain));
    const float len = glm::length(dir);
    // A direction without length would divide by zero; it becomes no movement, and the tween still
    // runs to switch the agent on again.
    dir = len <= 0.00001f ? glm::vec2(0.0f) : dir / len;
    const glm::vec3 p = transform().position();
    const glm::vec3 end(glm::vec2(p) + dir * distance * m * d, p.z);
    // The callback holds a reference it checks, since the unit may be gone when the tween ends. If
    // the unit died meanwhile, SetAgentEnabled leaves the agent off.
    engine::Ref<CharacterHandler> self(this);
    engine::Tweens().Move(transform(), end, 0.15f).OnComplete([self] {
        if (CharacterHandler* u = self.Get()) {
            u->SetAgentEnabled(true);
            u->isKnockedBack = false;
        }
    });
}

// Moves to the exact position given, including its z, with no scaling for size or repetition. As
// in a knockback, the agent stays off until the tween completes.
void CharacterHandler::PullTowards(const glm::vec3& position, float duration) {
    SetAgentEnabled(false);
    engine::Ref<CharacterHandler> self(this);
    engine::Tweens().Move(transform(), position, duration).OnComplete([self] {
        if (CharacterHandler* u = self.Get()) u->SetAgentEnabled(true);
    });
}

}  // namespace game
