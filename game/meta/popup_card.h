// The home screen's pop-up panels: shown with their card growing in, hidden at once.
#pragma once

#include "engine/core/object.h"

namespace game {

// Activates `panel` and grows `card` (may be null) in; runs while the game is paused too.
void ShowPopupCard(engine::GameObject& panel, engine::Transform* card);
// Ends the entrance and hides `panel`.
void HidePopupCard(engine::GameObject& panel);

}  // namespace game
