#pragma once
// The faults a description can hold that no compiler sees (repeated keys or spellings, members
// left out by a rule their reading default breaks), found by description_problems; tests call
// it for every described type.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/codec_records.h"
#include "json/codec_variants.h"

namespace cad::json {

// ============================ description checks ============================

namespace detail {

// The checks that do not depend on a member's type, compiled once (description_check.cpp) rather
// than once per member of every description a test checks.
struct DescriptionProblems {
    std::string owner;
    std::vector<std::string>& problems;
    std::vector<std::string_view> keys;

    // An empty key, or one given before in the same record.
    void key(std::string_view key);
    // A member left out by a rule that its reading default breaks.
    void default_breaks_rule(std::string_view key);
    // Spellings given twice in one enumeration or variant.
    void unique_names(std::span<const std::string_view> names);
};

// One member as the checks see it: its key, and whether it is left out by a rule that its
// reading default breaks (so that it would not read back).
struct CheckedMember {
    std::string_view key;
    bool default_breaks_rule;
};

// The checks over one record's members (description_check.cpp).
void check_members(std::string owner, std::span<const CheckedMember> members, std::vector<std::string>& problems);

template <class F>
bool default_breaks_rule(const F& field) {
    if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field.omit)>, Never>) {
        // A member left out must read back as it was: its reading default must satisfy the rule
        // that leaves it out.
        using R = typename F::record_type;
        if constexpr (std::is_default_constructible_v<R>) return !field.omit(field.default_value());
    }
    return false;
}

template <class Fields>
void check_fields(const Fields& fields, std::string owner, std::vector<std::string>& problems) {
    std::apply(
        [&](const auto&... f) {
            const std::array<CheckedMember, sizeof...(f)> members{CheckedMember{f.key, default_breaks_rule(f)}...};
            check_members(std::move(owner), members, problems);
        },
        fields);
}

// The generic codec of a variant, which holds its spellings and alternatives. A codec compiled
// out of line declares only the entry points and names the generic one as `Generic`, so that a
// unit including its header does not instantiate the generic codec (and evaluate the whole
// description) unless it asks for this.
template <class T>
struct GenericCodecOf {
    using type = Codec<T>;
};
template <class T>
requires requires { typename Codec<T>::Generic; }
struct GenericCodecOf<T> {
    using type = typename Codec<T>::Generic;
};

}  // namespace detail

// Faults a description can hold that no compiler sees: repeated keys or spellings, and members
// left out by a rule that their reading default does not satisfy (they would not read back).
// Empty when the description is sound; tests call it for every described type.
template <class T>
requires Described<T> std::vector<std::string> description_problems() {
    std::vector<std::string> problems;
    constexpr auto& d = description_of<T>;
    using D = std::remove_cvref_t<decltype(d)>;
    if constexpr (D::kind == DescKind::Record) {
        detail::check_fields(d.fields, std::string(d.name), problems);
    } else if constexpr (D::kind == DescKind::Enum) {
        detail::DescriptionProblems{std::string(d.name), problems, {}}.unique_names(d.names);
    } else {
        using C = typename detail::GenericCodecOf<T>::type;
        detail::DescriptionProblems{std::string(d.name), problems, {}}.unique_names(C::spellings);
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            auto one = [&](auto k) {
                constexpr std::size_t I = decltype(k)::value;
                const auto& alt = std::get<I>(d.alts);
                using A = std::remove_cvref_t<decltype(alt)>;
                if constexpr (A::kind == AltKind::Struct) {
                    using Ops = typename C::template Ops<I>;
                    detail::check_fields(Ops::struct_fields(alt),
                                         std::string(d.name) + "::" + std::string(alt.declared), problems);
                }
            };
            (one(std::integral_constant<std::size_t, K>{}), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(d.alts)>>{});
    }
    return problems;
}

}  // namespace cad::json
