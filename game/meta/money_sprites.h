// An amount label for reward screens; the text is shown as given.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace game {

class MoneySprites : public engine::Component {
  public:
    engine::Ref<engine::Text> AmountText;

    void Moneyplay(const std::string& value) {
        if (engine::Text* t = AmountText.Get()) t->SetText(value);
    }
};

}  // namespace game
