// `fortmerge --headless --bot greedy --level N --matches K [--jobs J]`: plays K matches with the
// bot, one JSON line per match in match order (match k plays with seed + k), then a summary
// line. --jobs spreads the matches over J forked processes; the lines are the same as a serial
// run's except for the wall-clock fields.
#pragma once

#include "app/headless_util.h"

namespace app {

// 0 when every match ran to a result (win, fail or timeout), 1 when one could not be played.
int RunBotMode(const HeadlessOptions& o);

}  // namespace app
