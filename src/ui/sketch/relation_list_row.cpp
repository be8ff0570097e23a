// The relations list's row: the hover text built from the row and its tags, and the row drawn as
// the sketch badge painter's glyph beside a selectable label.
#include "ui/sketch/relation_list_row.h"

#include <imgui.h>

#include <algorithm>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/text_lines.h"
#include "ui/kit/theme_visuals.h"
#include "ui/sketch/sketch_badges.h"
#include "ui/sketch/sketch_selection.h"

namespace cad::ui {

namespace {

// Side of the square badge in points; it sets the glyph's size, its centre and the width taken
// from the label.
constexpr float kBadgeSize = 16.0f;

// The colour of the vector glyph, for when the symbol atlas has no image: the viewport badges'.
Color32 badge_color(bool dark) { return dark ? Color32::opaque(120, 215, 150) : Color32::opaque(28, 128, 72); }

}  // namespace

// The parts are joined in a fixed order, and a missing one adds no blank line. A badge number at
// or above the known count, such as the default 255, must not be cast to a glyph kind, so it adds
// nothing.
std::string relation_row_hover_text(const RelationListRow& row, std::span<const std::string> entity_labels) {
    std::string text = row.label;
    for (const std::string& e : entity_labels) text += " " + e;
    if (row.detail) text += "\n" + *row.detail;
    if (row.badge < kRelationGlyphKindCount)
        text += "\n" + relation_glyph_hover_text(static_cast<RelationGlyphKind>(row.badge));
    return text;
}

Response relation_row(UiContext& ctx, const RelationListRow& row, std::span<const std::string> entity_labels,
                      bool selected, float width) {
    const bool dark = is_dark_style(ctx);
    float label_width = width;
    if (row.badge < kRelationGlyphKindCount) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Reserves the square in the layout, since painting on the draw list does not move the
        // cursor. The position is read before this for the same reason.
        ImGui::Dummy(ImVec2(kBadgeSize, kBadgeSize));
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        paint_relation_glyph(painter, Pos2{at.x + kBadgeSize / 2, at.y + kBadgeSize / 2}, kBadgeSize, badge_color(dark),
                             static_cast<RelationGlyphKind>(row.badge),
                             relation_glyph_atlas(ctx, painter, kBadgeSize, dark));
        ImGui::SameLine();
        // With a width of 200 and a spacing of 8, the label keeps 200 - 16 - 8 = 176 points.
        label_width -= kBadgeSize + ImGui::GetStyle().ItemSpacing.x;
    }
    // ImGui takes a Selectable width of 0 as "use the available width", so a very narrow row is
    // held at 1 point.
    label_width = std::max(label_width, 1.0f);
    if (row.warning) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_vec4(warning_text_color(dark)));
    // Only the part from "###" on counts for the ImGui ID, so the item stays the same when its
    // label wraps differently. Rows therefore need distinct ID scopes from the caller.
    const bool pressed = ImGui::Selectable((text_broken_at_spaces(row.label, label_width) + "###row").c_str(), selected,
                                           ImGuiSelectableFlags_None, ImVec2(label_width, 0));
    if (row.warning) ImGui::PopStyleColor();
    Response r = last_item_response(ctx, true);
    // A click can come from the pointer or from an accessibility request; callers see both as the
    // same response.
    r.clicked = pressed || ctx.access().take_request(r.id, AccessAction::Click);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::ListItem;
        // The node gets the label without the line breaks put in for drawing.
        n.label = row.label;
        n.bounds = AccessBounds::from(r.rect);
        n.add_action(AccessAction::Click);
        n.selected = selected;
    }
    widget_hover_text(ctx, r, relation_row_hover_text(row, entity_labels));
    return r;
}

}  // namespace cad::ui
