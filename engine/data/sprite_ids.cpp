/*
 * Lists the .svg files in a data directory's sprites folder and checks authored ids against their
 * stems. A lookup first walks this thread's chain of live scopes for one made on the same DataDir
 * object and keeps the list there; with no match, each call lists the folder anew. Reading then
 * turns a JSON string into an id or fails at its node. Scopes must end in reverse order of
 * creation, since each destructor puts back the scope that was current before it.
 */
#include "engine/data/sprite_ids.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace engine {

namespace {
thread_local SpriteIds::Scope* gScope = nullptr;
}  // namespace

SpriteIds::Scope::Scope(const DataDir& dir) : dir_(&dir), previous_(gScope) {
    gScope = this;
}

SpriteIds::Scope::~Scope() {
    gScope = previous_;
}

SpriteIds SpriteIds::Of(const DataDir& dir) {
    for (Scope* s = gScope; s; s = s->previous_) {
        // Scopes match by address, so an outer scope on this directory is still found behind an
        // inner one on another.
        if (s->dir_ != &dir) continue;
        if (!s->ids_) s->ids_ = std::make_unique<SpriteIds>(List(dir));
        return *s->ids_;
    }
    return List(dir);
}

const std::vector<std::string>& SpriteIds::Problems() const {
    static const std::vector<std::string> kNone;
    return lists_ ? lists_->problems : kNone;
}

SpriteIds SpriteIds::List(const DataDir& dir) {
    namespace fs = std::filesystem;
    SpriteIds out;
    auto lists = std::make_shared<Lists>();
    out.lists_ = lists;
    auto folder = dir.ResolvePath(kSpritesDir);
    std::error_code ec;
    // Returning before listed_ is set makes Has() accept every id.
    if (!folder || !fs::is_directory(*folder, ec)) return out;
    out.listed_ = true;
    // The folder is inside the root, so a plain file listed in it is too: only links need
    // resolving, and the listing already tells them apart without a call per file.
    std::vector<std::pair<std::string, bool>> files;  // name, is a link
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const bool link = it->is_symlink(typeEc);
        if (typeEc) continue;
        if (!it->is_regular_file(typeEc) || typeEc) continue;  // follows a link
        if (it->path().extension() != ".svg") continue;
        files.emplace_back(it->path().filename().string(), link);
    }
    // A listing that breaks off returns with listed_ set and no ids, so every non-empty id is
    // refused rather than some at random.
    if (ec) return out;
    // Directory order is unspecified; sorting keeps the problem lines in a stable order.
    std::sort(files.begin(), files.end());
    for (auto& [name, link] : files) {
        std::string id = fs::path(name).stem().string();
        if (link) {
            if (auto resolved = dir.ResolvePath(std::string(kSpritesDir) + "/" + name); !resolved) {
                lists->problems.push_back(resolved.Error());
                lists->refused.emplace(std::move(id), resolved.Error());
                continue;
            }
        }
        lists->ids.insert(std::move(id));
    }
    return out;
}

bool SpriteIds::Has(std::string_view id) const {
    return !listed_ || lists_->ids.find(id) != lists_->ids.end();
}

std::string SpriteIds::Read(const JsonReader& node) const {
    std::string id = node.As<std::string>();
    // Refused ids are also missing from ids, so this test must come first or the reason would be
    // lost.
    if (!id.empty() && lists_)
        if (auto it = lists_->refused.find(id); it != lists_->refused.end())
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
