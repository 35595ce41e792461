/*
 * Turns the animator's "Fire" event into projectiles. FirePlayer checks that the shooter may fire,
 * looks up its weapon record, picks a target, rolls the critical hit and fixes the damage, then
 * starts one routine per projectile. The routines share _nextAllowedBulletTime, which hands each
 * of them its own launch time. After its wait a routine looks everything up again, because the
 * shooter or the target may be gone by then.
 */
#include "game/combat/guns_handler.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/bullet_base_class.h"
#include "game/combat/character_handler.h"
#include "game/combat/nearest_combatant_index.h"
#include "game/combat/unit_animator.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/content/weapon_data.h"
#include "game/core/audio_manager.h"
#include "game/core/match_phase.h"
#include "game/core/pool_manager.h"
#include "game/core/troop_manager.h"
#include "game/powerups/parameters_manager.h"

namespace game {

namespace {
// The weapon catalogue of the running match (none outside a match).
const WeaponsDataAll* CurrentWeapons() {
    const CombatContent* content = CombatContent::Current();
    return content ? content->weapons.get() : nullptr;
}

CharacterTeam Opposing(CharacterTeam t) {
    return t == CharacterTeam::Player ? CharacterTeam::Enemy : CharacterTeam::Player;
}

}  // namespace

void GunsHandler::Awake() {
    if (!anim) anim = gameObject().GetComponent<UnitAnimator>();
    if (!characterHandler) characterHandler = gameObject().GetComponent<CharacterHandler>();
    if (UnitAnimator* a = anim.Get()) {
        // The callback keeps a Ref instead of this, so an event that arrives after the component
        // is gone does nothing.
        engine::Ref<GunsHandler> self(this);
        fireToken_ = a->OnAnimationEvent.Subscribe([self](std::string_view event) {
            if (event != "Fire") return;
            if (GunsHandler* g = self.Get()) g->FirePlayer();
        });
        // Remembers the animator that was really subscribed to: anim is public and may be
        // reassigned, and the token belongs only to this one.
        subscribed_ = a;
    }
}

void GunsHandler::OnDestroy() {
    if (UnitAnimator* a = subscribed_.Get()) a->OnAnimationEvent.Unsubscribe(fireToken_);
}

BulletBaseClass* GunsHandler::lastBullet() const {
    return lastBullet_.Get();
}

// An override list needs neither an owner nor a TroopManager. Without one, MostHP and Random copy
// the opposing registry and scan it, while other attack types return early through CombatQueries,
// so the default branch below runs only for an override list.
Combatant* GunsHandler::SelectTarget(AttackType attackType,
                                     const std::vector<Combatant*>* overrideList) {
    const CharacterHandler* owner = characterHandler.Get();
    TroopManager* tm = TroopManager::Instance();
    if (!overrideList && (!owner || !tm)) return nullptr;
    const CharacterTeam opponents = owner ? Opposing(owner->characterTeam) : CharacterTeam::Enemy;
    std::vector<Combatant*> fromRegistry;
    const std::vector<Combatant*>* list = overrideList;
    if (!list) {
        if (attackType == AttackType::MostHP || attackType == AttackType::Random) {
            for (const auto& r : tm->GetAllTroops(opponents))
                fromRegistry.push_back(r.Get());
            list = &fromRegistry;
        } else {
            // The nearest query through the index: the same answer as the scan below.
            return CombatQueries::GetClosestEntity(transform().position(), opponents);
        }
    }
    if (list->empty()) return nullptr;
    switch (attackType) {
        case AttackType::MostHP: {
            Combatant* best = nullptr;
            float bestHP = 0;
            for (Combatant* c : *list) {
                if (!c || !c->IsTargetable()) continue;
                IDamagable* d = CharacterHandler::Damagable(c);
                const float hp = d ? d->CurrentHealth() : 0.0f;
                // The test on best lets the first targetable candidate win even with zero health,
                // which is also the value used for one that has no IDamagable. The strict
                // comparison keeps the earlier of two equals: health 30, 50, 50 picks the second.
                if (!best || hp > bestHP) {
                    best = c;
                    bestHP = hp;
                }
            }
            return best;
        }
        case AttackType::Random: {
            std::vector<Combatant*> live;
            for (Combatant* c : *list)
                if (c && c->IsTargetable()) live.push_back(c);
            if (live.empty()) return nullptr;
            // The index stays inside live only as long as the integer Range leaves out its upper
            // bound.
            return live[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(live.size())))];
        }
        default: {
            const glm::vec3 p = transform().position();
            Combatant* best = nullptr;
            // Starts at the largest float, so the first candidate at a finite squared distance
            // wins. Depth counts too: an offset of (3, 4, 0) gives 25, and (3, 4, 1) gives 26. On
            // a tie the earlier entry stays.
            float bestSq = 3.4028235e38f;
            for (Combatant* c : *list) {
                if (!c || !c->IsTargetable()) continue;
                const glm::vec3 d = c->TargetTransform().position() - p;
                const float sq = glm::dot(d, d);
                if (sq < bestSq) {
                    bestSq = sq;
                    best = c;
                }
            }
            return best;
        }
    }
}

// Enemies roll against the chance in their own character data, or zero without it. Other shooters
// ask the shared powerup parameters, where a result above zero means critical; with no
// ParametersManager the shot is normal.
bool GunsHandler::IsCriticalHitBullet() {
    const CharacterHandler* owner = characterHandler.Get();
    if (!owner) return false;
    if (owner->characterTeam == CharacterTeam::Enemy) {
        const float chance =
            owner->characterData ? owner->characterData->buffsAndParams.CriticalAttackChance : 0.0f;
        return MatchPhase::GetRandomBoolForPercent(chance);
    }
    ParametersManager* params = ParametersManager::Instance();
    return params && params->ShuffleChanceBasedPowerup(UpgradeType::CritChance) > 0;
}

void GunsHandler::FirePlayer() {
    CharacterHandler* owner = characterHandler.Get();
    if (!owner || owner->combatType == CombatType::Melee) return;
    if (!owner->isAlive() || owner->isFrozen || owner->isStunned) return;
    MatchPhase* phase = MatchPhase::Current();
    if (phase && !phase->fight) return;
    // Outside a match there is no phase, hence no catalogue and no record, and the shot ends at
    // the check below.
    const WeaponsDataAll* all = phase ? CurrentWeapons() : nullptr;
    const WeaponData* record = all ? all->GetWeaponData(owner->shootableType) : nullptr;
    if (!record) return;
    Combatant* target = SelectTarget(record->attackType);
    if (!target) return;
    const bool isCritical = IsCriticalHitBullet();
    // A player's critical replaces the attack damage with CriticalDamage; it does not multiply it.
    // The result and the critical flag are settled once and shared by the whole volley.
    if (!isCritical)
        damage = owner->AttackDamage();
    else if (owner->characterTeam == CharacterTeam::Enemy)
        damage = owner->AttackDamage();  // marked critical, not stronger
    else
        damage = owner->buffsAndParams ? owner->buffsAndParams->CriticalDamage : 0.0f;
    engine::Transform* spawn = bulletSpawnPos.Get();
    // Taken once for the volley: projectiles that wait for their turn still start here, even if
    // the shooter has moved on.
    const glm::vec3 from = spawn ? spawn->position() : transform().position();
    // A volley: the bonus projectiles of the player's parameters follow the first shot, each
    // launch spaced like any other.
    const int shots =
        std::max(1, owner->buffsAndParams ? owner->buffsAndParams->ProjectileCount : 1);
    for (int i = 0; i < shots; ++i)
        FireBulletAtSingleTarget(target, from, damage, isCritical, {}, owner->shootableType,
                                 record->ExtraStat, record->Knockback, record->effectType,
                                 record->Rotate);
}

// The routine may outlive this call, so the target goes in as a Ref and the sprite id as a copy; a
// raw pointer or a string reference could dangle after the wait.
void GunsHandler::FireBulletAtSingleTarget(Combatant* target, const glm::vec3& spawnPos,
                                           float finalDamage, bool isCritical,
                                           const std::string& weaponSprite, WeaponType weaponType,
                                           float extraStat, float knockback,
                                           BulletEffectType effect, bool rotate) {
    StartRoutine(FireBulletRoutine(engine::Ref<Combatant>(target), spawnPos, finalDamage,
                                   isCritical, SpriteId(weaponSprite), weaponType, extraStat,
                                   knockback, effect, rotate));
}

GunsHandler::SpriteId::SpriteId(const std::string& s) {
    // The strict comparison puts up to 39 characters in the 40-byte array; from 40 on the id goes
    // to longText, which view() prefers when it is not empty.
    if (s.size() < sizeof(shortText)) {
        std::copy(s.begin(), s.end(), shortText);
        shortSize = static_cast<uint8_t>(s.size());
    } else {
        longText = s;
    }
}

engine::Routine GunsHandler::FireBulletRoutine(engine::Ref<Combatant> targetRef, glm::vec3 spawnPos,
                                               float finalDamage, bool isCritical,
                                               SpriteId weaponSprite, WeaponType weaponType,
                                               float extraStat, float knockback,
                                               BulletEffectType effect, bool rotate) {
    const double now = engine::GameTime();
    // The launch time is claimed before waiting, so routines started together line up. With a
    // spacing of 0.05 and three starting at time 10 on an idle weapon, they launch at 10.00, 10.05
    // and 10.10. A claimed time is not given back if the launch is abandoned below.
    const double launchTime = std::max(now, _nextAllowedBulletTime);
    _nextAllowedBulletTime = launchTime + bulletSpawnSpacing;
    if (launchTime > now) co_await engine::WaitSeconds(launchTime - now);

    CharacterHandler* owner = characterHandler.Get();
    Combatant* target = targetRef.Get();
    PoolManager* pm = PoolManager::Instance();
    // Only the shooter's life and the target's existence are checked again; the freeze, stun and
    // match phase checks belong to FirePlayer and apply when the volley starts.
    if (!owner || !owner->isAlive() || !target || !pm) co_return;
    engine::GameObject* go = pm->GetWeaponBullet(static_cast<int>(weaponType), spawnPos,
                                                 glm::quat(1, 0, 0, 0), nullptr, true);
    auto* bullet = go ? go->GetComponent<BulletBaseClass>() : nullptr;
    if (!bullet) co_return;
    // An empty id, which is what FirePlayer passes, leaves the pooled projectile's sprite as it
    // is.
    if (const std::string_view id = weaponSprite.view(); !id.empty())
        if (engine::SpriteRenderer* sr = bullet->Sprite.Get()) sr->sprite.assign(id);
    const bool player = owner->characterTeam == CharacterTeam::Player;
    bullet->isPlayerBullet = player;
    go->layer = player ? engine::Layers::kPlayerBullet : engine::Layers::kEnemyBullet;
    engine::Transform& aim = target->TargetTransform();
    const glm::vec2 dir = glm::vec2(aim.position() - spawnPos);
    // The angle is measured in the xy plane from +x: a target straight above, at offset (0, 2),
    // gives a quarter turn. When the two points practically coincide there is no direction, and
    // zero is used.
    const float angle = glm::length(dir) < 0.00001f ? 0.0f : std::atan2(dir.y, dir.x);
    go->transform().SetRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
    // Activated only after its layer and rotation are set, since a pooled object may still carry
    // those of an earlier shot.
    go->SetActive(true);
    // Extra stat, knockback, effect and rotation pass through only for player shots; an enemy's
    // projectile gets neutral values whatever its weapon record says.
    bullet->InitThis(&aim, this, owner, finalDamage, 2.0f, isCritical, weaponType,
                     player ? extraStat : 0.0f, player ? knockback : 0.0f,
                     player ? effect : BulletEffectType::None, player && rotate);
    lastBullet_ = bullet;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::BowSound, 1.0f);
}

}  // namespace game
