// The relations list's row: the hover text built from the row and its entities, and the row
// drawn as the sketch badge painter's glyph beside a selectable label.
#include "ui/sketch/relation_list_row.h"

#include <imgui.h>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/theme_visuals.h"
#include "ui/sketch/sketch_badges.h"
#include "ui/sketch/sketch_selection.h"

namespace cad::ui {

namespace {

// The relation badges' colour.
Color32 badge_color(bool dark) { return dark ? Color32::opaque(169, 139, 255) : Color32::opaque(91, 31, 209); }

}  // namespace

std::string relation_row_hover_text(const RelationListRow& row, std::span<const std::string> entity_labels) {
    std::string text = row.label;
    for (const std::string& e : entity_labels) text += " " + e;
    if (row.detail) text += "\n" + *row.detail;
    if (row.badge < kRelationGlyphKindCount)
        text += "\n" + relation_glyph_hover_text(static_cast<RelationGlyphKind>(row.badge));
    return text;
}

Response relation_row(UiContext& ctx, const RelationListRow& row, std::span<const std::string> entity_labels,
                      bool selected) {
    const bool dark = is_dark_style(ctx);
    if (row.badge < kRelationGlyphKindCount) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(16, 16));
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        paint_relation_glyph(ctx, painter, Pos2{at.x + 8, at.y + 8}, 16, badge_color(dark),
                             static_cast<RelationGlyphKind>(row.badge), dark);
        ImGui::SameLine();
    }
    if (row.warning) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui_vec4(warning_text_color(dark)));
    const Response r = selectable(ctx, row.label, selected);
    if (row.warning) ImGui::PopStyleColor();
    widget_hover_text(ctx, r, relation_row_hover_text(row, entity_labels));
    return r;
}

}  // namespace cad::ui
