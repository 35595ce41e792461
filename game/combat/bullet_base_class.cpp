// Sections, in order: BulletBaseClass (launch, contact, effects, ricochet targets);
// TrajectoryBullet2D (straight and arced flight); GunBullet.
#include "game/combat/bullet_base_class.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/board/ux_manager.h"
#include "game/combat/character_handler.h"
#include "game/combat/fire_patch.h"
#include "game/combat/guns_handler.h"
#include "game/content/combat_content.h"
#include "game/content/weapon_data.h"
#include "game/core/audio_manager.h"
#include "game/core/match_phase.h"
#include "game/core/pool_manager.h"
#include "game/core/troop_manager.h"

namespace game {

namespace {
// The weapon catalogue of the running match (none outside a match).
const WeaponsDataAll* CurrentWeapons() {
    const CombatContent* content = CombatContent::Current();
    return content ? content->weapons.get() : nullptr;
}

void PlaySound(SoundType t) {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySound(t, 1.0f);
}

void StopAndClear(engine::ParticleSystem* p) {
    if (p) p->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
}

CharacterTeam Opposing(CharacterTeam t) {
    // Any team other than Player maps to Player.
    return t == CharacterTeam::Player ? CharacterTeam::Enemy : CharacterTeam::Player;
}

engine::Component* AsComponent(IDamagable* d) {
    // A sideways cast from the damage interface to the component on the same object. References
    // hold components, so hits and victims are stored in this form; a null argument gives null.
    return dynamic_cast<engine::Component*>(d);
}

}  // namespace

// ---- BulletBaseClass

IDamagable* BulletBaseClass::DamagableOn(engine::GameObject& go) {
    // A unit's CharacterHandler takes precedence over other damageable components on the object.
    // CharacterHandlerEntity components are passed over in the search, so an object with nothing
    // else to damage gives null.
    if (auto* unit = go.GetComponent<CharacterHandler>()) return unit;
    for (const auto& c : go.components()) {
        if (dynamic_cast<CharacterHandlerEntity*>(c.get())) continue;
        if (auto* d = dynamic_cast<IDamagable*>(c.get())) return d;
    }
    return nullptr;
}

void BulletBaseClass::Awake() {
    // References that are already set are kept; only empty ones are looked up.
    if (!rb) rb = gameObject().GetComponent<engine::Rigidbody2D>();
    if (!bulletCollider) bulletCollider = gameObject().GetComponent<engine::Collider2D>();
    if (!Sprite) Sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
}

CombatEntity* BulletBaseClass::Attacker() const {
    CharacterHandler* shooter = refHandler.Get();
    // The life number must match the one stored at launch. A handler that has since begun another
    // life is not credited with a shot from the earlier one; the damage then has no attacker.
    if (!shooter || shooter->lifeId() != shooterLife_ || !shooter->isAlive()) return nullptr;
    return shooter->AsAttacker();
}

void BulletBaseClass::InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                               CharacterHandler* refhandler, float damage, float /*disableTime*/,
                               bool isCritical, WeaponType weaponType, float extra, float knockback,
                               BulletEffectType eType, bool rotate) {
    // The object is reused between flights, so each field that the last shot may have changed has
    // to be set again here. The disableTime argument is ignored; the lifetime is kLifetime for
    // every shot.
    isKilled = false;
    pooled = false;
    DamageAssigned = damage;
    GunsHandler = gun;
    ExtraStat = extra;
    Knockback = knockback;
    target = targetPoint;
    refHandler = refhandler;
    critical = isCritical;
    rotateSprite = rotate;
    effectType = eType;
    type = weaponType;
    hitEntities_.clear();
    if (refhandler) {
        uxManager = refhandler->Uxeffects;
        // The side is copied, so the shot still knows friend from foe after its shooter has gone.
        launchTeam_ = refhandler->characterTeam;
        shooterLife_ = refhandler->lifeId();
    } else {
        uxManager.Reset();
        launchTeam_ = isPlayerBullet ? CharacterTeam::Player : CharacterTeam::Enemy;
        shooterLife_ = 0;
    }
    ricochetCount = 0;
    // The bounce count is rounded and capped at 3: an extra of 2.4 allows 2 bounces, an extra of 5
    // allows 3.
    maxRicochets = eType == BulletEffectType::Ricochet ? std::min(engine::RoundToInt(extra), 3) : 0;
    if (UXmanager* ux = uxManager.Get()) {
        if (weaponType == WeaponType::IceBall)
            if (engine::ParticleSystem* p = ux->FreezeTrail.Get()) p->Play(false);
        if (weaponType == WeaponType::Rocket)
            if (engine::ParticleSystem* p = ux->RocketTrail.Get()) p->Play(false);
    }
    // A piercing shot without a count gets one hit. ApplyBulletEffect takes that 1 down to 0 and
    // ends the shot, whereas a count of 0 would never run out.
    if (eType == BulletEffectType::Pierce && ExtraStat <= 0) ExtraStat = 1;
    ignited_ = false;
    // Copied at launch because Ignite may need it after the shooter has gone.
    fireRadius_ = refhandler && refhandler->buffsAndParams
                      ? refhandler->buffsAndParams->BulletImpactRadius
                      : 0.0f;
    // A timer left from an earlier flight would otherwise end this one too soon.
    StopRoutine(timeout_);
    timeout_ = Invoke(kLifetime, [this] { DisableBulletAfterTime(); });
}

void BulletBaseClass::DisableBulletAfterTime() {
    if (isKilled) return;
    engine::Log::Info(fmt::format("[BULLET] TIMEOUT (10s) - killing | type={}", ToString(type)));
    OnKill();
}

void BulletBaseClass::OnKill() {
    // A shot can be told to end more than once, for instance by a contact and by its timer; only
    // the first call may return it to the pool.
    if (isKilled) return;
    if (engine::Collider2D* c = bulletCollider.Get()) c->SetEnabled(false);
    isKilled = true;
    // The tally has to be taken before OnPooled, which resets effectType to None.
    if (PoolManager* pm = PoolManager::Instance())
        pm->shotTally.Record(static_cast<int>(effectType), static_cast<int>(hitEntities_.size()));
    if (engine::Rigidbody2D* body = rb.Get()) body->Stop();
    StopRoutine(timeout_);
    timeout_ = {};
    // Collision pairs are restored while the list of ignored colliders is still filled.
    ResetIgnoredCollisions();
    if (UXmanager* ux = uxManager.Get()) {
        StopAndClear(ux->RocketTrail.Get());
        StopAndClear(ux->FreezeTrail.Get());
    }
    OnPooled();
    gameObject().SetActive(false);
    PoolManager* pm = PoolManager::Instance();
    // The weapon type selects the pool. OnPooled leaves type untouched, so it still holds the
    // value from launch. Without a pool manager the object just stays inactive.
    if (pm) pm->ReturnWeaponBullet(static_cast<int>(type), &gameObject());
}

void BulletBaseClass::InitializePool() {
    pooled = false;
}

void BulletBaseClass::InitPoolObj() {
    ResetIgnoredCollisions();
    // From here on contacts and updates are processed again, so this has to run on a shot taken
    // from the pool before it flies.
    isKilled = false;
    if (engine::Rigidbody2D* body = rb.Get()) body->Stop();
    if (engine::Collider2D* c = bulletCollider.Get()) c->SetEnabled(true);
}

void BulletBaseClass::OnPooled() {
    // Runs once per flight; InitThis and InitializePool clear the flag for the next one.
    if (pooled) return;
    pooled = true;
    ResetIgnoredCollisions();
    StopRoutine(timeout_);
    timeout_ = {};
    // OnKill switched the collider off, and curved boomerangs fly out with it off, so it is put
    // back on for the next user.
    if (engine::Collider2D* c = bulletCollider.Get()) c->SetEnabled(true);
    critical = false;
    // isKilled stays set until the next take (InitPoolObj): a pooled shot touches nothing.
    effectType = BulletEffectType::None;
    // InitThis sets these values again, but clearing them keeps an idle shot free of its last
    // effect.
    ExtraStat = 0;
    rotateSprite = false;
    if (engine::Rigidbody2D* body = rb.Get()) body->Stop();
    transform().localRotation = glm::quat(1, 0, 0, 0);
    if (engine::Transform* v = bulletVisual.Get()) v->localRotation = glm::quat(1, 0, 0, 0);
    if (UXmanager* ux = uxManager.Get()) {
        StopAndClear(ux->RocketTrail.Get());
        StopAndClear(ux->FreezeTrail.Get());
    }
}

void BulletBaseClass::SwitchOffContact(engine::Collider2D& other) {
    engine::Collider2D* self = bulletCollider.Get();
    if (!self) return;
    // The pair is switched off for this bullet and this collider only. It is recorded because the
    // setting outlasts the contact: if it were not undone, the reused bullet would pass through
    // the same target on its next flight.
    engine::Physics2D::IgnoreCollision(*self, other, true);
    ignoredColliders.emplace_back(&other);
}

void BulletBaseClass::ResetIgnoredCollisions() {
    engine::Collider2D* self = bulletCollider.Get();
    // A collider destroyed in the meantime gives null and is skipped; the list is emptied in any
    // case.
    for (const auto& r : ignoredColliders)
        if (engine::Collider2D* other = r.Get(); other && self)
            engine::Physics2D::IgnoreCollision(*self, *other, false);
    ignoredColliders.clear();
    currentRicochetTarget.Reset();
}

void BulletBaseClass::Remember(IDamagable* hit) {
    if (engine::Component* c = AsComponent(hit)) hitEntities_.emplace_back(c);
}

bool BulletBaseClass::HasHit(const IDamagable* d) const {
    // Both sides are compared as components, the form in which Remember stores them. Pass a target
    // that is not null: a null would match a remembered one that has since been destroyed.
    const auto* c = dynamic_cast<const engine::Component*>(d);
    for (const auto& r : hitEntities_)
        if (r.Get() == c) return true;
    return false;
}

glm::vec2 BulletBaseClass::FlightDirection() const {
    // Curved flight moves the transform directly with the body stopped, so the velocity is zero
    // there and the last step gives the direction instead. The result is not normalised.
    if (const engine::Rigidbody2D* body = rb.Get())
        if (glm::length(body->velocity) > 0.00001f) return body->velocity;
    return lastStep_;
}

// The order is damage, then memory, then knockback, and last the fate of the shot. Targets without
// a damageable component and those of the launching team leave the shot flying unchanged.
void BulletBaseClass::OnTriggerEnter2D(engine::Collider2D& other) {
    if (isKilled) return;
    IDamagable* hit = DamagableOn(other.gameObject());
    if (!hit) return;
    if (hit->Team() == launchTeam_) return;  // no friendly fire
    ApplyBulletEffect(hit);
    // The target has to be remembered before a ricochet looks for the next one, or it could be
    // chosen again through another transform.
    Remember(hit);
    if (Knockback > 0)
        if (auto* unit = dynamic_cast<CharacterHandler*>(hit)) {
            glm::vec2 dir = FlightDirection();
            if (glm::length(dir) <= 0.00001f) dir = glm::vec2(0.0f);
            unit->ApplyKnockback(dir, Knockback);
        }
    // ApplyBulletEffect may have ended the shot, as a piercing one does on its last hit. Going on
    // would work with effect values that OnPooled has already reset.
    if (isKilled) return;
    // For shots not marked as the player's only Pierce flies on; every other effect, Burst and
    // Ricochet included, ends at the first hit.
    if (!isPlayerBullet) {
        if (effectType == BulletEffectType::Pierce)
            SwitchOffContact(other);
        else
            OnKill();
        return;
    }
    switch (effectType) {
        case BulletEffectType::Burst:
            ExplodeRocket();
            break;
        case BulletEffectType::Pierce:
        case BulletEffectType::Boomerang:
            // The shot flies on, and the same collider cannot trigger it again during this flight.
            SwitchOffContact(other);
            break;
        case BulletEffectType::Ricochet:
            // With maxRicochets at 2 the first two hits bounce and the third ends the shot.
            if (ricochetCount < maxRicochets) {
                SwitchOffContact(other);
                ++ricochetCount;
                nextEnemy = FindNextEnemy(&hit->TargetTransform());
                Ricochet();
            } else {
                OnKill();
            }
            break;
        default:
            OnKill();
            break;
    }
}

void BulletBaseClass::ApplyBulletEffect(IDamagable* hit) {
    if (!hit) return;
    CombatEntity* attacker = Attacker();
    switch (effectType) {
        case BulletEffectType::Freeze:
            // Only units can be frozen; other targets just take the damage.
            if (auto* unit = dynamic_cast<CharacterHandler*>(hit))
                unit->FreezeForSeconds(ExtraStat);
            PlaySound(SoundType::FreezeBlast);
            hit->TakeDamage(DamageAssigned, attacker, critical);
            break;
        case BulletEffectType::Pierce:
            hit->TakeDamage(DamageAssigned, attacker, critical);
            // ExtraStat counts the hits left. From 3 the shot ends on the third hit; from 2.5 it
            // goes 1.5, 0.5, -0.5 and also ends on the third.
            if (ExtraStat > 0) {
                ExtraStat -= 1;
                if (ExtraStat <= 0) OnKill();
            }
            break;
        case BulletEffectType::Molotov:
            // The bottle does no harm itself: it bursts into a fire where it hit.
            Ignite();
            break;
        default:
            hit->TakeDamage(DamageAssigned, attacker, critical);
            break;
    }
}

void BulletBaseClass::Ignite() {
    // One shot makes at most one fire, whether it is lit by a contact or by reaching the aim
    // point. Shots with other effects pass through here without doing anything.
    if (ignited_ || effectType != BulletEffectType::Molotov) return;
    ignited_ = true;
    PoolManager* pm = PoolManager::Instance();
    // Without a pool there is no fire, but the caller still ends the shot.
    if (!pm || !pm->FireEffectPool) return;
    const glm::vec3 p = transform().position();
    engine::GameObject* go =
        pm->FireEffectPool->Get(glm::vec3(p.x, p.y, 0.0f), glm::quat(1, 0, 0, 0), nullptr, true);
    if (!go) return;
    // The fire gets the side, shooter and life number stored at launch, so it does not depend on
    // this bullet, which is about to return to the pool.
    if (auto* fire = go->GetComponent<FirePatch>())
        fire->Ignite(launchTeam_, DamageAssigned, fireRadius_, ExtraStat, critical,
                     refHandler.Get(), shooterLife_);
    PlaySound(SoundType::impactSound);
}

void BulletBaseClass::ExplodeRocket() {
    const glm::vec3 p = transform().position();
    // A copy of everything in the circle, taken before anyone dies of it.
    std::vector<engine::Collider2D*> found =
        engine::Physics2D::OverlapCircleAll(glm::vec2(p), ExtraStat);
    // Held as references and not as pointers: if damage to one victim destroys another, that entry
    // reads as null below and is skipped.
    std::vector<engine::Ref<engine::Component>> victims;
    const CharacterHandler* shooter = refHandler.Get();
    const engine::GameObject* shooterObject = shooter ? &shooter->gameObject() : nullptr;
    for (engine::Collider2D* c : found) {
        if (!c) continue;
        IDamagable* d = DamagableOn(c->gameObject());
        engine::Component* comp = AsComponent(d);
        // The shooter is left out by object, and its whole side by the team stored at launch.
        if (!comp || &comp->gameObject() == shooterObject || d->Team() == launchTeam_) continue;
        // A target with several colliders in the circle is listed once, so one blast harms it
        // once.
        if (std::none_of(victims.begin(), victims.end(),
                         [comp](const auto& r) { return r.Get() == comp; }))
            victims.emplace_back(comp);
    }
    CombatEntity* attacker = Attacker();
    for (const auto& r : victims)
        if (auto* d = dynamic_cast<IDamagable*>(r.Get()))
            d->TakeDamage(DamageAssigned, attacker, critical);
    if (PoolManager* pm = PoolManager::Instance())
        if (pm->ExplosionParticlePool)
            pm->ExplosionParticlePool->Get(glm::vec3(p.x, p.y, 0.0f), glm::quat(1, 0, 0, 0), 2.0f,
                                           nullptr);
    PlaySound(SoundType::BlastSound);
    // Comes last because it resets critical and ExtraStat, which the blast uses.
    OnKill();
}

// Picks the nearest targetable troop of the other side, leaving out the one just hit and all that
// this shot has hit before. Null means there is nobody left to bounce to.
engine::Transform* BulletBaseClass::FindNextEnemy(engine::Transform* hit) {
    TroopManager* tm = TroopManager::Instance();
    if (!tm) return nullptr;
    const glm::vec3 p = transform().position();
    engine::Transform* best = nullptr;
    // The largest float, so the first valid candidate is nearer. Squared distances are enough for
    // comparing and save the root.
    float bestSq = 3.4028235e38f;
    for (const auto& r : tm->GetAllTroops(Opposing(launchTeam_))) {
        Combatant* c = r.Get();
        if (!c || !c->IsTargetable()) continue;
        engine::Transform& t = c->TargetTransform();
        if (&t == hit) continue;
        if (auto* d = CharacterHandler::Damagable(c); d && HasHit(d)) continue;
        const glm::vec3 d = t.position() - p;
        const float sq = glm::dot(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            best = &t;
        }
    }
    return best;
}

void BulletBaseClass::Ricochet() {
    engine::Transform* next = nextEnemy.Get();
    // With no further target the shot ends here instead of flying on.
    if (!next) {
        OnKill();
        return;
    }
    engine::Rigidbody2D* body = rb.Get();
    if (body) body->Stop();
    // While either flag is set, Update places the bullet itself and would override the velocity
    // given below.
    if (auto* arc = dynamic_cast<TrajectoryBullet2D*>(this)) {
        // From here on the rigid body carries it.
        arc->useTrajectory = false;
        arc->straight_ = false;
    }
    glm::vec2 dir = glm::vec2(next->position() - transform().position());
    const float len = glm::length(dir);
    // A target at the very same spot has no direction; zero avoids the division.
    dir = len > 0.00001f ? dir / len : glm::vec2(0.0f);
    if (body) body->velocity = dir * 20.0f;
    nextEnemy.Reset();
    // The factor applies at each bounce and so compounds: the third target takes the launch damage
    // multiplied by it twice.
    DamageAssigned *= damageReductionFactor;
}

// ---- TrajectoryBullet2D

glm::vec2 TrajectoryBullet2D::QuadBezier(glm::vec2 a, glm::vec2 b, glm::vec2 c, float t) {
    const float u = 1.0f - t;
    // Gives a at t = 0 and c at t = 1. At t = 0.5 the weights are a quarter, a half and a quarter,
    // so a control point 4 units off the line bends the path by 2.
    return u * u * a + 2.0f * t * u * b + t * t * c;
}

float TrajectoryBullet2D::CurveLength(glm::vec2 a, glm::vec2 b, glm::vec2 c, int steps) {
    // Adds up straight chords between sampled points, which comes out slightly short on a bent
    // curve; more steps bring it closer.
    if (steps <= 0) return 0.0f;
    float len = 0.0f;
    glm::vec2 prev = a;
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 p = QuadBezier(a, b, c, static_cast<float>(i) / static_cast<float>(steps));
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

void TrajectoryBullet2D::Face(glm::vec2 dir) {
    // The limit applies to the squared length, so steps shorter than 0.01 keep the former heading.
    // A zero step would otherwise turn the bullet to face right.
    if (glm::dot(dir, dir) < 0.0001f) return;
    transform().localRotation = glm::angleAxis(std::atan2(dir.y, dir.x), glm::vec3(0, 0, 1));
}

void TrajectoryBullet2D::HandleSpin() {
    engine::SpriteRenderer* pic = bulletSprite.Get();
    if (!rotate || !pic) return;
    engine::Transform& t = pic->transform();
    // The spin turns the sprite's transform, while Face sets the heading on the bullet's own. The
    // angle follows the frame time, so the rate does not depend on the frame rate.
    t.localRotation =
        glm::angleAxis(glm::radians(rotationSpeed * engine::DeltaTime()), glm::vec3(0, 0, 1)) *
        t.localRotation;
}

void TrajectoryBullet2D::SetPlanar(glm::vec2 p) {
    const glm::vec3 cur = transform().position();
    // Taken before the move, since it needs the old position. FlightDirection uses it for
    // knockback, and the depth stays as it was.
    lastStep_ = p - glm::vec2(cur);
    transform().SetPosition({p, cur.z});
}

void TrajectoryBullet2D::InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                                  CharacterHandler* refhandler, float damage, float disableTime,
                                  bool isCritical, WeaponType weaponType, float extra,
                                  float knockback, BulletEffectType eType, bool rotateFlag) {
    if (engine::SpriteRenderer* pic = bulletSprite.Get()) pic->SetEnabled(true);
    if (engine::TrailRenderer* trail = bulletTrail.Get()) trail->SetEnabled(true);
    col = gameObject().GetComponent<engine::Collider2D>();
    const WeaponsDataAll* all = MatchPhase::Current() ? CurrentWeapons() : nullptr;
    // Without a match or a record for the weapon the shot does not arc and is carried by the rigid
    // body.
    const WeaponData* record = all ? all->GetWeaponData(weaponType) : nullptr;
    rotate = rotateFlag || (record && record->Rotate);
    useTrajectory = record && record->trajactory;
    isBoomerang = eType == BulletEffectType::Boomerang;
    // These shots do not stop at the aim point; Update sends them on in a straight line.
    keepGoing =
        !isBoomerang && (eType == BulletEffectType::Pierce || eType == BulletEffectType::Ricochet);
    straight_ = false;
    returning = false;
    lastStep_ = glm::vec2(0.0f);
    BulletBaseClass::InitThis(targetPoint, gun, refhandler, damage, disableTime, isCritical,
                              weaponType, extra, knockback, eType, rotate);
    // The path starts where the bullet stands now, so it has to be placed at its starting point
    // before this call.
    launchPos = glm::vec2(transform().position());
    // The aim point is fixed at launch and does not follow a moving target. Without a target it
    // equals the start, which leaves a distance of zero.
    targetPos = targetPoint ? glm::vec2(targetPoint->position()) : launchPos;
    speed = bulletSpeed;
    const glm::vec2 delta = targetPos - launchPos;
    const float d = glm::length(delta);
    engine::Rigidbody2D* body = rb.Get();
    if (useTrajectory) {
        sideDir = engine::Random::Value() > 0.5f ? 1 : -1;
        // Farther shots arc higher: at half of referenceDistance the height is midway between the
        // two limits, and beyond the full distance it grows no more, apart from the noise.
        const float k = std::clamp(d / referenceDistance, 0.0f, 1.0f);
        arcHeight = minArcHeight + (maxArcHeight - minArcHeight) * k +
                    engine::Random::Range(-arcNoise, arcNoise);
        const glm::vec2 mid = (launchPos + targetPos) * 0.5f;
        // The line to the target turned by a quarter and scaled to length 1. For a delta of (3, 4)
        // it is (-0.8, 0.6).
        const glm::vec2 n = d <= 0.00001f ? glm::vec2(0.0f) : glm::vec2(-delta.y, delta.x) / d;
        ctrlOut = mid + n * arcHeight * static_cast<float>(sideDir);
        // The way back bends to the opposite side, so a boomerang flies a loop. The two curves
        // mirror each other, which is why one measured length serves both.
        ctrlBack = mid - n * arcHeight * static_cast<float>(sideDir);
        outLen = backLen = CurveLength(launchPos, ctrlOut, targetPos, 10);
        progress = 0;
        // Update places the bullet along the curve, and a leftover velocity would push it off.
        if (body) body->Stop();
    } else if (body) {
        body->velocity = d <= 0.00001f ? glm::vec2(0.0f) : delta / d * speed;
    }
    prevPos = launchPos;
    Face(delta);
    if (isBoomerang)
        if (engine::Collider2D* c = col.Get()) c->SetEnabled(false);
}

void TrajectoryBullet2D::Update() {
    if (isKilled) return;
    const float dt = engine::DeltaTime();
    const glm::vec2 pos(transform().position());
    // There are three ways to move: carried by the rigid body, straight on past the aim point, or
    // along the curve. Each frame uses one of them.
    if (!useTrajectory && !straight_) {
        // Carried by the rigid body.
        if (const engine::Rigidbody2D* body = rb.Get()) {
            Face(body->velocity);
            lastStep_ = body->velocity * dt;
        }
        HandleSpin();
        prevPos = pos;
        return;
    }
    if (straight_) {
        // The direction is that of the line from launch to aim point, not the slope of the curve
        // at its end. This flight has no end of its own and lasts until a contact or the timeout.
        const glm::vec2 line = targetPos - launchPos;
        const float len = glm::length(line);
        const glm::vec2 dir = len > 0.00001f ? line / len : glm::vec2(0.0f);
        SetPlanar(pos + dir * speed * dt);
        Face(dir);
        HandleSpin();
        prevPos = glm::vec2(transform().position());
        return;
    }
    // Progress is the share of the curve covered: speed 10 on a length of 5 adds 0.04 in a frame
    // of 0.02 seconds. The lower limit prevents a division by zero when start and aim point
    // coincide.
    progress += speed / std::max(returning ? backLen : outLen, 0.0001f) * dt;
    if (progress >= 1.0f) {
        // The way back ends at the launch point, even if the shooter has moved since.
        if (returning) {
            OnKill();
            return;
        }
        if (isBoomerang) {
            // Any overshoot is dropped: progress 0 on the return curve is the aim point, so the
            // bullet is placed exactly there in this frame.
            progress = 0;
            returning = true;
            if (engine::Collider2D* c = col.Get()) c->SetEnabled(true);
        } else if (keepGoing) {
            straight_ = true;
            // Clamped so that the curve below yields the aim point exactly; the straight flight
            // begins with the next update.
            progress = 1.0f;
        } else {
            // A bottle that reached its aim point without touching anyone lands there.
            SetPlanar(targetPos);
            // Has to come after the move, so the fire starts at the aim point, and before OnKill,
            // which resets the effect and makes Ignite do nothing.
            Ignite();
            OnKill();
            return;
        }
    }
    const glm::vec2 p = returning ? QuadBezier(targetPos, ctrlBack, launchPos, progress)
                                  : QuadBezier(launchPos, ctrlOut, targetPos, progress);
    SetPlanar(p);
    // Heading follows the step just made, so prevPos may be updated only afterwards.
    Face(p - prevPos);
    HandleSpin();
    prevPos = p;
}

void TrajectoryBullet2D::OnKill() {
    // Tested here as well as in the base, or a second call would repeat the explosion.
    if (isKilled) return;
    if (engine::Rigidbody2D* body = rb.Get()) body->Stop();
    if (engine::SpriteRenderer* pic = bulletSprite.Get()) {
        pic->SetEnabled(false);
        // Undoes the spin, so the next flight starts with an upright sprite. InitThis switches the
        // sprite and the trail back on.
        pic->transform().localRotation = glm::quat(1, 0, 0, 0);
    }
    if (engine::TrailRenderer* trail = bulletTrail.Get()) trail->SetEnabled(false);
    // This blast is separate from the Burst effect: it has its own radius, searches the shooter's
    // opponent layers and never deals critical damage.
    if (isExplosiveBullet) {
        if (engine::ParticleSystem* p = explosiveParticle.Get()) p->Play(false);
        const CharacterHandler* shooter = refHandler.Get();
        const int mask = shooter ? shooter->OpponentLayerMask : 0;
        std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapCircleAll(
            glm::vec2(transform().position()), explosionRadius, mask);
        for (engine::Collider2D* c : found)
            if (c)
                if (IDamagable* d = DamagableOn(c->gameObject()))
                    d->TakeDamage(DamageAssigned, Attacker(), false);
    }
    // Comes last because the base resets the shot and hands the object back to its pool.
    BulletBaseClass::OnKill();
}

// ---- GunBullet

void GunBullet::InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                         CharacterHandler* refhandler, float damage, float disableTime,
                         bool isCritical, WeaponType weaponType, float extra, float knockback,
                         BulletEffectType eType, bool rotate) {
    // The base part sets up the state and the timer but no velocity, so the launch follows it.
    BulletBaseClass::InitThis(targetPoint, gun, refhandler, damage, disableTime, isCritical,
                              weaponType, extra, knockback, eType, rotate);
    engine::Rigidbody2D* body = rb.Get();
    if (!body || !targetPoint) return;
    // The direction is taken once, so the shot flies straight to where the target stood. An offset
    // of (3, 4) has length 5 and gives (0.6, 0.8) times Speed.
    glm::vec2 dir = glm::vec2(targetPoint->position() - transform().position());
    const float len = glm::length(dir);
    body->velocity = len > 0.00001f ? dir / len * Speed : glm::vec2(0.0f);
}

}  // namespace game
