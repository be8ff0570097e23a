#pragma once
// Small texts several panels share: what the command palette searches an entry by, and the
// three texts of one row in a component's list of mates. Pure functions of their inputs.

#include <string>
#include <string_view>

#include "ui/state/palette_entry.h"

namespace cad::ui {

// The entry's title, one space, then its keywords (the space stays when it has none).
std::string palette_term_text(const PaletteEntry& entry);

struct ComponentMateRowTexts {
    std::string title;     // "{mate} — {value}"
    std::string subtitle;  // "↔ {other component}"
    std::string search;    // "{title} {subtitle}"
    friend bool operator==(const ComponentMateRowTexts&, const ComponentMateRowTexts&) = default;
};
ComponentMateRowTexts mate_row_texts(std::string_view mate_label, std::string_view value_text,
                                     std::string_view other_component);

}  // namespace cad::ui
