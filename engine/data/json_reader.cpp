/*
 * Wraps a parsed JSON value in typed accessors that throw a one-line DataError when the value
 * doesn't fit. Each step down through Get or At yields a new reader that carries the file name and
 * a longer field path, so a failure deep in the tree names its exact place. Failures funnel
 * through Fail, which builds the DataError. Unknown keys and choice values also go through an
 * edit-distance search that offers the closest known name.
 */
#include "engine/data/json_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

std::string_view TypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        // Binary and discarded values land here; JSON text that parsed normally holds neither.
        default:
            return "an unsupported value";
    }
}

// Scalars are quoted in messages so the author can find them; containers only by kind.
std::string Describe(const nlohmann::json& j) {
    if (j.is_structured() || j.is_null()) return std::string(TypeName(j));
    std::string text = j.dump();
    // Long scalars are cut to 37 bytes plus the dots, 40 in all.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(TypeName(j)) + " " + text;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits (insert, delete, replace, swap of neighbours) that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Three rows stand in for the full table: prev2 is row i-2, needed just for swaps, prev is row
    // i-1, and cur is being filled.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        prev[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // A swap of neighbours costs 1 instead of two replacements: for "nmae" and "name" at i
            // = j = 3, prev2[1] is 0, so the cell becomes 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cur[j] = std::min(cur[j], prev2[j - 2] + 1);
        }
        // Rotates the rows; cur is left with stale values that the next pass overwrites in full.
        // The finished row is therefore in prev, also when a is empty and the loop never ran.
        prev2.swap(prev);
        prev.swap(cur);
    }
    return prev[m];
}

// Quoted as JSON so that whatever the text holds, the message stays one line.
std::string Quote(std::string_view s) {
    // The replace handler turns invalid UTF-8 into a replacement character; the default one would
    // throw while an error is being worded.
    return nlohmann::json(std::string(s))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Compares without regard to case but returns the known spelling, as a view into the caller's
// names. On a tie the earlier name wins, since only a strictly smaller distance replaces it.
std::optional<std::string_view> NearestName(std::string_view name,
                                            std::span<const std::string_view> known) {
    // Names longer than any field or value are not typos of one.
    if (name.empty() || name.size() > 64) return std::nullopt;
    const std::string lower = Lower(name);
    std::optional<std::string_view> best;
    std::size_t bestDistance = 0;
    for (std::string_view k : known) {
        const std::size_t d = EditDistance(lower, Lower(k));
        const std::size_t longest = std::max(name.size(), k.size());
        // The tolerance grows with length so that short names don't match everything: "hp" may
        // differ from "mp" by 1, but "hp" and "xy", at distance 2, are no match.
        const std::size_t allowed = longest <= 4 ? 1 : longest <= 8 ? 2 : 3;
        if (d > allowed) continue;
        if (!best || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

std::string JoinNames(std::span<const std::string_view> names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// With "esay" and the names easy and hard, what = "value" gives: unknown value "esay" (did you
// mean "easy"?; allowed: easy, hard).
std::string UnknownNameProblem(std::string_view what, std::string_view name,
                               std::span<const std::string_view> allowed) {
    std::string out = fmt::format("unknown {} {} (", what, Quote(name));
    if (auto near = NearestName(name, allowed)) out += fmt::format("did you mean \"{}\"?; ", *near);
    out += "allowed: " + JoinNames(allowed) + ")";
    return out;
}

// The base is initialised first, so Format reads the strings before they are moved into the
// members.
DataError::DataError(std::string file, std::string field, std::string problem)
    : std::runtime_error(Format(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

std::string DataError::Format(std::string_view file, std::string_view field,
                              std::string_view problem) {
    std::string out;
    // Empty parts are dropped with their separator, so an error on the root value reads "FILE:
    // problem".
    for (std::string_view part : {file, field}) {
        if (part.empty()) continue;
        out += part;
        out += ": ";
    }
    out += problem;
    // A key or a value quoted from the file may hold anything; the message stays one line.
    std::string clean;
    clean.reserve(out.size());
    for (char c : out) {
        if (static_cast<unsigned char>(c) < 0x20)
            clean += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            clean += c;
    }
    return clean;
}

// Keeps a pointer to the value, not a copy: the parsed document must outlive this reader and those
// derived from it.
JsonReader::JsonReader(const nlohmann::json& json, std::string file, std::string path)
    : json_(&json), file_(std::move(file)), path_(std::move(path)) {}

std::string JsonReader::MemberPath(std::string_view field) const {
    if (path_.empty()) return std::string(field);
    std::string out = path_;
    out += '.';
    out += field;
    return out;
}

// Never returns; AsInt64 and AsChoice end in a failure call with no return value after it.
void JsonReader::Fail(std::string_view problem) const {
    throw DataError(file_, path_, std::string(problem));
}

void JsonReader::Fail(std::string_view field, std::string_view problem) const {
    throw DataError(file_, MemberPath(field), std::string(problem));
}

void JsonReader::FailType(std::string_view expected) const {
    Fail(fmt::format("expected {}, got {}", expected, Describe(*json_)));
}

// An explicit null counts as absent here, and a non-object gives false instead of an error. Get
// differs on both: it returns a reader over the null and throws on a non-object.
bool JsonReader::Has(std::string_view field) const {
    if (!json_->is_object()) return false;
    auto it = json_->find(field);
    return it != json_->end() && !it->is_null();
}

JsonReader JsonReader::Get(std::string_view field) const {
    if (!json_->is_object()) FailType("an object");
    auto it = json_->find(field);
    if (it == json_->end()) Fail(field, "missing");
    return JsonReader(*it, file_, MemberPath(field));
}

JsonReader JsonReader::Object(std::string_view field) const {
    JsonReader r = Get(field);
    // Failing through the child reader puts the field's own path in the message, not the parent's.
    if (!r.IsObject()) r.FailType("an object");
    return r;
}

JsonReader JsonReader::Array(std::string_view field) const {
    JsonReader r = Get(field);
    if (!r.IsArray()) r.FailType("an array");
    return r;
}

std::size_t JsonReader::Size() const {
    if (!json_->is_array()) FailType("an array");
    return json_->size();
}

JsonReader JsonReader::At(std::size_t index) const {
    // Size throws first if this is not an array, so the indexing below is reached only for an
    // existing element.
    if (index >= Size())
        Fail(fmt::format("has {} elements, element {} is missing", json_->size(), index));
    // Extends the path so that element 2 of "waves" becomes "waves[2]", and its member "count"
    // then "waves[2].count".
    return JsonReader((*json_)[index], file_, fmt::format("{}[{}]", path_, index));
}

std::vector<JsonReader> JsonReader::Elements() const {
    std::vector<JsonReader> out;
    out.reserve(Size());
    for (std::size_t i = 0; i < json_->size(); ++i)
        out.push_back(At(i));
    return out;
}

// The library's default object type sorts its members, so keys come in sorted order, not in file
// order.
std::vector<std::string> JsonReader::Keys() const {
    if (!json_->is_object()) FailType("an object");
    std::vector<std::string> out;
    out.reserve(json_->size());
    for (auto it = json_->begin(); it != json_->end(); ++it)
        out.push_back(it.key());
    return out;
}

std::int64_t JsonReader::AsInt64(std::int64_t min, std::uint64_t max) const {
    auto outOfRange = [&](auto v) {
        Fail(fmt::format("{} is out of range [{}, {}]", v, min, max));
    };
    // Must come before the signed test: is_number_integer is also true for unsigned values, and
    // reading a large one as int64 would wrap.
    if (json_->is_number_unsigned()) {
        auto v = json_->get<std::uint64_t>();
        if (v > max) outOfRange(v);
        return static_cast<std::int64_t>(v);
    }
    if (json_->is_number_integer()) {
        auto v = json_->get<std::int64_t>();
        // The v > 0 guard keeps negatives out of the unsigned comparison, where -5 would turn into
        // a huge number and exceed max.
        if (v < min || (v > 0 && static_cast<std::uint64_t>(v) > max)) outOfRange(v);
        return v;
    }
    if (json_->is_number_float()) {
        double d = json_->get<double>();
        // Whole numbers written as floats, such as 3.0 or 1e3, are accepted; 2.5 is refused.
        if (std::trunc(d) != d) FailType("an integer");
        // 2^63 and beyond cannot be an int64; compare in double to stay defined.
        if (d < static_cast<double>(min) || d >= 9223372036854775808.0 ||
            (d > 0 && static_cast<std::uint64_t>(d) > max))
            outOfRange(d);
        return static_cast<std::int64_t>(d);
    }
    FailType("an integer");
}

double JsonReader::AsDouble() const {
    if (!json_->is_number()) FailType("a number");
    const double d = json_->get<double>();
    // JSON has no infinity, but a literal past the double range reads as one.
    if (!std::isfinite(d)) Fail(fmt::format("{} is too large", json_->dump()));
    return d;
}

// Stops at the first unknown key, naming either the closest known field or, if none is close, the
// full list.
void JsonReader::RejectUnknown(std::span<const std::string_view> known) const {
    if (!json_->is_object()) FailType("an object");
    for (auto it = json_->begin(); it != json_->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        if (auto near = NearestName(key, known))
            Fail(key, fmt::format("unknown field (did you mean \"{}\"?)", *near));
        Fail(key, "unknown field (known fields: " + JoinNames(known) + ")");
    }
}

// Returns the position in names, so the caller's order gives the result its meaning. The match is
// case-sensitive: "Easy" fails against "easy", though the message then suggests it.
std::size_t JsonReader::AsChoice(std::span<const std::string_view> names) const {
    if (!json_->is_string()) FailType("a string");
    const std::string& name = json_->get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    Fail(UnknownNameProblem("value", name, names));
}

}  // namespace engine
