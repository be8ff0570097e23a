#pragma once
// The walk behind same_page_content, over the page's description, so a member added to the page
// takes part without a change here. The members are compared in two units
// (drawing_mode_state_compare*.cpp), each a share of the records of a page; only they include
// this header.

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "drawing/drawing_ir_json.h"
#include "json/same_value.h"

namespace cad::ui::detail {

// The described members before this index are compared in drawing_mode_state_compare.cpp, the
// others in drawing_mode_state_compare_rest.cpp.
inline constexpr std::size_t kPageMembersSplit = 8;

// The described members [Begin, End) of two pages equal as same_value compares them; the name
// does not take part.
template <std::size_t Begin, std::size_t End>
bool same_page_members(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    const auto& fields = json::description_of<DrawingSheetPage>.fields;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ([&](const auto& field) {
            using M = typename std::remove_cvref_t<decltype(field)>::member_type;
            if constexpr (std::is_same_v<M, std::string>) {
                if (field.member == &DrawingSheetPage::name) return true;
            }
            return json::same_value(a.*(field.member), b.*(field.member));
        }(std::get<Begin + I>(fields)) &&
                ...);
    }
    (std::make_index_sequence<End - Begin>{});
}

inline constexpr std::size_t kPageMemberCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(json::description_of<DrawingSheetPage>.fields)>>;

bool same_page_members_from_split(const DrawingSheetPage& a, const DrawingSheetPage& b);

}  // namespace cad::ui::detail
