// The weapon of a shooter: at the attack animation's firing point it chooses the shot's target
// by the weapon's attack type, rolls the critical hit, works out the damage and launches a
// pooled projectile; launches of one weapon leave at least bulletSpawnSpacing apart.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/content/character_enums.h"
#include "game/content/weapon_types.h"
#include "game/core/combatant.h"

namespace game {

class CharacterHandler;
class UnitAnimator;
class BulletBaseClass;

class GunsHandler : public engine::Component {
  public:
    engine::Ref<engine::Transform> bulletSpawnPos;  // may be absent: the component's position
    engine::Ref<CharacterHandler> characterHandler;
    engine::Ref<UnitAnimator> anim;
    // Carried work collections.
    std::vector<engine::Ref<Combatant>> _tmpTargets;
    std::vector<float> _tmpHP;
    std::vector<int> _tmpShots;
    std::map<uint64_t, float> _predictedHP;
    std::vector<uint64_t> _deadKeys;
    float damage = 0;  // of the last shot
    float bulletSpawnSpacing = 0.05f;
    double _nextAllowedBulletTime = 0;

    // Listens to the animator's "Fire" event.
    void Awake() override;
    void OnDestroy() override;

    // One shot. Fires only for a live shooter that is neither frozen nor stunned while the
    // match is fighting (the firing point is an animation event and may come late).
    void FirePlayer();
    // Candidates: overrideList, else the opposing registry; absent and untargetable ones are
    // skipped. Closest measures from this component's position.
    Combatant* SelectTarget(AttackType attackType,
                            const std::vector<Combatant*>* overrideList = nullptr);
    bool IsCriticalHitBullet();
    void FireBulletAtSingleTarget(Combatant* target, const glm::vec3& spawnPos, float finalDamage,
                                  bool isCritical, const std::string& weaponSprite,
                                  WeaponType weaponType, float extraStat, float knockback,
                                  BulletEffectType effect, bool rotate);
    void ResetPredictions() { _predictedHP.clear(); }

    // The last projectile launched (tests).
    BulletBaseClass* lastBullet() const;

  private:
    // A sprite id kept inside the routine's frame: short ids (all of the game's) need no heap.
    struct SpriteId {
        char shortText[40] = {};
        uint8_t shortSize = 0;
        std::string longText;  // only for ids that do not fit
        explicit SpriteId(const std::string& s);
        std::string_view view() const {
            return longText.empty() ? std::string_view(shortText, shortSize)
                                    : std::string_view(longText);
        }
    };
    engine::Routine FireBulletRoutine(engine::Ref<Combatant> target, glm::vec3 spawnPos,
                                      float finalDamage, bool isCritical, SpriteId weaponSprite,
                                      WeaponType weaponType, float extraStat, float knockback,
                                      BulletEffectType effect, bool rotate);
    engine::Ref<UnitAnimator> subscribed_;
    engine::EventToken fireToken_ = 0;
    engine::Ref<BulletBaseClass> lastBullet_;
};

}  // namespace game
