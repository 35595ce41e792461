// The fire a thrown bottle (the Molotov effect) leaves where it lands: a circle on the ground
// that burns for a few seconds and, every half second, hurts each damagable of the other side
// inside it by half the shot's damage, so a unit that stays in it for the whole burn takes the
// shot's damage once per second. It hurts nobody of the thrower's side, and it goes back to the
// pool manager's fire pool when it has burnt out (or the match scene tears it down).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/core/character_team.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

class CharacterHandler;
class CombatEntity;
class IDamagable;

class FirePatch : public engine::Component {
  public:
    static constexpr float kTickSeconds = 0.5f;

    // Set by the template.
    engine::Ref<engine::ParticleSystem> flames;
    engine::Ref<engine::SpriteRenderer> glow;

    // Lights the fire at the object's position. `team` is the thrower's side, `damage` the
    // shot's; `thrower` (may be null) is passed as the attacker while it lives the life it had
    // (`throwerLife`). Nothing burns with a radius or duration of 0 or less.
    void Ignite(CharacterTeam team, float damage, float radius, float seconds, bool critical,
                CharacterHandler* thrower, uint32_t throwerLife);

    void Update() override;
    void OnDisable() override;

    bool burning() const { return burning_; }
    float radius() const { return radius_; }

    // Every living damagable of the side opposing `team` whose collider overlaps the circle,
    // each once, in collider order; as refs, since a bite may kill and a dying unit may take
    // others with it.
    static std::vector<engine::Ref<engine::Component>> OpponentsInCircle(glm::vec2 center,
                                                                         float radius,
                                                                         CharacterTeam team);

  private:
    void Tick();
    void BurnOut();
    CombatEntity* Attacker() const;

    CharacterTeam team_ = CharacterTeam::Player;
    float damage_ = 0;
    float radius_ = 0;
    float left_ = 0;
    float untilTick_ = 0;
    bool critical_ = false;
    bool burning_ = false;
    engine::Ref<CharacterHandler> thrower_;
    uint32_t throwerLife_ = 0;
};

}  // namespace game
