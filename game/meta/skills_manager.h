// The run-long skill registry: three skills (attack, maximum health, defence), each with a
// stored level that starts at 1 and rises with every skill-track card bought. A skill at level
// L makes every unit of the player's side (L - 1) x 10 % stronger in its stat, measured on the
// unit's base stat.
#pragma once

#include <string>
#include <vector>

#include "engine/core/singleton.h"
#include "game/content/buffs_and_params.h"
#include "game/content/meta_config.h"

namespace game {

class SkillsManager : public engine::Singleton<SkillsManager> {
  public:
    struct Skills {
        std::string name;
        int Index = 0;
        SkillsType type = SkillsType::Attack;
        std::string Icon;

        // "SkillsLevel" + Index, default 1.
        int Level() const;
        void SetLevel(int level) const;
        void IncrementLevel() const { SetLevel(Level() + 1); }
    };

    // Indexed by SkillsType value.
    std::vector<Skills> SkillsArray;

    void Configure(const MetaConfig& config);
    // Null for a kind the registry does not hold.
    const Skills* GetSkill(SkillsType k) const;
    // The authored formula: Level x (value / 100, whole hundreds only) x 10.
    int GetSkillValue(SkillsType k, int a_valueToCalculateOn) const;
    // What the skill adds in percent of the base stat: (Level - 1) x 10, never below 0.
    float GetSkillPercent(SkillsType k) const;

    static std::vector<Skills> FromConfig(const MetaConfig& config);
    // The bonus the stored skill levels give the player's units; needs no instance.
    static LastingBonus PlayerBonus(const MetaConfig& config);
    static float PercentForLevel(int level);

  protected:
    void OnSingletonAwake() override;
};

}  // namespace game
