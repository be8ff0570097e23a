#pragma once
// One row of a sketch's relations list: the relation's badge, its label as a selectable list item
// (in the warning colour for a relation in trouble) and the hover text that explains the relation
// and names what the row tags it with. The row only answers its label's response; the list acts
// on it. UI thread, except the pure hover text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/kit/context.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

struct RelationListRow {
    std::string label;
    std::optional<std::string> detail;
    bool warning = false;
    std::uint8_t badge = 255;  // the badge kind, 255: none
};
// First line: the label and the entity labels, space separated; then the detail; then, for a
// known badge, its name with " relation", its explanation, an empty line and the click hint.
std::string relation_row_hover_text(const RelationListRow& row, std::span<const std::string> entity_labels);
// The badge (when known) in a 16-point square, then the label as a selectable list item in the
// selected state the list gives, with the hover text. The badge and the label share `width`
// points; a label longer than its part goes on at its spaces on the lines below, so the row shows
// what it relates in full. The label's response.
Response relation_row(UiContext& ctx, const RelationListRow& row, std::span<const std::string> entity_labels,
                      bool selected, float width);

}  // namespace cad::ui
