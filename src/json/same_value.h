#pragma once
// Whether a stored value is still the one a result was computed from. The records' own
// operator== follows IEEE-754, under which a NaN equals nothing: a result kept beside a copy of
// data holding a NaN would never be valid again, and whoever asks again would ask forever. Here
// a NaN matches a NaN; otherwise numbers compare as IEEE-754 does (-0 equals +0), identifiers by
// their bytes, texts bytewise, and records member by member over their descriptions (every
// described member; run-time members a description leaves out do not take part).
//
// Generic code over the descriptions of json/describe.h. Pure, allocates nothing; runs on the
// caller's thread.

#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "json/codec.h"
#include "json/value_equal.h"

namespace cad::json {

template <class T>
struct SameValue {
    static_assert(sizeof(T) == 0, "no value comparison for this type: describe it beside its declaration");
};

template <class T>
bool same_value(const T& a, const T& b) {
    return SameValue<T>::eq(a, b);
}

// ---- leaves ----

template <class T>
requires(std::is_floating_point_v<T>) struct SameValue<T> {
    static bool eq(T a, T b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

// Values that hold no number of their own: compared as they are.
template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
         std::is_same_v<T, std::filesystem::path>) struct SameValue<T> {
    static bool eq(const T& a, const T& b) { return a == b; }
};

template <class IdTag>
struct SameValue<Id<IdTag>> {
    static bool eq(const Id<IdTag>& a, const Id<IdTag>& b) { return a == b; }
};

template <>
struct SameValue<JsonValue> {
    static bool eq(const JsonValue& a, const JsonValue& b) { return values_equal(a, b); }
};

// The types that show themselves as a text (the shared embedded STEP text).
template <class T>
requires(!std::is_same_v<T, std::string> && !std::is_same_v<T, JsonValue> && !std::is_enum_v<T> &&
         std::is_convertible_v<const T&, std::string_view> &&
         std::is_constructible_v<T, std::string>) struct SameValue<T> {
    static bool eq(const T& a, const T& b) { return std::string_view(a) == std::string_view(b); }
};

// ---- containers ----

namespace detail {

template <class Range>
bool same_elements(const Range& a, const Range& b) {
    if (std::size(a) != std::size(b)) return false;
    auto j = std::begin(b);
    for (const auto& e : a) {
        if (!SameValue<std::remove_cvref_t<decltype(e)>>::eq(e, *j)) return false;
        ++j;
    }
    return true;
}

}  // namespace detail

template <class T>
struct SameValue<std::optional<T>> {
    static bool eq(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || SameValue<T>::eq(*a, *b);
    }
};

template <class B>
requires BoxLike<B>
struct SameValue<B> {
    static bool eq(const B& a, const B& b) { return same_value(*a, *b); }
};

template <class T, std::size_t N>
struct SameValue<std::array<T, N>> {
    static bool eq(const std::array<T, N>& a, const std::array<T, N>& b) { return detail::same_elements(a, b); }
};

template <class T>
struct SameValue<std::vector<T>> {
    static bool eq(const std::vector<T>& a, const std::vector<T>& b) { return detail::same_elements(a, b); }
};

template <class T, class Cmp>
struct SameValue<std::set<T, Cmp>> {
    static bool eq(const std::set<T, Cmp>& a, const std::set<T, Cmp>& b) { return detail::same_elements(a, b); }
};

template <class A, class B>
struct SameValue<std::pair<A, B>> {
    static bool eq(const std::pair<A, B>& a, const std::pair<A, B>& b) {
        return SameValue<A>::eq(a.first, b.first) && SameValue<B>::eq(a.second, b.second);
    }
};

// Sizes first; then both maps in key order in lockstep, stopping at the first difference.
template <class K, class V, class Cmp>
struct SameValue<std::map<K, V, Cmp>> {
    static bool eq(const std::map<K, V, Cmp>& a, const std::map<K, V, Cmp>& b) {
        if (a.size() != b.size()) return false;
        auto j = b.begin();
        for (const auto& [k, v] : a) {
            if (!SameValue<K>::eq(k, j->first) || !SameValue<V>::eq(v, j->second)) return false;
            ++j;
        }
        return true;
    }
};

// ---- described types ----

namespace detail {

template <class R, class Fields>
bool same_fields(const R& a, const R& b, const Fields& fields) {
    return std::apply(
        [&](const auto&... f) {
            return (
                SameValue<typename std::remove_cvref_t<decltype(f)>::member_type>::eq(a.*(f.member), b.*(f.member)) &&
                ...);
        },
        fields);
}

}  // namespace detail

template <class R>
requires DescribedRecord<R>
struct SameValue<R> {
    static bool eq(const R& a, const R& b) { return detail::same_fields(a, b, description_of<R>.fields); }
};

// The same alternative, then its payload.
template <class V>
requires DescribedVariant<V>
struct SameValue<V> {
    template <std::size_t K>
    static bool alternative(const V& a, const V& b) {
        const auto& alt = std::get<K>(description_of<V>.alts);
        using A = std::remove_cvref_t<decltype(alt)>;
        using Ops = detail::AltOps<V, K, A>;
        const auto& x = std::get<K>(a);
        const auto& y = std::get<K>(b);
        if constexpr (A::kind == AltKind::Unit) {
            return true;
        } else if constexpr (A::kind == AltKind::Newtype) {
            using NA = detail::NewtypeAccess<typename Ops::T, std::remove_cvref_t<decltype(alt.access)>>;
            return same_value(NA::get(x, alt.access), NA::get(y, alt.access));
        } else {
            return detail::same_fields(x, y, Ops::struct_fields(alt));
        }
    }

    template <std::size_t... K>
    static bool dispatch(const V& a, const V& b, std::index_sequence<K...>) {
        bool same = false;
        ((a.index() == K ? (same = alternative<K>(a, b), true) : false) || ...);
        return same;
    }

    static bool eq(const V& a, const V& b) {
        if (a.index() != b.index()) return false;
        return dispatch(a, b, std::make_index_sequence<std::variant_size_v<variant_base_t<V>>>{});
    }
};

}  // namespace cad::json
