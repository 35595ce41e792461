// Projectiles. BulletBaseClass carries one shot to its target and applies the shot's damage and
// effect (freeze, burst, pierce, boomerang, ricochet) on contact through its trigger collider;
// TrajectoryBullet2D flies a straight line on its rigid body or a quadratic Bezier arc (out, and
// back for a boomerang); GunBullet is a plain straight flier. Every projectile ends at the latest
// ten seconds after its launch and goes back to the projectile pool.
//
// A projectile remembers the team it was launched for and the life of its shooter: the pool
// hands shooters to both teams, so a shot keeps its side even when its shooter has since died or
// been reused, and its attacker reads as absent then (no life steal or retaliation goes astray).
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/content/character_enums.h"
#include "game/content/weapon_types.h"
#include "game/core/combat_entity.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace game {

class CharacterHandler;
class GunsHandler;
class UXmanager;

class BulletBaseClass : public engine::Component {
  public:
    static constexpr float kLifetime = 10.0f;

    engine::Ref<engine::SpriteRenderer> Sprite;
    engine::Ref<engine::Transform> target;
    engine::Ref<game::GunsHandler> GunsHandler;
    engine::Ref<engine::Rigidbody2D> rb;
    WeaponType type = WeaponType::Arrow;
    float DamageAssigned = 0;
    bool critical = false;
    bool isKilled = false;
    bool isPlayerBullet = false;
    engine::Ref<CharacterHandler> refHandler;
    float bulletSpeed = 10;
    float ExtraStat = 0;
    float Knockback = 0;
    BulletEffectType effectType = BulletEffectType::None;
    bool rotateSprite = false;
    engine::Ref<engine::Transform> bulletVisual;
    engine::Ref<UXmanager> uxManager;
    std::vector<engine::Ref<engine::Collider2D>> ignoredColliders;
    int ricochetCount = 0;
    int maxRicochets = 0;
    engine::Ref<engine::Collider2D> bulletCollider;
    bool pooled = false;
    bool debug = false;
    engine::Ref<engine::Transform> currentRicochetTarget;
    engine::Ref<engine::Transform> nextEnemy;
    float damageReductionFactor = 0.6f;

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Launch, after the projectile was taken from the pool, placed, turned and activated.
    // disableTime has no effect: the lifetime is always ten seconds.
    virtual void InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                          CharacterHandler* refhandler, float damage, float disableTime,
                          bool critical, WeaponType type, float extra, float knockback,
                          BulletEffectType eType, bool rotate);
    // Ends the projectile and returns it to the pool; safe to call more than once.
    virtual void OnKill();
    virtual void DisableBulletAfterTime();

    void InitializePool();
    void InitPoolObj();
    void OnPooled();

    void ApplyBulletEffect(IDamagable* target);
    // A Molotov bottle's fire, lit once where the projectile is: for ExtraStat seconds on a
    // circle of the thrower's BulletImpactRadius (taken at launch).
    void Ignite();
    void ExplodeRocket();
    void Ricochet();
    // The nearest targetable opponent of the launch team that this projectile has not hit yet.
    engine::Transform* FindNextEnemy(engine::Transform* hit);
    void ResetIgnoredCollisions();

    // The team the shot fights for, fixed at launch.
    CharacterTeam launchTeam() const { return launchTeam_; }
    // The shooter as the attacker of a hit: null once it has died or been pooled since launch.
    CombatEntity* Attacker() const;
    // The entity (component) carrying the damage interface on an object, or null.
    static IDamagable* DamagableOn(engine::GameObject& go);

  protected:
    // Where the projectile moved in its last step (the knockback direction).
    glm::vec2 FlightDirection() const;
    void SwitchOffContact(engine::Collider2D& other);
    void Remember(IDamagable* hit);
    bool HasHit(const IDamagable* d) const;
    glm::vec2 lastStep_{0.0f};

  private:
    CharacterTeam launchTeam_ = CharacterTeam::Player;
    uint32_t shooterLife_ = 0;
    float fireRadius_ = 0;
    bool ignited_ = false;
    engine::RoutineHandle timeout_;
    std::vector<engine::Ref<engine::Component>> hitEntities_;
};

class TrajectoryBullet2D : public BulletBaseClass {
  public:
    bool isExplosiveBullet = false;
    engine::Ref<engine::ParticleSystem> explosiveParticle;
    float explosionRadius = 1;
    engine::Ref<engine::SpriteRenderer> bulletSprite;
    engine::Ref<engine::TrailRenderer> bulletTrail;
    bool rotate = false;
    float rotationSpeed = 540;
    float minArcHeight = 1;
    float maxArcHeight = 5;
    float referenceDistance = 10;
    float arcNoise = 0.5f;
    bool useTrajectory = false;
    glm::vec2 launchPos{0.0f}, targetPos{0.0f};
    glm::vec2 ctrlOut{0.0f}, ctrlBack{0.0f};
    glm::vec2 prevPos{0.0f};
    float arcHeight = 0;
    float progress = 0;
    float speed = 0;
    float outLen = 0, backLen = 0;
    int sideDir = 1;
    bool returning = false;
    bool isBoomerang = false;
    bool keepGoing = false;
    engine::Ref<engine::Collider2D> col;

    void InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                  CharacterHandler* refhandler, float damage, float disableTime, bool critical,
                  WeaponType type, float extra, float knockback, BulletEffectType eType,
                  bool rotate) override;
    void OnKill() override;
    void Update() override;

    // Flying straight on after the arc (pierce, ricochet) or after a bounce.
    bool flyingStraight() const { return straight_; }

    static glm::vec2 QuadBezier(glm::vec2 a, glm::vec2 b, glm::vec2 c, float t);
    static float CurveLength(glm::vec2 a, glm::vec2 b, glm::vec2 c, int steps);

  private:
    friend class BulletBaseClass;
    void Face(glm::vec2 dir);
    void HandleSpin();
    void SetPlanar(glm::vec2 p);
    bool straight_ = false;  // moving by transform along the flight line
};

class GunBullet : public BulletBaseClass {
  public:
    float Speed = 20;

    void InitThis(engine::Transform* targetPoint, game::GunsHandler* gun,
                  CharacterHandler* refhandler, float damage, float disableTime, bool critical,
                  WeaponType type, float extra, float knockback, BulletEffectType eType,
                  bool rotate) override;
};

}  // namespace game
