// The combat data read once at start-up and shared read-only: the weapon catalogue, the player
// parameter entries, the unit animator controller and the skins' animation looks. The current
// set is process-wide (like the save store): the scenes install it, units read it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_override_controller.h"
#include "engine/data/data_loader.h"
#include "engine/data/data_report.h"
#include "game/content/powerup_parameter.h"
#include "game/content/weapon_data.h"

namespace game {

struct CombatContent {
    std::shared_ptr<WeaponsDataAll> weapons;
    std::vector<PowerupParameter> parameters;
    std::shared_ptr<const engine::AnimatorController> unitController;
    std::map<std::string, std::shared_ptr<const engine::AnimatorOverrideController>, std::less<>>
        overrides;  // by id (file stem under data/animators/overrides/)
    // Override files a collecting check reported as bad.
    std::set<std::string, std::less<>> brokenOverrides;

    // Null for an empty or unknown id.
    std::shared_ptr<const engine::AnimatorOverrideController> FindOverride(
        std::string_view id) const;

    // weapons/weapons.json, parameters/parameters.json, animators/unit.json and every
    // animators/overrides/*.json; the first problem as "FILE: FIELD: problem". With a
    // collecting `report`, problems go there and loading goes on with what is left.
    static engine::DataResult<std::shared_ptr<const CombatContent>> Load(
        const engine::DataDir& data, engine::DataReport* report = nullptr);

    static const CombatContent* Current();
    static void SetCurrent(std::shared_ptr<const CombatContent> content);
};

inline constexpr const char* kUnitControllerPath = "animators/unit.json";
inline constexpr const char* kOverridesDir = "animators/overrides";

}  // namespace game
