// Ties the board to the match controller when the match starts (the controller is created after
// the board): hands it the building catalogue and resets the in-match coins to the match's
// starting amount.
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
