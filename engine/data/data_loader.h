// Read-only access to the authored data directory. Every path is relative to its root; a path
// that would leave the root (absolute, "..", or a symlink pointing outside) is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/json_reader.h"

namespace engine {

// Far beyond anything authored; larger or deeper files are refused before parsing.
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;
inline constexpr int kMaxDataNesting = 64;

class DataDir {
  public:
    explicit DataDir(const std::filesystem::path& root);

    const std::filesystem::path& Root() const { return root_; }

    // The canonical absolute path of a file or directory inside the root (it need not exist).
    // Errors read "RELATIVE: problem".
    DataResult<std::filesystem::path> ResolvePath(std::string_view relative) const;

    // JSON resources may be named without their extension ("LevelData/Map" finds
    // "LevelData/Map.json"), as the game addresses them; Exists and LoadJson both accept that.
    bool Exists(std::string_view relative) const;
    DataResult<std::string> ReadFile(std::string_view relative) const;
    // Parse errors read "levels/a.json: line 3: parse error at column 7: <detail>".
    // Files above kMaxDataFileBytes or nested deeper than kMaxDataNesting are refused.
    DataResult<nlohmann::json> LoadJson(std::string_view relative) const;

    // Regular files directly inside the directory whose extension matches (".json" or "json";
    // empty for all), as sorted paths relative to the root that can be passed back to LoadJson.
    DataResult<std::vector<std::string>> ListFiles(std::string_view relativeDir,
                                                   std::string_view extension) const;

    // Loads a JSON file and hands a JsonReader over it to parse; any DataError or JSON
    // exception it throws becomes the result's one-line error.
    template <class Parse>
    auto Load(std::string_view relative, Parse&& parse) const
        -> DataResult<std::invoke_result_t<Parse, const JsonReader&>>;

  private:
    // How far the plain join of the root and a relative path can stand for its resolution:
    // every part exists and none is a link, the parts that exist are no links, or a link (or
    // an unreadable part) is on the way and the path must be resolved.
    enum class Fate : uint8_t { Exists, Partly, Resolve };
    // `type` gets the last part's type when every part was looked at (Exists).
    Fate LexicalFate(const std::filesystem::path& joined, std::filesystem::file_type* type) const;
    // ResolvePath, with the type of what the path names when the walk saw it (none otherwise).
    DataResult<std::filesystem::path> Resolve(std::string_view relative,
                                              std::filesystem::file_type* type) const;
    static std::filesystem::file_type TypeAt(const std::filesystem::path& path,
                                             std::filesystem::file_type walked);
    static bool Exists(std::filesystem::file_type type);
    // The file LoadJson would read: the path itself, or with ".json" added.
    std::string JsonFileName(std::string_view relative) const;

    std::filesystem::path root_;
    bool lexical_ = false;
};

template <class Parse>
auto DataDir::Load(std::string_view relative, Parse&& parse) const
    -> DataResult<std::invoke_result_t<Parse, const JsonReader&>> {
    using Result = DataResult<std::invoke_result_t<Parse, const JsonReader&>>;
    std::string file = JsonFileName(relative);
    auto json = LoadJson(file);
    if (!json) return Result::Fail(json.Error());
    try {
        return Result(parse(JsonReader(*json, file)));
    } catch (const DataError& e) {
        return Result::Fail(e.what());
    } catch (const nlohmann::json::exception& e) {
        return Result::Fail(DataError::Format(file, {}, e.what()));
    }
}

}  // namespace engine
