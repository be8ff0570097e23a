#pragma once
// The three texts of one row in a component's list of mates. A pure function of its inputs.

#include <string>
#include <string_view>

namespace cad::ui {

struct ComponentMateRowTexts {
    std::string title;     // "{mate} — {value}"
    std::string subtitle;  // "↔ {other component}"
    std::string search;    // "{title} {subtitle}"
    friend bool operator==(const ComponentMateRowTexts&, const ComponentMateRowTexts&) = default;
};
ComponentMateRowTexts mate_row_texts(std::string_view mate_label, std::string_view value_text,
                                     std::string_view other_component);

}  // namespace cad::ui
