// A level-editing aid that tells how many direct children its object has.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace game {

class ChildCountDisplay : public engine::Component {
  public:
    int ChildCount() const { return transform().childCount(); }
    int NumberOfChildren() const { return ChildCount(); }
    std::string DisplayChildCount() const {
        return "Number of Children: " + std::to_string(ChildCount());
    }
};

}  // namespace game
