// Clips the drawing and the hit-testing of everything below it to its rectangle (the
// axis-aligned screen box around its corners). Scroll view viewports use it.
#pragma once

#include "engine/core/object.h"

namespace engine {

class RectMask2D final : public Component {};

}  // namespace engine
