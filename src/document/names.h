#pragma once
// Names of the enumerations and variant types of the document model. Each enumeration and each
// variant type specialises TypeNames with its type name (as error messages quote it) and the
// names of its values or alternatives in declaration order, which is also the order the file
// readers list them in. The file layers and the property pages take every name from here.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace cad {

template <class T>
struct TypeNames;

// Opt-in for variant types that derive from std::variant (the recursive ones): they name the
// std::variant they are built on as `Variant`.
template <class T>
struct VariantOf {
    using type = T;
};
template <class T>
requires requires { typename T::Variant; }
struct VariantOf<T> {
    using type = typename T::Variant;
};

template <class T>
constexpr std::size_t name_count() {
    return TypeNames<T>::names.size();
}

// The name of one enumeration value.
template <class E>
requires std::is_enum_v<E>
constexpr std::string_view name_of(E value) { return TypeNames<E>::names[static_cast<std::size_t>(value)]; }

// The name of the alternative a variant value holds.
template <class V>
requires(!std::is_enum_v<V>) constexpr std::string_view name_of(const V& value) {
    return TypeNames<V>::names[static_cast<const typename VariantOf<V>::type&>(value).index()];
}

// The enumeration value of a name (exact, case-sensitive), or none.
template <class E>
requires std::is_enum_v<E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
    const auto& names = TypeNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

// The position of a name among the alternatives of a variant type, or none.
template <class V>
constexpr std::optional<std::size_t> variant_index_of(std::string_view name) {
    const auto& names = TypeNames<V>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    return std::nullopt;
}

// Checks that a variant type's name table matches its alternatives one for one.
template <class V>
constexpr bool names_match_alternatives() {
    return TypeNames<V>::names.size() == std::variant_size_v<typename VariantOf<V>::type>;
}

}  // namespace cad
