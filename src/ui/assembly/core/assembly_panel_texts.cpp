/*
 * Formats the title and subtitle first and joins them for the search text: "Mate1", "5 mm" and
 * "Bolt" give "Mate1 — 5 mm ↔ Bolt".
 */
#include "ui/assembly/core/assembly_panel_texts.h"

#include <fmt/format.h>

namespace cad::ui {

ComponentMateRowTexts mate_row_texts(std::string_view mate_label, std::string_view value_text,
                                     std::string_view other_component) {
    ComponentMateRowTexts texts;
    texts.title = fmt::format("{} — {}", mate_label, value_text);
    texts.subtitle = fmt::format("↔ {}", other_component);
    texts.search = fmt::format("{} {}", texts.title, texts.subtitle);
    return texts;
}

}  // namespace cad::ui
