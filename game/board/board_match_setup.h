// Resets the in-match coins to the match's starting amount when the match starts, and keeps the
// board's content (whose catalogue the cards point into) alive as long as the scene.
#pragma once

#include <memory>

#include "engine/core/object.h"

namespace game {

struct BoardContent;
class CoinsManager;

class BoardMatchSetup : public engine::Component {
  public:
    std::shared_ptr<const BoardContent> content;
    engine::Ref<CoinsManager> coins;

    void Start() override;
};

}  // namespace game
