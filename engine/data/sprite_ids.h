// The sprite ids a data directory offers (the stems of its sprites/*.svg), listed once so that
// loaders can refuse an id that names no picture, with the file and field that name it. A
// sprite file that leads out of the data directory (a symbolic link pointing elsewhere) is
// refused like a JSON file would be: it is no sprite, and Problems() names it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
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
    // Inside a Scope on the same directory the folder is listed once. Copies share the list.
    static SpriteIds Of(const DataDir& dir);

    // While one lives, Of(dir) answers with the list made the first time: for a load that asks
    // from many loaders while the files stay as they are.
    class Scope {
      public:
        explicit Scope(const DataDir& dir);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        friend class SpriteIds;
        const DataDir* dir_;
        Scope* previous_;
        std::unique_ptr<SpriteIds> ids_;
    };

    bool Listed() const { return listed_; }
    // One "sprites/<id>.svg: problem" line per refused sprite file, sorted.
    const std::vector<std::string>& Problems() const;
    // True for any id when there is no list.
    bool Has(std::string_view id) const;

    // The sprite id at `node`, a string: "" means no sprite; any other id must be listed, else
    // the node fails with `unknown sprite "id" (not in sprites/)`.
    std::string Read(const JsonReader& node) const;
    // The same for an optional member; missing or null is no sprite.
    std::string Optional(const JsonReader& r, std::string_view field) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Lists {
        std::unordered_set<std::string, Hash, std::equal_to<>> ids;
        std::map<std::string, std::string, std::less<>> refused;  // id -> why
        std::vector<std::string> problems;
    };
    static SpriteIds List(const DataDir& dir);

    bool listed_ = false;
    std::shared_ptr<const Lists> lists_;
};

}  // namespace engine
