// A scenario's way to lay out a board without playing for it: a fresh card of any building
// definition, at any level, on any cell of either grid (a locked cell is opened for it). Used to
// stage states worth a picture or a check, such as every kind of fort side by side.
#pragma once

#include <string>

#include "game/runner/script_command.h"

namespace game::runner {

// Puts a card of definition `building` (an id of buildings/defs/) at `level` (1 to its top
// level) on the cell `at`, in place of any card there; the card counts as bought. A card put on
// the enemy grid stops the enemy builder, so the staged board stays as the script laid it. False
// with `why` when there is no match or the cell, definition or level is unknown.
bool PutCard(const Target& at, const std::string& building, int level, std::string& why);

}  // namespace game::runner
