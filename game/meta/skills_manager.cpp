/*
 * Turns the configured skills into a registry and reads each one's level from the preference
 * store. Levels are not cached, so a change shows in the next query. GetSkill looks a skill up by
 * its position in the array, while PlayerBonus builds its own list from the config and goes by
 * each entry's type.
 */
#include "game/meta/skills_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"
#include "game/core/save_store.h"

namespace game {

namespace {
std::string LevelKey(int index) {
    return "SkillsLevel" + std::to_string(index);
}
}  // namespace

int SkillsManager::Skills::Level() const {
    return prefs::GetInt(LevelKey(Index), 1);
}

void SkillsManager::Skills::SetLevel(int level) const {
    prefs::SetInt(LevelKey(Index), level);
}

void SkillsManager::OnSingletonAwake() {
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes.MarkKeepAlive(&gameObject());
}

std::vector<SkillsManager::Skills> SkillsManager::FromConfig(const MetaConfig& config) {
    std::vector<Skills> out;
    // Filled by position, so the order here must match the fields of Skills: name, Index, type,
    // Icon.
    for (const SkillDef& d : config.skills)
        out.push_back({d.name, d.Index, d.type, d.Icon});
    return out;
}

void SkillsManager::Configure(const MetaConfig& config) {
    SkillsArray = FromConfig(config);
}

// The enum value is the array index, so the config must list the skills in SkillsType order for
// the right one to be found.
const SkillsManager::Skills* SkillsManager::GetSkill(SkillsType k) const {
    const auto i = static_cast<size_t>(k);
    return i < SkillsArray.size() ? &SkillsArray[i] : nullptr;
}

// The integer division comes first: level 3 on 250 gives 3 * 2 * 10 = 60, and any value below 100
// gives 0.
int SkillsManager::GetSkillValue(SkillsType k, int a_valueToCalculateOn) const {
    const Skills* s = GetSkill(k);
    return s ? s->Level() * (a_valueToCalculateOn / 100) * 10 : 0;
}

// Level 1 is the unbought state and gives 0; level 3 gives 20.
float SkillsManager::PercentForLevel(int level) {
    return static_cast<float>(std::max(0, level - 1)) * 10.0f;
}

float SkillsManager::GetSkillPercent(SkillsType k) const {
    const Skills* s = GetSkill(k);
    return s ? PercentForLevel(s->Level()) : 0.0f;
}

LastingBonus SkillsManager::PlayerBonus(const MetaConfig& config) {
    LastingBonus b;
    for (const Skills& s : FromConfig(config)) {
        const float pct = PercentForLevel(s.Level());
        switch (s.type) {
            case SkillsType::Attack:
                b.attackPercent = pct;
                break;
            case SkillsType::MaxHealth:
                b.maxHealthPercent = pct;
                break;
            case SkillsType::Defence:
                b.defencePercent = pct;
                break;
        }
    }
    return b;
}

}  // namespace game
