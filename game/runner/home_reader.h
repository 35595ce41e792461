// The runner's view of the screens between matches, as two snapshot fields: "home" (the home
// screen's tab, locks, balances, level card, carousel, upgrade buttons, skill track, settings and
// pop-ups; null outside the home scene) and "savedMatch" (the stored record and, in a match, the
// keeper that writes it).
#pragma once

#include "game/runner/snapshot.h"

namespace game::runner {

Json HomeJson();
Json SavedMatchJson();

}  // namespace game::runner
