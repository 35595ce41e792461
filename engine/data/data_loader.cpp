#include "engine/data/data_loader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/data/json_bounds.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Problem(std::string_view relative, std::string_view problem) {
    return DataError::Format(relative, {}, problem);
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // trailing separator of the root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// nlohmann words parse errors as "[json.exception.parse_error.101] parse error at line 3,
// column 7: <detail>"; reshape that into our "FILE: line N: parse error: <detail>".
std::string ParseErrorMessage(std::string_view file, const nlohmann::json::parse_error& e,
                              std::string_view text) {
    std::string what = e.what();
    std::size_t line = 0, column = 0;
    std::string detail = what;
    auto at = what.find("at line ");
    if (at != std::string::npos &&
        std::sscanf(what.c_str() + at, "at line %zu, column %zu", &line, &column) == 2) {
        auto colon = what.find(": ", at);
        if (colon != std::string::npos) detail = what.substr(colon + 2);
    } else {
        std::size_t end = std::min<std::size_t>(e.byte, text.size());
        line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    }
    // The detail quotes the text last read; whatever it holds, the message stays one line.
    std::string clean;
    for (char c : detail) {
        if (static_cast<unsigned char>(c) < 0x20)
            clean += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            clean += c;
    }
    if (column > 0)
        return fmt::format("{}: line {}: parse error at column {}: {}", file, line, column, clean);
    return fmt::format("{}: line {}: parse error: {}", file, line, clean);
}

}  // namespace

DataDir::DataDir(const fs::path& root) {
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    if (ec) absolute = root;
    root_ = fs::weakly_canonical(absolute, ec);
    if (ec) root_ = absolute.lexically_normal();
    if (root_.has_relative_path() && root_.filename().empty()) root_ = root_.parent_path();
    // Only a root that resolved, and is there, can have names joined to it as they stand.
    lexical_ = !ec && fs::is_directory(fs::symlink_status(root_, ec));
}

DataResult<fs::path> DataDir::ResolvePath(std::string_view relative) const {
    return Resolve(relative, nullptr);
}

DataResult<fs::path> DataDir::Resolve(std::string_view relative, fs::file_type* type) const {
    using Result = DataResult<fs::path>;
    if (type) *type = fs::file_type::none;
    if (relative.find('\0') != std::string_view::npos)
        return Result::Fail(Problem(relative, "path contains a NUL byte"));
    fs::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_directory())
        return Result::Fail(Problem(relative, "absolute paths are not allowed for data files"));
    for (const auto& part : rel)
        if (part == "..")
            return Result::Fail(Problem(relative, "'..' is not allowed in data paths"));
    // The root is canonical and ".." is refused, so the joined path is the canonical one unless
    // a part of it is a symbolic link: one lstat per part shows that, where resolving costs a
    // readlink and a stat per part.
    fs::path joined = (root_ / rel).lexically_normal();
    switch (LexicalFate(joined, type)) {
        case Fate::Exists:
            // As canonical() writes it: no trailing separator.
            if (joined.has_relative_path() && joined.filename().empty())
                joined = joined.parent_path();
            return joined;
        case Fate::Partly:
            if (type) *type = fs::file_type::not_found;
            return joined;
        case Fate::Resolve:
            break;
    }
    std::error_code ec;
    // Resolves every symlink along the existing part of the path.
    fs::path resolved = fs::weakly_canonical(root_ / rel, ec);
    if (ec) return Result::Fail(Problem(relative, "cannot resolve path: " + ec.message()));
    if (!IsWithin(resolved, root_))
        return Result::Fail(Problem(relative, "path leads outside the data directory"));
    // A broken link is left unresolved above, so where it points was never checked.
    if (fs::is_symlink(fs::symlink_status(resolved, ec)))
        return Result::Fail(Problem(relative, "broken symbolic link"));
    return resolved;
}

DataDir::Fate DataDir::LexicalFate(const fs::path& joined, fs::file_type* type) const {
    // Walks the parts below the root. Once one is missing nothing further can exist, links
    // included; a link, or a part that cannot be looked at, needs the full resolution.
    if (!lexical_) return Fate::Resolve;
    fs::path at = root_;
    auto part = joined.begin();
    for (auto r = root_.begin(); r != root_.end(); ++r, ++part)
        if (part == joined.end() || *part != *r) return Fate::Resolve;
    fs::file_type last = fs::file_type::directory;  // the root's
    for (; part != joined.end(); ++part) {
        if (part->empty()) {  // trailing separator: names a directory
            if (last != fs::file_type::directory) return Fate::Partly;
            if (type) *type = last;
            return Fate::Exists;
        }
        at /= *part;
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(at, ec);
        if (st.type() == fs::file_type::not_found) return Fate::Partly;
        if (ec || st.type() == fs::file_type::none || st.type() == fs::file_type::unknown ||
            st.type() == fs::file_type::symlink)
            return Fate::Resolve;
        last = st.type();
    }
    if (type) *type = last;
    return Fate::Exists;
}

// What the file at a resolved path is: known from the walk when every part was looked at,
// else asked.
fs::file_type DataDir::TypeAt(const fs::path& path, fs::file_type walked) {
    if (walked != fs::file_type::none) return walked;
    std::error_code ec;
    return fs::status(path, ec).type();
}

std::string DataDir::JsonFileName(std::string_view relative) const {
    std::string name(relative);
    if (fs::path(name).has_extension()) return name;
    fs::file_type type;
    auto exact = Resolve(name, &type);
    if (!exact || Exists(TypeAt(*exact, type))) return name;  // refusals report the path as given
    return name + ".json";
}

bool DataDir::Exists(fs::file_type type) {
    return type != fs::file_type::none && type != fs::file_type::not_found;
}

bool DataDir::Exists(std::string_view relative) const {
    fs::file_type type;
    auto path = Resolve(JsonFileName(relative), &type);
    return path && Exists(TypeAt(*path, type));
}

DataResult<std::string> DataDir::ReadFile(std::string_view relative) const {
    using Result = DataResult<std::string>;
    fs::file_type walked;
    auto path = Resolve(relative, &walked);
    if (!path) return Result::Fail(path.Error());
    const fs::file_type type = TypeAt(*path, walked);
    if (!Exists(type)) return Result::Fail(Problem(relative, "file not found"));
    if (type != fs::file_type::regular) return Result::Fail(Problem(relative, "not a file"));
    std::ifstream in(*path, std::ios::binary | std::ios::ate);
    if (!in) return Result::Fail(Problem(relative, "cannot read file"));
    const std::streamoff size = in.tellg();
    if (size < 0) return Result::Fail(Problem(relative, "cannot read file"));
    if (static_cast<std::uintmax_t>(size) > kMaxDataFileBytes)
        return Result::Fail(
            Problem(relative, "larger than " + std::to_string(kMaxDataFileBytes) + " bytes"));
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
        return Result::Fail(Problem(relative, "cannot read file"));
    return text;
}

DataResult<nlohmann::json> DataDir::LoadJson(std::string_view relative) const {
    using Result = DataResult<nlohmann::json>;
    std::string file = JsonFileName(relative);
    auto text = ReadFile(file);
    if (!text) return Result::Fail(text.Error());
    if (auto at = FindNestingBeyond(*text, kMaxDataNesting))
        return Result::Fail(Problem(file, "nesting deeper than " + std::to_string(kMaxDataNesting) +
                                              " levels at byte " + std::to_string(*at + 1)));
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        return Result::Fail(ParseErrorMessage(file, e, *text));
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'": the library's
        // tag means nothing to an author.
        std::string what = e.what();
        if (auto tag = what.find("] ");
            what.starts_with("[json.exception.") && tag != std::string::npos)
            what.erase(0, tag + 2);
        return Result::Fail(Problem(file, "parse error: " + what));
    }
}

DataResult<std::vector<std::string>> DataDir::ListFiles(std::string_view relativeDir,
                                                        std::string_view extension) const {
    using Result = DataResult<std::vector<std::string>>;
    auto dir = ResolvePath(relativeDir);
    if (!dir) return Result::Fail(dir.Error());
    std::error_code ec;
    if (!fs::is_directory(*dir, ec)) return Result::Fail(Problem(relativeDir, "no such directory"));

    std::string ext(extension);
    if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
    std::string prefix(relativeDir);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    if (!prefix.empty()) prefix += '/';

    std::vector<std::string> out;
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (!ext.empty() && it->path().extension() != ext) continue;
        out.push_back(prefix + it->path().filename().string());
    }
    if (ec) return Result::Fail(Problem(relativeDir, "cannot list directory: " + ec.message()));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
