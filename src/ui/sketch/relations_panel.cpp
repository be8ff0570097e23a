// The relations panel: the section "Relations ({})" with its relation
// rows and reselection block, and the order in which the frame's requests are applied.
#include "ui/sketch/relations_panel.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>

#include "document/undo.h"
#include "sketch/labels.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/core/relations_panel_rows.h"
#include "ui/sketch/relation_list_row.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Width in points the label must keep before a tag is given room; past that, tags are dropped from
// the row and remain in the hover text.
constexpr float kMinLabelWidth = 48.0f;

void separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

// The text goes through "%s" so that a percent sign in it is printed and not read as a format.
void tooltip(const Response& r, const std::string& text) {
    if (r.hovered) ImGui::SetTooltip("%s", text.c_str());
}

// Reduces the selection to entity ids, a picked point standing for the entity it belongs to. Order
// is kept and repeats are not removed: picking both end points of one line gives that line's id
// twice.
std::vector<SketchEntityId> selection_ids(const SketchModeState& m) {
    std::vector<SketchEntityId> out;
    for (const SketchSelectionItem& item : m.sketch_selection)
        out.push_back(std::holds_alternative<SketchEntityId>(item) ? std::get<SketchEntityId>(item)
                                                                   : std::get<PointRef>(item).entity);
    return out;
}

// One relation row, laid out from the right: delete icon, Make Driven/Driving, the tags that
// leave the label at least 48 points, then the badge and label over what remains.
void relation_panel_row(UiContext& ctx, SketchContext context, const RelationRow& row, RelationsPanelRequests& rq) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float spacing = style.ItemSpacing.x;
    const float height = ImGui::GetFrameHeight();
    const float avail = ImGui::GetContentRegionAvail().x;
    // A row outside the clip rectangle skips text measuring and widgets but still takes up one
    // frame height, so the scroll range keeps counting it. The width is held at 1 or more so the
    // tested rectangle is never empty.
    if (!ImGui::IsRectVisible(ImVec2(std::max(avail, 1.0f), height))) {
        ImGui::Dummy(ImVec2(std::max(avail, 1.0f), height));  // off screen: only its room
        return;
    }
    const char* toggle = row.driven ? "Make Driving" : "Make Driven";
    // What is left for the label and tags once the delete button's icon, padding and spacing are
    // set aside. The toggle button is subtracted next, for dimensions only, with the width of
    // whichever text it shows.
    float rest = avail - (16.0f + 2 * style.FramePadding.x + spacing);
    if (row.is_dimension) rest -= ImGui::CalcTextSize(toggle).x + 2 * style.FramePadding.x + spacing;
    std::vector<std::string> tags;  // right to left
    if (row.driven) tags.emplace_back("(driven)");
    if (row.status) tags.push_back("(" + *row.status + ")");
    std::vector<std::string> shown;
    for (const std::string& t : tags) {
        const float w = ImGui::CalcTextSize(t.c_str()).x + spacing;
        // Stops at the first tag that does not fit, so a later, shorter one cannot take its place.
        // With 150 points left, a tag of 60 leaves 90 and is shown; a second of 50 would leave 40,
        // below 48, and is dropped.
        if (rest - w < kMinLabelWidth) break;
        rest -= w;
        shown.push_back(t);
    }
    // The tooltip names every tag, also one left out for width, in the order the row shows them.
    const std::vector<std::string> tag_labels(tags.rbegin(), tags.rend());
    // The note may begin with a line break of its own. The hover text already puts one before the
    // detail, so a leading one is cut to avoid an empty line.
    std::optional<std::string> note;
    if (row.dangling_note)
        note = row.dangling_note->starts_with('\n') ? row.dangling_note->substr(1) : *row.dangling_note;

    // The relation's id scopes the widgets of this row. Their own labels, such as "##delete",
    // repeat in every row and would otherwise collide.
    ImGui::PushID(row.id.to_string().c_str());
    ImGui::BeginGroup();
    const bool selected = sketch_mode(context).selected_relation == row.id;
    // A status, whatever its text, puts the label in the warning colour. The label gets exactly
    // the width left after the shown tags and the buttons.
    const Response text =
        ui::relation_row(ctx, RelationListRow{row.label, std::move(note), row.status.has_value(), row.glyph},
                         tag_labels, selected, rest);
    if (text.clicked) rq.select_relation = row.id;
    // The tags were gathered from the right edge inwards, so they are drawn in reverse: the status
    // first, then "(driven)".
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        ImGui::SameLine();
        ImGui::TextUnformatted(it->c_str());
    }
    if (row.is_dimension) {
        ImGui::SameLine();
        const Response t = small_button(ctx, toggle);
        tooltip(t, row.driven ? "Let this dimension drive the geometry again. It will be refused if the sketch is "
                                "already fully defined without it."
                              : "Turn this into a reference dimension: it reports what the geometry measures and "
                                "stops driving it.");
        // Records the wanted state and not just "toggle", so applying it can tell when the
        // dimension is already there.
        if (t.clicked) rq.toggle_driven = std::pair{row.id, !row.driven};
    }
    ImGui::SameLine();
    // The visible text is only two spaces; the icon is painted over the button afterwards, in a
    // 16-point square around its centre. A centre at (100, 50) puts the icon's corner at (92, 42).
    const Response del = small_button(ctx, "  ##delete");
    {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        const Pos2 c = del.rect.center();
        paint_symbol_icon(ctx, painter, Rect::from_min_size({c.x - 8, c.y - 8}, {16, 16}), 27,
                          is_dark_style(ctx) ? 1 : 0, Color32{255, 255, 255, 255});
    }
    describe_widget(ctx, del, [&] { return describe_relation_delete(row.label); });
    tooltip(del, "Delete this relation");
    if (del.clicked) rq.delete_relation = row.id;
    ImGui::EndGroup();
    // After EndGroup the whole row counts as the last item, so hovering the label, a tag or a
    // button marks the relation's entities. The panel clears this mark at the start of each frame.
    if (ImGui::IsItemHovered()) sketch_tab_state(context.session).relations.hover_ids = row.entities;
    ImGui::PopID();
}

// Buttons shown under the selected row. A replacement is offered only if the constraint is still
// in the sketch and replacement_relation knows one for it; the request carries that replacement so
// it can be compared again when applied.
void selected_row_buttons(UiContext& ctx, const sketch::Sketch& sketch, const RelationRow& row,
                          RelationsPanelRequests& rq) {
    ImGui::PushID(row.id.to_string().c_str());
    ImGui::Indent();
    if (auto it = sketch.constraints.find(row.id); it != sketch.constraints.end()) {
        if (auto replacement = replacement_relation(it->second)) {
            if (button(ctx, replacement_button_text(it->second)).clicked)
                rq.replace = ReplaceRelationRequest{row.id, *replacement};
        }
    }
    const Response reselect = button(ctx, "Reselect subjects");
    tooltip(reselect, "Pick new geometry for this relation's subjects in the sketch, then Apply.");
    if (reselect.clicked) rq.reselect_subjects = row.id;
    ImGui::Unindent();
    ImGui::PopID();
}

// Draws nothing unless a reselection is pending for this very sketch and its relation still
// exists. The pending state is only read here; the requests clear or apply it later.
void reselect_block(UiContext& ctx, ConstSketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    const auto& pending = sketch_tab_state(context.session).relations.reselect;
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!pending || pending->sketch != sketch || !live || !live->constraints.contains(pending->relation)) return;
    separator();
    label(ctx, "Reselecting subjects for: " + sketch::constraint_label(*live, pending->relation));
    std::string kinds;
    for (const std::string& k : pending->subject_kinds) kinds += (kinds.empty() ? "" : ", ") + k;
    // The count shown is capped at what is needed, while Apply compares the real count. Three
    // picks for two subjects read "Picked 2/2", yet Apply stays disabled because 3 is not 2.
    const std::size_t picked = std::min(sketch_mode(context).sketch_selection.size(), pending->subject_kinds.size());
    label(ctx, fmt::format("Picked {}/{} ({})", picked, pending->subject_kinds.size(), kinds));
    ImGui::PushTextWrapPos(0.0f);
    label(ctx,
          "Pick replacement geometry in the sketch (Shift/Ctrl-click to add more), in the same order as above, then "
          "Apply.");
    ImGui::PopTextWrapPos();
    const bool ready = sketch_mode(context).sketch_selection.size() == pending->subject_kinds.size();
    const Response apply = button(ctx, "Apply##reselect", ready);
    tooltip(apply, "Replace this relation's subjects with the current pick, as one undo step");
    if (apply.clicked) rq.reselect_apply = true;
    ImGui::SameLine();
    if (button(ctx, "Cancel##reselect").clicked) rq.reselect_cancel = true;
    separator();
}

void relations_section(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    // Dereferenced without a check: the caller has already returned if the sketch does not exist.
    const sketch::Sketch& live = *tool_sketch(context, sketch);
    SketchModeState& m = sketch_mode(context);
    const std::vector<SketchEntityId> selection = selection_ids(m);
    const DanglingEntities dangling = dangling_entities(live, sketch, context.session.sketch_diagnostics());
    const std::vector<RelationRow>& rows =
        relation_rows(sketch_tab_state(context.session).relations.rows, live, sketch,
                      context.session.part_history().change_counter, selection, dangling, context.session.part.units);
    // The title counts the fix rows together with the relation rows, since both are listed in the
    // section. It is computed before the header so that a collapsed section still shows the
    // number.
    const std::size_t fixes = cad::fix_rows(live, selection).size();
    const std::string title = fmt::format("Relations ({})", fixes + rows.size());
    if (!section_header(ctx, title, true)) return;

    relations_panel::missing_reference_rows(ctx, context, sketch, rq);
    relations_panel::solver_status(ctx, context, sketch);
    relations_panel::fully_define_rows(ctx, context, sketch, rq);
    reselect_block(ctx, context, sketch, rq);
    ImGui::PushID("relations_checkbox");
    {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(16, 16));
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        paint_symbol_icon(ctx, painter, Rect::from_min_size({at.x, at.y}, {16, 16}), 28, is_dark_style(ctx) ? 1 : 0,
                          Color32{255, 255, 255, 255});
        ImGui::SameLine();
    }
    ImGui::PopID();
    // The checkbox writes the mode state directly; unlike the buttons around it, it does not go
    // through the requests.
    const Response show = checkbox(ctx, "Show relations in viewport", m.show_relations);
    tooltip(show,
            "Draw a badge on the geometry for each geometric relation. Click a badge to select that relation; Delete "
            "removes it.");
    // Offered only with a selection, because applying the request means clearing that selection.
    if (!m.sketch_selection.empty() && button(ctx, "Show all relations").clicked) rq.show_all = true;
    if (relations_panel::fix_rows(ctx, context, sketch, rq) && !rows.empty()) separator();
    // Clicks in this loop only fill the requests, so the sketch and the rows are not edited while
    // they are being walked. If several rows set the same request in a frame, the last one stands.
    for (const RelationRow& row : rows) {
        relation_panel_row(ctx, context, row, rq);
        // The selection changes when the requests are applied, so a newly clicked row gets its
        // buttons in the next frame.
        if (m.selected_relation == row.id) selected_row_buttons(ctx, live, row, rq);
    }
    if (rows.empty())
        label(ctx, m.sketch_selection.empty() ? "No constraints in this sketch."
                                              : "No constraints on the current selection.");
    relations_panel::remaining_freedom(ctx, context, sketch, rq);
}

}  // namespace

// Runs one frame of the panel: clear the hover mark, refresh the motion analysis, draw, then
// apply. Drawing must come before applying, because the section holds references into the live
// sketch that an edit could invalidate.
void sketch_relations_panel(UiContext& ctx, SketchContext context, const SketchId& sketch) {
    RelationsPanelState& p = sketch_tab_state(context.session).relations;
    // Cleared even when there is no sketch to draw, so a highlight does not outlive the row that
    // set it.
    p.hover_ids.reset();
    if (!tool_sketch(context, sketch)) {
        p.motion.reset();
        return;
    }
    // Brought up to date before drawing, so the section is not drawn with an analysis that belongs
    // to an earlier state of the sketch.
    keep_motion_analysis(context, sketch);
    RelationsPanelRequests rq;
    relations_section(ctx, context, sketch, rq);
    apply_relations_panel_requests(context, sketch, rq);
}

}  // namespace cad::ui
