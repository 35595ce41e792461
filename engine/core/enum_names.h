// A constant table of enum names: the value to its name and back, for the names that authored
// data, saved keys and logs use. Built at compile time; a table that repeats a value or a name,
// or holds an empty name, does not compile when declared constexpr.
//
//   constexpr auto kTierNames = engine::SequentialEnumNames<WeaponTier>({"Normal", "Mid", "Rare"});
//   constexpr auto kSoundNames = engine::MakeEnumNames<SoundType>({
//       {SoundType::TroopSpawn, "TroopSpawn"}, {SoundType::Upgrade, "Upgrade"}});
//   kTierNames.Name(WeaponTier::Mid)        -> "Mid"
//   kTierNames.Name(WeaponTier(7))          -> "Unknown" (or the fallback given)
//   kTierNames.Parse("Rare")                -> WeaponTier::Rare; std::nullopt for other text
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <typename E>
struct EnumName {
    E value;
    std::string_view name;
};

template <typename E, std::size_t N>
class EnumNames {
    static_assert(std::is_enum_v<E>, "EnumNames maps the values of an enum");
    static_assert(N > 0, "an empty name table");

  public:
    using Underlying = std::underlying_type_t<E>;

    constexpr explicit EnumNames(const EnumName<E> (&entries)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            entries_[i] = entries[i];
            if (entries[i].name.empty()) Invalid("an enum name is empty");
            for (std::size_t j = 0; j < i; ++j) {
                if (entries[j].value == entries[i].value) Invalid("an enum value is named twice");
                if (entries[j].name == entries[i].name) Invalid("an enum name is used twice");
            }
            if (static_cast<Underlying>(entries[i].value) != static_cast<Underlying>(i))
                sequential_ = false;
        }
    }

    static constexpr std::size_t size() { return N; }
    constexpr const EnumName<E>& operator[](std::size_t i) const { return entries_[i]; }
    constexpr const EnumName<E>* begin() const { return entries_; }
    constexpr const EnumName<E>* end() const { return entries_ + N; }

    constexpr bool Contains(E value) const { return Find(value) != nullptr; }

    // The value's name; `fallback` for a value the table does not name.
    constexpr std::string_view Name(E value, std::string_view fallback = "Unknown") const {
        const EnumName<E>* e = Find(value);
        return e ? e->name : fallback;
    }

    // The value with exactly this name (case and spaces count).
    constexpr std::optional<E> Parse(std::string_view name) const {
        for (const EnumName<E>& e : entries_)
            if (e.name == name) return e.value;
        return std::nullopt;
    }

    // For bit-flag enums: the names of the named non-zero values whose bits are all set in
    // `flags`, in table order, joined by `separator`; "" when none is.
    std::string JoinFlags(E flags, std::string_view separator = ", ") const {
        const auto bits = static_cast<Underlying>(flags);
        std::string out;
        for (const EnumName<E>& e : entries_) {
            const auto v = static_cast<Underlying>(e.value);
            if (v == 0 || (bits & v) != v) continue;
            if (!out.empty()) out += separator;
            out += e.name;
        }
        return out;
    }

  private:
    constexpr const EnumName<E>* Find(E value) const {
        const auto v = static_cast<Underlying>(value);
        if (sequential_) {
            // Values 0..N-1 in order: the value is the index.
            if constexpr (std::is_signed_v<Underlying>)
                if (v < 0) return nullptr;
            return static_cast<std::size_t>(v) < N ? &entries_[static_cast<std::size_t>(v)]
                                                   : nullptr;
        }
        for (const EnumName<E>& e : entries_)
            if (e.value == value) return &e;
        return nullptr;
    }

    // Not constexpr: reaching it while building a constexpr table is a compile error.
    static void Invalid(const char* /*why*/) {}

    EnumName<E> entries_[N]{};
    bool sequential_ = true;
};

// A table from {value, name} pairs; N is the number of pairs.
template <typename E, std::size_t N>
constexpr EnumNames<E, N> MakeEnumNames(const EnumName<E> (&entries)[N]) {
    return EnumNames<E, N>(entries);
}

// A table for an enum whose values are 0, 1, 2, ... in the order of the names.
template <typename E, std::size_t N>
constexpr EnumNames<E, N> SequentialEnumNames(const std::string_view (&names)[N]) {
    EnumName<E> entries[N]{};
    for (std::size_t i = 0; i < N; ++i)
        entries[i] = {static_cast<E>(i), names[i]};
    return EnumNames<E, N>(entries);
}

}  // namespace engine
