#pragma once
// The faults a description can hold that no compiler sees (repeated keys or spellings, members
// left out by a rule their reading default breaks), found by description_problems; tests call
// it for every described type.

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

template <class Fields>
void check_fields(const Fields& fields, const std::string& owner, std::vector<std::string>& problems) {
    std::vector<std::string_view> keys;
    std::apply(
        [&](const auto&... f) {
            auto one = [&](const auto& field) {
                using FT = std::remove_cvref_t<decltype(field)>;
                if (field.key.empty()) problems.push_back(owner + ": a member has an empty key");
                for (auto k : keys)
                    if (k == field.key)
                        problems.push_back(owner + ": key `" + std::string(field.key) + "` given twice");
                keys.push_back(field.key);
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(field.omit)>, Never>) {
                    // A member left out must read back as it was: its reading default must
                    // satisfy the rule that leaves it out.
                    using R = typename FT::record_type;
                    if constexpr (std::is_default_constructible_v<R>) {
                        if (!field.omit(field.default_value()))
                            problems.push_back(
                                owner + ": member `" + std::string(field.key) +
                                "` is left out when its rule holds, but its reading default breaks the rule");
                    }
                }
            };
            (one(f), ...);
        },
        fields);
}

}  // namespace detail

// Faults a description can hold that no compiler sees: repeated keys or spellings, and members
// left out by a rule that their reading default does not satisfy (they would not read back).
// Empty when the description is sound; tests call it for every described type.
template <class T>
requires Described<T> std::vector<std::string> description_problems() {
    std::vector<std::string> problems;
    constexpr auto& d = description_of<T>;
    using D = std::remove_cvref_t<decltype(d)>;
    auto unique_names = [&](std::span<const std::string_view> names) {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i] == names[j])
                    problems.push_back(std::string(d.name) + ": spelling `" + std::string(names[i]) + "` given twice");
    };
    if constexpr (D::kind == DescKind::Record) {
        detail::check_fields(d.fields, std::string(d.name), problems);
    } else if constexpr (D::kind == DescKind::Enum) {
        unique_names(d.names);
    } else {
        unique_names(Codec<T>::spellings);
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            auto one = [&](auto k) {
                constexpr std::size_t I = decltype(k)::value;
                const auto& alt = std::get<I>(d.alts);
                using A = std::remove_cvref_t<decltype(alt)>;
                if constexpr (A::kind == AltKind::Struct) {
                    using Ops = typename Codec<T>::template Ops<I>;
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
