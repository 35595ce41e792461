// A subwave marker of the wave display; it carries its fill image and has no behaviour.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Image;
}

namespace game {

class SubWave : public engine::Component {
  public:
    engine::Ref<engine::Image> FillImage;
};

}  // namespace game
