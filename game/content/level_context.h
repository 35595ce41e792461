// The level being played, as the code that dresses and scales its units sees it: the global map
// record (enemy definitions by kind), the map array whose skins the level wears and its map buff.
// The boot controller provides it; without one, units keep their templates' looks and neutral
// factors.
#pragma once

#include <memory>

#include "game/content/level_records.h"

namespace game {

class ILevelContext {
  public:
    virtual ~ILevelContext() = default;
    virtual const Map* CurrentMap() const = 0;
    // The map array whose skins the selected level wears; null when there is none.
    virtual std::shared_ptr<const MapArrayData> CurrentSkinArray() const = 0;
    // Neutral factors of 1 without a map record.
    virtual Map::BMapBuff CurrentMapBuff() const = 0;

    static const ILevelContext* Current() { return current_; }
    static void SetCurrent(const ILevelContext* context) { current_ = context; }
    static void ClearCurrent(const ILevelContext* context) {
        if (current_ == context) current_ = nullptr;
    }

  private:
    static inline thread_local const ILevelContext* current_ = nullptr;
};

}  // namespace game
