// Dresses a unit's sprite rig in a skin: the level's skin for its kind and side, or one of its
// own skins by index.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/level_records.h"
#include "game/core/character_team.h"

namespace game {

class SkinManager : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> head, hand, body, behindHand, headArmor;
    // May be absent.
    engine::Ref<engine::SpriteRenderer> bodyArmor, weaponBehind, weaponFront;
    std::vector<SkinData> skins;

    // The eight sprites onto the present renderers, all of them opaque white.
    void InitializeSkin(const SkinData& skinData);
    void ResetAlpha();
    void SwitchSkin(int index);
    // The skin of a kind for the selected level, through the level's skin index (so levels
    // beyond the authored ones get a skin too); null with a warning when there is none.
    static const SkinData* GetSkinForCurrentLevel(CharacterType characterType,
                                                  CharacterTeam team = CharacterTeam::Enemy);
    // Without a skin the rig keeps the template's sprites.
    void ApplySkinForCurrentLevel(CharacterType characterType);

  private:
    template <typename Fn>
    void ForEachRenderer(Fn&& fn);
};

}  // namespace game
