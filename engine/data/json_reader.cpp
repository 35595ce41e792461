#include "engine/data/json_reader.h"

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
        default:
            return "an unsupported value";
    }
}

// Scalars are quoted in messages so the author can find them; containers only by kind.
std::string Describe(const nlohmann::json& j) {
    if (j.is_structured() || j.is_null()) return std::string(TypeName(j));
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(TypeName(j)) + " " + text;
}

}  // namespace

DataError::DataError(std::string file, std::string field, std::string problem)
    : std::runtime_error(Format(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

std::string DataError::Format(std::string_view file, std::string_view field,
                              std::string_view problem) {
    std::string out;
    for (std::string_view part : {file, field}) {
        if (part.empty()) continue;
        out += part;
        out += ": ";
    }
    out += problem;
    return out;
}

JsonReader::JsonReader(const nlohmann::json& json, std::string file, std::string path)
    : json_(&json), file_(std::move(file)), path_(std::move(path)) {}

std::string JsonReader::MemberPath(std::string_view field) const {
    if (path_.empty()) return std::string(field);
    std::string out = path_;
    out += '.';
    out += field;
    return out;
}

void JsonReader::Fail(std::string_view problem) const {
    throw DataError(file_, path_, std::string(problem));
}

void JsonReader::Fail(std::string_view field, std::string_view problem) const {
    throw DataError(file_, MemberPath(field), std::string(problem));
}

void JsonReader::FailType(std::string_view expected) const {
    Fail(fmt::format("expected {}, got {}", expected, Describe(*json_)));
}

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
    if (index >= Size())
        Fail(fmt::format("has {} elements, element {} is missing", json_->size(), index));
    return JsonReader((*json_)[index], file_, fmt::format("{}[{}]", path_, index));
}

std::vector<JsonReader> JsonReader::Elements() const {
    std::vector<JsonReader> out;
    out.reserve(Size());
    for (std::size_t i = 0; i < json_->size(); ++i)
        out.push_back(At(i));
    return out;
}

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
    if (json_->is_number_unsigned()) {
        auto v = json_->get<std::uint64_t>();
        if (v > max) outOfRange(v);
        return static_cast<std::int64_t>(v);
    }
    if (json_->is_number_integer()) {
        auto v = json_->get<std::int64_t>();
        if (v < min || (v > 0 && static_cast<std::uint64_t>(v) > max)) outOfRange(v);
        return v;
    }
    if (json_->is_number_float()) {
        double d = json_->get<double>();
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
    return json_->get<double>();
}

}  // namespace engine
