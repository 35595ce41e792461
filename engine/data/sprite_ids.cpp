#include "engine/data/sprite_ids.h"

#include <filesystem>

namespace engine {

SpriteIds SpriteIds::Of(const DataDir& dir) {
    SpriteIds out;
    auto folder = dir.ResolvePath(kSpritesDir);
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return out;
    out.listed_ = true;
    auto files = dir.ListFiles(kSpritesDir, ".svg");
    if (!files) return out;
    for (const std::string& file : *files) {
        std::string id = std::filesystem::path(file).stem().string();
        if (auto resolved = dir.ResolvePath(file); !resolved) {
            out.problems_.push_back(resolved.Error());
            out.refused_.emplace(std::move(id), resolved.Error());
            continue;
        }
        out.ids_.insert(std::move(id));
    }
    return out;
}

bool SpriteIds::Has(std::string_view id) const {
    return !listed_ || ids_.find(id) != ids_.end();
}

std::string SpriteIds::Read(const JsonReader& node) const {
    std::string id = node.As<std::string>();
    if (auto it = refused_.find(id); !id.empty() && it != refused_.end())
        node.Fail("sprite refused: " + it->second);
    // Quoted as JSON so that whatever the id holds, the message stays one line.
    if (!id.empty() && !Has(id))
        node.Fail(fmt::format(
            "unknown sprite {} (not in {}/)",
            nlohmann::json(id).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            kSpritesDir));
    return id;
}

std::string SpriteIds::Optional(const JsonReader& r, std::string_view field) const {
    return r.Has(field) ? Read(r.Get(field)) : std::string();
}

}  // namespace engine
