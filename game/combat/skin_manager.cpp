/*
 * Puts the sprites of a SkinData on a rig's renderers, whether the skin is handed in, picked by
 * index from the component's own list, or looked up for the current level by kind and team. A skin
 * that is found goes through InitializeSkin; a failed lookup logs a warning and leaves the
 * renderers as they were.
 */
#include "game/combat/skin_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/content/level_context.h"

namespace game {

// Resolves each reference at the time of the call and skips those that give null, so fn needs no
// test of its own.
template <typename Fn>
void SkinManager::ForEachRenderer(Fn&& fn) {
    for (auto* r :
         {&head, &hand, &body, &behindHand, &headArmor, &bodyArmor, &weaponBehind, &weaponFront})
        if (engine::SpriteRenderer* sr = r->Get()) fn(*sr);
}

void SkinManager::InitializeSkin(const SkinData& s) {
    // An empty sprite name is written too, so no part of the previous skin stays on a renderer
    // that is present.
    auto set = [](engine::Ref<engine::SpriteRenderer>& r, const std::string& sprite) {
        if (auto* sr = r.Get()) sr->sprite = sprite;
    };
    set(head, s.head);
    set(hand, s.hand);
    set(body, s.body);
    set(behindHand, s.behindHand);
    set(headArmor, s.headArmor);
    set(bodyArmor, s.bodyArmor);
    set(weaponBehind, s.weaponBehind);
    set(weaponFront, s.weaponFront);
    ResetAlpha();
}

void SkinManager::ResetAlpha() {
    ForEachRenderer([](engine::SpriteRenderer& sr) { sr.color = glm::vec4(1.0f); });
}

void SkinManager::SwitchSkin(int index) {
    // With three skins, 0 to 2 pass; an empty list refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= skins.size()) {
        engine::Log::Warn("Invalid skin index or missing SkinData in array.");
        return;
    }
    InitializeSkin(skins[static_cast<size_t>(index)]);
}

const SkinData* SkinManager::GetSkinForCurrentLevel(CharacterType characterType,
                                                    CharacterTeam team) {
    const ILevelContext* level = ILevelContext::Current();
    std::shared_ptr<const MapArrayData> rec = level ? level->CurrentSkinArray() : nullptr;
    if (!rec) {
        engine::Log::Warn("Current MapArrayData not found.");
        return nullptr;
    }
    // Any team other than Enemy reads the player's skins.
    const auto& skins =
        team == CharacterTeam::Enemy ? rec->LevelEnemySkinData : rec->LevelPlayerSkinData;
    if (!skins) {
        engine::Log::Warn(
            fmt::format("LevelSkinData not found for current map and team {0}.", ToString(team)));
        return nullptr;
    }
    // The records live for the whole run, so the pointer stays valid.
    return skins->Get(characterType);
}

void SkinManager::ApplySkinForCurrentLevel(CharacterType characterType) {
    if (const SkinData* skin = GetSkinForCurrentLevel(characterType, CharacterTeam::Enemy)) {
        InitializeSkin(*skin);
        return;
    }
    engine::Log::Warn("Selected SkinData is null for the given CharacterType.");
}

}  // namespace game
