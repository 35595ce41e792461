/*
 * Loads the weapons, power-up parameters, unit animator controller and its overrides into one
 * bundle, and holds the bundle currently in use in a single process-wide slot. Overrides come last
 * because each is built on the controller. Without a collecting report the first problem ends the
 * load; with one, the bundle may come back partly filled.
 */
#include "game/content/combat_content.h"

#include <filesystem>

#include "game/content/powerup_parameter.h"

namespace game {

namespace {
// A function-local static, so it is constructed on first use and does not depend on initialisation
// order between source files.
std::shared_ptr<const CombatContent>& CurrentSlot() {
    static std::shared_ptr<const CombatContent> current;
    return current;
}
}  // namespace

// Null until SetCurrent has been given a bundle. The pointer does not own it: replacing the
// current bundle may destroy the old one.
const CombatContent* CombatContent::Current() {
    return CurrentSlot().get();
}

void CombatContent::SetCurrent(std::shared_ptr<const CombatContent> content) {
    CurrentSlot() = std::move(content);
}

// Returns null both for an empty id and for an unknown one, so callers cannot tell the two apart
// from the result.
std::shared_ptr<const engine::AnimatorOverrideController> CombatContent::FindOverride(
    std::string_view id) const {
    if (id.empty()) return nullptr;
    auto it = overrides.find(id);
    return it == overrides.end() ? nullptr : it->second;
}

engine::DataResult<std::shared_ptr<const CombatContent>> CombatContent::Load(
    const engine::DataDir& data, engine::DataReport* report) {
    using Result = engine::DataResult<std::shared_ptr<const CombatContent>>;
    // A problem a collecting check goes on past; otherwise the load's one error.
    auto goOn = [&](const std::string& line) {
        return report && report->Collecting() && report->Add(line);
    };
    auto content = std::make_shared<CombatContent>();

    auto weapons = WeaponsDataAll::Load(data);
    if (weapons)
        content->weapons = *weapons;
    else if (!goOn(weapons.Error()))
        return Result::Fail(weapons.Error());

    auto params = LoadPowerupParameters(data);
    if (params)
        content->parameters = std::move(*params);
    else if (!goOn(params.Error()))
        return Result::Fail(params.Error());

    auto json = data.LoadJson(kUnitControllerPath);
    if (!json) {
        if (!goOn(json.Error())) return Result::Fail(json.Error());
        // Overrides cannot be built without the controller, so a collecting load stops here with
        // what it has.
        return Result(std::shared_ptr<const CombatContent>(std::move(content)));
    }
    try {
        content->unitController = std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::FromJson(*json, kUnitControllerPath));
    } catch (const std::exception& e) {
        if (!goOn(e.what())) return Result::Fail(e.what());
        return Result(std::shared_ptr<const CombatContent>(std::move(content)));
    }

    // The folder is optional; without it the bundle simply has no overrides.
    if (data.Exists(kOverridesDir)) {
        auto files = data.ListFiles(kOverridesDir, ".json");
        if (!files) return Result::Fail(files.Error());
        for (const std::string& file : *files) {
            auto o = data.LoadJson(file);
            if (!o) {
                if (!goOn(o.Error())) return Result::Fail(o.Error());
                continue;
            }
            const std::string id = std::filesystem::path(file).stem().string();
            // FromJson reports bad content by throwing, so the catch turns that into the same kind
            // of problem as a failed read and the remaining files are still tried.
            try {
                content->overrides[id] = std::make_shared<const engine::AnimatorOverrideController>(
                    engine::AnimatorOverrideController::FromJson(*o, file,
                                                                 content->unitController));
            } catch (const std::exception& e) {
                if (!goOn(e.what())) return Result::Fail(e.what());
                // Named by a skin, it is not to be reported as unknown as well.
                content->brokenOverrides.insert(id);
            }
        }
    }
    return Result(std::shared_ptr<const CombatContent>(std::move(content)));
}

}  // namespace game
