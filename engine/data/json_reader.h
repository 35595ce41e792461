// Validated reading of authored JSON: every problem becomes one DataError whose message names
// the file, the field path and what is wrong ("levels/a.json: waves[2].count: must be positive").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// Thrown by JsonReader; loaders catch it at their boundary and report what() as one line.
class DataError : public std::runtime_error {
  public:
    DataError(std::string file, std::string field, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& Field() const { return field_; }
    const std::string& Problem() const { return problem_; }

    // "FILE: FIELD: problem", leaving out whichever of file and field is empty.
    static std::string Format(std::string_view file, std::string_view field,
                              std::string_view problem);

  private:
    std::string file_;
    std::string field_;
    std::string problem_;
};

// The name of `known` closest to `name` when it is close enough to be a likely typo (a
// different case, a letter missing, doubled, swapped or wrong); nullopt otherwise.
std::optional<std::string_view> NearestName(std::string_view name,
                                            std::span<const std::string_view> known);
// "A, B, C" in the given order.
std::string JoinNames(std::span<const std::string_view> names);
// The problem text of a name that is not one of `allowed`:
//   unknown <what> "Archr" (did you mean "Archer"?; allowed: Sworder, Archer)
std::string UnknownNameProblem(std::string_view what, std::string_view name,
                               std::span<const std::string_view> allowed);

// A number as a message shows it: whole values without exponent or decimals (1000000, not
// 1e+06), others in their shortest form.
template <class T>
std::string FormatNumber(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        // Bounded first: converting a value past the integer range is undefined.
        if (v < T(1e15) && v > T(-1e15) && v == static_cast<T>(static_cast<long long>(v)))
            return fmt::format("{}", static_cast<long long>(v));
    }
    return fmt::format("{}", v);
}

// A loaded value or the one-line reason it could not be loaded.
template <class T>
class DataResult {
  public:
    DataResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    static DataResult Fail(std::string error) { return DataResult(std::move(error), 0); }

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return error_; }

    T& Value() { return *value_; }
    const T& Value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

  private:
    DataResult(std::string error, int) : error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

// A view of one JSON node together with the file it came from and its path in that file.
// The JSON must outlive the reader and every reader derived from it.
//
// Supported value types: bool, integers (a whole float such as 3.0 is accepted; the value
// must fit the type), float and double, std::string, nlohmann::json, std::vector<T> of any
// supported T, and glm::vec2/vec3/vec4 written as arrays of numbers.
class JsonReader {
  public:
    JsonReader(const nlohmann::json& json, std::string file, std::string path = {});

    const nlohmann::json& Json() const { return *json_; }
    const std::string& File() const { return file_; }
    const std::string& Path() const { return path_; }  // "" at the root, else e.g. "levels[2]"

    bool IsObject() const { return json_->is_object(); }
    bool IsArray() const { return json_->is_array(); }
    // True when this object has the member and it is not null.
    bool Has(std::string_view field) const;

    // Required member of any type, as a reader.
    JsonReader Get(std::string_view field) const;
    // Required member that must be an object / an array.
    JsonReader Object(std::string_view field) const;
    JsonReader Array(std::string_view field) const;

    // Elements of an array node.
    std::size_t Size() const;
    JsonReader At(std::size_t index) const;
    std::vector<JsonReader> Elements() const;
    // Member names of an object node, sorted (nlohmann::json keeps objects sorted).
    std::vector<std::string> Keys() const;

    // This node as T.
    template <class T>
    T As() const;

    template <class T>
    T Require(std::string_view field) const {
        return Get(field).As<T>();
    }
    // Missing or null gives the fallback; present with the wrong type is still an error.
    template <class T>
    T Optional(std::string_view field, T fallback) const {
        return Has(field) ? Require<T>(field) : std::move(fallback);
    }
    // Every member of this object must be one of `known`; else the first other one fails with
    // "unknown field" and the nearest known field ("did you mean ...?") or the list of them.
    void RejectUnknown(std::span<const std::string_view> known) const;
    void RejectUnknown(std::initializer_list<std::string_view> known) const {
        RejectUnknown(std::span<const std::string_view>(known.begin(), known.size()));
    }

    // This node as one of `names`, by index; any other string fails with
    // `unknown value "X" (allowed: ...)`.
    std::size_t AsChoice(std::span<const std::string_view> names) const;
    std::size_t RequireChoice(std::string_view field,
                              std::span<const std::string_view> names) const {
        return Get(field).AsChoice(names);
    }

    // Inclusive range.
    template <class T>
    T RequireRange(std::string_view field, T min, T max) const {
        return CheckRange(field, Require<T>(field), min, max);
    }
    template <class T>
    T OptionalRange(std::string_view field, T fallback, T min, T max) const {
        return Has(field) ? RequireRange<T>(field, min, max) : fallback;
    }
    // Above `min` (exclusive) and at most `max`: factors, radii, intervals that 0 would break.
    template <class T>
    T RequireAbove(std::string_view field, T min, T max) const {
        T v = Require<T>(field);
        if (!(v > min && v <= max))
            Fail(field, fmt::format("must be above {} and at most {}, got {}", FormatNumber(min),
                                    FormatNumber(max), FormatNumber(v)));
        return v;
    }
    template <class T>
    T OptionalAbove(std::string_view field, T fallback, T min, T max) const {
        return Has(field) ? RequireAbove<T>(field, min, max) : fallback;
    }
    template <class T>
    T RequirePositive(std::string_view field) const {
        T v = Require<T>(field);
        if (!(v > T{})) Fail(field, fmt::format("must be positive, got {}", FormatNumber(v)));
        return v;
    }
    template <class T>
    T RequireNonNegative(std::string_view field) const {
        T v = Require<T>(field);
        if (v < T{}) Fail(field, fmt::format("must not be negative, got {}", FormatNumber(v)));
        return v;
    }

    // Throw a DataError at this node or at one of its members.
    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

    std::string MemberPath(std::string_view field) const;

  private:
    template <class T>
    T CheckRange(std::string_view field, T v, T min, T max) const {
        if (v < min || v > max)
            Fail(field, fmt::format("{} is out of range [{}, {}]", FormatNumber(v),
                                    FormatNumber(min), FormatNumber(max)));
        return v;
    }

    [[noreturn]] void FailType(std::string_view expected) const;
    std::int64_t AsInt64(std::int64_t min, std::uint64_t max) const;
    double AsDouble() const;

    template <class T>
    struct IsVector : std::false_type {};
    template <class U, class A>
    struct IsVector<std::vector<U, A>> : std::true_type {};
    template <class T>
    struct IsGlmVec : std::false_type {};
    template <glm::length_t L, class U, glm::qualifier Q>
    struct IsGlmVec<glm::vec<L, U, Q>> : std::true_type {};

    const nlohmann::json* json_;
    std::string file_;
    std::string path_;
};

template <class T>
T JsonReader::As() const {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return *json_;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json_->is_boolean()) FailType("true or false");
        return json_->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(AsInt64(static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                      static_cast<std::uint64_t>(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = AsDouble();  // always finite
        if (std::is_same_v<T, float> &&
            (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()))
            Fail(fmt::format("{} is too large", d));
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json_->is_string()) FailType("a string");
        return json_->get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!json_->is_array()) FailType("an array");
        T out;
        out.reserve(json_->size());
        for (std::size_t i = 0; i < json_->size(); ++i)
            out.push_back(At(i).template As<typename T::value_type>());
        return out;
    } else if constexpr (IsGlmVec<T>::value) {
        constexpr auto n = static_cast<std::size_t>(T::length());
        if (!json_->is_array() || json_->size() != n)
            FailType(fmt::format("an array of {} numbers", n));
        T out;
        for (std::size_t i = 0; i < n; ++i)
            out[static_cast<glm::length_t>(i)] = At(i).template As<typename T::value_type>();
        return out;
    } else {
        static_assert(sizeof(T) == 0, "JsonReader cannot read this type");
    }
}

}  // namespace engine
