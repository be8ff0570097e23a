// The value equality of drawings: same_value over the page's description, so a NaN matches a NaN.

#include <string>
#include <tuple>
#include <type_traits>

#include "drawing/drawing_ir_json.h"
#include "json/same_value.h"
#include "ui/state/drawing_mode_state.h"

namespace cad::ui {

namespace {

// Walks the page's description, so a field added to the page takes part without a change here.
template <class Fields>
bool same_fields_but_name(const DrawingSheetPage& a, const DrawingSheetPage& b, const Fields& fields) {
    return std::apply(
        [&](const auto&... f) {
            return ([&](const auto& field) {
                using M = typename std::remove_cvref_t<decltype(field)>::member_type;
                if constexpr (std::is_same_v<M, std::string>) {
                    if (field.member == &DrawingSheetPage::name) return true;
                }
                return json::same_value(a.*(field.member), b.*(field.member));
            }(f) && ...);
        },
        fields);
}

}  // namespace

bool same_page_content(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    return same_fields_but_name(a, b, json::description_of<DrawingSheetPage>.fields);
}

bool same_sheet_page(const DrawingSheetPage& a, const DrawingSheetPage& b) {
    return a.name == b.name && same_page_content(a, b);
}

bool same_drawing(const DrawingDocument& a, const DrawingDocument& b) {
    if (a.format_version != b.format_version || a.active_sheet != b.active_sheet || a.sheets.size() != b.sheets.size())
        return false;
    for (std::size_t i = 0; i < a.sheets.size(); ++i)
        if (!same_sheet_page(a.sheets[i], b.sheets[i])) return false;
    return true;
}

}  // namespace cad::ui
