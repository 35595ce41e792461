#include "game/content/combat_content.h"

#include <filesystem>

#include "game/content/powerup_parameter.h"

namespace game {

namespace {
std::shared_ptr<const CombatContent>& CurrentSlot() {
    static std::shared_ptr<const CombatContent> current;
    return current;
}
}  // namespace

const CombatContent* CombatContent::Current() {
    return CurrentSlot().get();
}

void CombatContent::SetCurrent(std::shared_ptr<const CombatContent> content) {
    CurrentSlot() = std::move(content);
}

std::shared_ptr<const engine::AnimatorOverrideController> CombatContent::FindOverride(
    std::string_view id) const {
    if (id.empty()) return nullptr;
    auto it = overrides.find(id);
    return it == overrides.end() ? nullptr : it->second;
}

engine::DataResult<std::shared_ptr<const CombatContent>> CombatContent::Load(
    const engine::DataDir& data) {
    using Result = engine::DataResult<std::shared_ptr<const CombatContent>>;
    auto content = std::make_shared<CombatContent>();

    auto weapons = WeaponsDataAll::Load(data);
    if (!weapons) return Result::Fail(weapons.Error());
    content->weapons = *weapons;

    auto params = LoadPowerupParameters(data);
    if (!params) return Result::Fail(params.Error());
    content->parameters = std::move(*params);

    auto json = data.LoadJson(kUnitControllerPath);
    if (!json) return Result::Fail(json.Error());
    try {
        content->unitController = std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::FromJson(*json, kUnitControllerPath));
    } catch (const std::exception& e) {
        return Result::Fail(e.what());
    }

    if (data.Exists(kOverridesDir)) {
        auto files = data.ListFiles(kOverridesDir, ".json");
        if (!files) return Result::Fail(files.Error());
        for (const std::string& file : *files) {
            auto o = data.LoadJson(file);
            if (!o) return Result::Fail(o.Error());
            try {
                content->overrides[std::filesystem::path(file).stem().string()] =
                    std::make_shared<const engine::AnimatorOverrideController>(
                        engine::AnimatorOverrideController::FromJson(*o, file,
                                                                     content->unitController));
            } catch (const std::exception& e) {
                return Result::Fail(e.what());
            }
        }
    }
    return Result(std::shared_ptr<const CombatContent>(std::move(content)));
}

}  // namespace game
