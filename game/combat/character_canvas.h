// The small world-space canvas over a combatant: its health bar with a value label, an armour
// badge, a boss marker and the perk texts. The bar shows only for combatants of at least 60
// maximum health, and only while they are hurt, armoured or forced visible.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "game/core/combat_entity.h"
#include "game/powerups/perks_visualizer.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class CharacterHandler;
class UnitAnimator;
struct GameData;

class CharacterCanvas : public engine::Component, public IHealthBars {
  public:
    static constexpr float kMinHealthForBar = 60.0f;

    engine::Ref<engine::GameObject> healthPanel;  // found by the name "Slider" when unset
    engine::Ref<engine::Image> fillBarImage;
    engine::Ref<engine::Text> HealthText;
    bool forceVisibility = false;
    engine::Ref<UnitAnimator> animator;  // may be absent
    engine::Ref<engine::GameObject> armourPanel;
    engine::Ref<engine::Text> ArmourText;
    engine::Ref<CharacterHandler> attachedCH;
    engine::Ref<PerksVisualizer> perkVisualizer;
    engine::Ref<engine::GameObject> bossIcon;  // may be absent
    // The match configuration: the bar's fill colour per team (the built colour without it).
    const GameData* gamedata = nullptr;

    void Start() override;

    void InitCanvas(CombatEntity* combatEntity);
    void InitCanvas(CharacterHandler* characterHandler);
    void RefreshHealthUI() override;
    void RefreshArmourUI() override;
    void DeactivateHealthBars() override;
    void ChangeHealth() { RefreshHealthUI(); }
    void ChangeArmourHealth();
    void DisableArmour();
    static bool IsBossType(CharacterType type);

    // The perk display's texts (nothing without one).
    void TriggerPerk(PerksVisualizer::ShowPerk perk);
    void TriggerDamage(float damage, const glm::vec4& color, bool critical);

    // IHealthBars: any damagable that is a component (fort cards, castles, units).
    void InitCanvas(IDamagable& owner) override;

    // The attached combatant, or null.
    IDamagable* attachedEntity() const;
    bool barShown() const;
    bool armourShown() const;

  private:
    void EnsureReferences();
    void Attach(engine::Component* entity, CharacterHandler* unit);
    void SetBarVisible(bool shown);
    engine::Ref<engine::Component> attached_;
};

}  // namespace game
