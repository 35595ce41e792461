// The sprite ids a data directory offers (the stems of its sprites/*.svg), listed once so that
// loaders can refuse an id that names no picture, with the file and field that name it. A
// sprite file that leads out of the data directory (a symbolic link pointing elsewhere) is
// refused like a JSON file would be: it is no sprite, and Problems() names it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"

namespace engine {

inline constexpr const char* kSpritesDir = "sprites";

class SpriteIds {
  public:
    // No list: every id is accepted.
    SpriteIds() = default;

    // Lists sprites/ of `dir`. A directory without that folder (records without pictures, as
    // small test sets are) gives no list; one that cannot be listed gives an empty list.
    static SpriteIds Of(const DataDir& dir);

    bool Listed() const { return listed_; }
    // One "sprites/<id>.svg: problem" line per refused sprite file, sorted.
    const std::vector<std::string>& Problems() const { return problems_; }
    // True for any id when there is no list.
    bool Has(std::string_view id) const;

    // The sprite id at `node`, a string: "" means no sprite; any other id must be listed, else
    // the node fails with `unknown sprite "id" (not in sprites/)`.
    std::string Read(const JsonReader& node) const;
    // The same for an optional member; missing or null is no sprite.
    std::string Optional(const JsonReader& r, std::string_view field) const;

  private:
    bool listed_ = false;
    std::set<std::string, std::less<>> ids_;
    std::map<std::string, std::string, std::less<>> refused_;  // id -> why
    std::vector<std::string> problems_;
};

}  // namespace engine
