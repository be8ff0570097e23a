// The solver status and repair pieces of the relations panel: missing projected references,
// the status message, Fully Define with its preview, the Release Fix rows and "Remaining
// freedom". Each records what was clicked in the frame's requests.
#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "sketch/constraint_refs.h"
#include "sketch/labels.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/core/relations_panel_rows.h"
#include "ui/sketch/relations_panel.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"

namespace cad::ui::relations_panel {

namespace {

// Each colour comes as a pale tone to read on a dark style and a deep tone for a light one. ImVec4
// channels run from 0 to 1, so the 8-bit values are divided by 255: 230 becomes about 0.90.
const ImVec4 kAmberDark{230 / 255.0f, 194 / 255.0f, 122 / 255.0f, 1.0f};
const ImVec4 kAmberLight{122 / 255.0f, 80 / 255.0f, 0.0f, 1.0f};
const ImVec4 kRedDark{244 / 255.0f, 160 / 255.0f, 151 / 255.0f, 1.0f};
const ImVec4 kRedLight{163 / 255.0f, 38 / 255.0f, 27 / 255.0f, 1.0f};

ImVec4 amber(const UiContext& ctx) { return is_dark_style(ctx) ? kAmberDark : kAmberLight; }
ImVec4 alert(const UiContext& ctx) { return is_dark_style(ctx) ? kRedDark : kRedLight; }

void coloured_label(UiContext& ctx, std::string_view text, ImVec4 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    label(ctx, text);
    ImGui::PopStyleColor();
}

// The disabled-text colour is read from the current style on each call, so hints follow a change
// of style.
void hint(UiContext& ctx, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    wrapped_label(ctx, text);
    ImGui::PopStyleColor();
}

// The text is passed through "%s" so that a percent sign in it is shown as it stands and not read
// as a format.
void tooltip(const Response& r, const char* text) {
    if (r.hovered) ImGui::SetTooltip("%s", text);
}

// A 16 x 16 atlas icon in front of the next widget on the same line.
void icon(UiContext& ctx, int cell) {
    // The position is read before Dummy moves the cursor. Painting through the draw list takes no
    // room in the layout, so the Dummy reserves the 16 x 16 cell and the next widget does not land
    // on the icon.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(16, 16));
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    paint_symbol_icon(ctx, painter, Rect::from_min_size({at.x, at.y}, {16, 16}), cell, is_dark_style(ctx) ? 1 : 0,
                      Color32{255, 255, 255, 255});
    ImGui::SameLine();
}

void separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

// Writes only while the widget is hovered and otherwise leaves the ids alone, so a row drawn later
// without the pointer on it does not wipe what an earlier row set in the same frame.
void hover_sets(SketchContext context, const Response& r, std::vector<SketchEntityId> ids) {
    if (r.hovered) sketch_tab_state(context.session).relations.hover_ids = std::move(ids);
}

}  // namespace

void missing_reference_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    // The cad:: function works out the rows from the sketch and the session's diagnostics; the
    // function of the same name here only draws them and records clicks.
    const auto rows = cad::missing_reference_rows(*live, sketch, context.session.sketch_diagnostics());
    for (const MissingReferenceRow& row : rows) {
        ImGui::PushID(&row);
        ImGui::PushStyleColor(ImGuiCol_Text, alert(ctx));
        const Response title = selectable(ctx, fmt::format("{}: missing projected reference", row.kind), false);
        ImGui::PopStyleColor();
        if (title.clicked) rq.select_missing = row.entity;
        hover_sets(context, title, {row.entity});
        hint(ctx, row.message);
        const Response reselect = button(ctx, "Reselect edge");
        // The button reads the same in every row, so its accessibility node is also given the
        // row's kind and entity id. The strings are made only while the table is active.
        if (ctx.access().active())
            label_reselect_edge_node(ctx, reselect.id, row.kind,
                                     fmt::format("SketchEntityId({})", row.entity.to_string()));
        tooltip(reselect, "Start a repair command, then pick one replacement model edge in the viewport and Apply.");
        if (reselect.clicked) rq.reselect_edge = row.entity;
        ImGui::SameLine();
        const Response unlink = button(ctx, "Unlink");
        tooltip(unlink, "Keep the current geometry as plain fixed geometry and stop tracking the model edge.");
        if (unlink.clicked) rq.unlink = row.entity;
        ImGui::PopID();
    }
    // Drawn only after at least one row, so a sketch with no missing reference starts the panel
    // without a stray line.
    if (!rows.empty()) separator();
}

// Takes the read-only context because it shows text and records no request. A warning is drawn in
// amber, any other tone in red, and nothing at all without a message.
void solver_status(UiContext& ctx, ConstSketchContext context, const SketchId& sketch) {
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    if (auto message = solver_status_message(*live)) {
        // A wrap position of 0 wraps at the right edge of the window, so a long message grows
        // downwards.
        ImGui::PushTextWrapPos(0.0f);
        coloured_label(ctx, message->text, message->tone == StatusTone::Warning ? amber(ctx) : alert(ctx));
        ImGui::PopTextWrapPos();
    }
}

// The button is drawn whether or not a preview exists. Below it a valid preview takes one of two
// forms: a refusal with Dismiss, or the proposals with Apply and Cancel. A click on Fully Define
// only sets a flag, so what is drawn below in this frame is still the earlier preview.
void fully_define_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    icon(ctx, 29);
    const Response run = button(ctx, "Fully Define");
    tooltip(run,
            "Propose horizontal/vertical relations, sizes and positions from the geometry as drawn. Never fixes "
            "geometry. Nothing changes until Apply.");
    if (run.clicked) rq.fully_define = true;
    // The dereference that follows relies on this check: it must be false whenever no preview is
    // stored.
    if (!fully_define_preview_valid(context, sketch)) return;
    const FullyDefinePreview& preview = *sketch_tab_state(context.session).relations.fully_define;
    if (preview.state == FullyDefinePreviewState::Refusal) {
        ImGui::PushTextWrapPos(0.0f);
        coloured_label(ctx, preview.message, amber(ctx));
        ImGui::PopTextWrapPos();
        // Dismiss and the Cancel below raise the same request, since both just drop the preview.
        if (button(ctx, "Dismiss").clicked) rq.cancel_preview = true;
        return;
    }
    // The counts make the title longer than the panel is wide: it wraps, as the hint below does
    // (and as the summary of the remaining freedom does).
    wrapped_label(ctx, fully_define_proposal_title(preview));
    if (preview.dof_after != 0)
        hint(ctx,
             "Some freedom remains that no conservative proposal could remove. Dimension it by hand after applying.");
    // Descriptions and proposals are read by the same index, but only the descriptions bound the
    // loop. There must be a proposal for each description, in the same order, or the hover
    // highlight would read past the end or show the wrong entities.
    for (std::size_t i = 0; i < preview.descriptions.size(); ++i) {
        const Response r = label(ctx, "+ " + preview.descriptions[i]);
        hover_sets(context, r, sketch::constraint_entity_ids(preview.proposals[i]));
    }
    const Response apply = button(ctx, "Apply");
    tooltip(apply, "Add every proposed item as one undo step");
    if (apply.clicked) rq.apply_proposal = true;
    ImGui::SameLine();
    // The "##" part is not shown; it keeps this button's id apart from another Cancel in the same
    // window.
    if (button(ctx, "Cancel##fully_define").clicked) rq.cancel_preview = true;
}

// Returns whether any row was drawn, so it is false both without a live sketch and when no Fix
// concerns the selection.
bool fix_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!live) return false;
    std::vector<SketchEntityId> selection;
    // A selected point counts as the entity it belongs to. Two selected points of one entity put
    // its id in the list twice.
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection)
        selection.push_back(std::holds_alternative<SketchEntityId>(item) ? std::get<SketchEntityId>(item)
                                                                         : std::get<PointRef>(item).entity);
    const auto rows = cad::fix_rows(*live, selection);
    for (const FixRow& row : rows) {
        ImGui::PushID(&row);
        const Response text = label(ctx, row.label);
        tooltip(text, "Fixed geometry stays in place until released");
        hover_sets(context, text, {row.entity});
        ImGui::SameLine();
        const Response release = small_button(ctx, "Release Fix");
        tooltip(release, "Release this Fix in one undo step without moving geometry");
        if (release.clicked) rq.release_fix = row.entity;
        ImGui::PopID();
    }
    return !rows.empty();
}

void remaining_freedom(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq) {
    const sketch::Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    // An empty result ends the function before the separator, so the section disappears altogether
    // instead of standing there empty.
    const auto dof = underdefined_dof(*live);
    if (!dof) return;
    separator();
    // The toolkit keeps the open state under the whole label, so the sketch id after "##" lets
    // each sketch remember its own without being shown.
    const std::string title = "Remaining freedom##" + sketch.to_string();
    if (!section_header(ctx, title, false)) return;
    const std::vector<SketchEntityId> movable = movable_entities(*live);
    wrapped_label(ctx, remaining_freedom_text(*dof, movable.size()));
    const Response select = button(ctx, "Select movable geometry", !movable.empty());
    hover_sets(context, select, movable);
    if (select.clicked) rq.select_movable = true;
    hint(ctx,
         "Each is one motion still free: position, orientation or size. Dimensions fix sizes and positions; relations "
         "fix alignment. Pick a motion to see it.");
    const auto& cache = sketch_tab_state(context.session).relations.motion;
    // Motions cached for another sketch would name entities that do not belong to this one, so
    // they are not listed.
    if (!cache || cache->sketch != sketch) return;
    // At most 12 motions get a row. With 15 cached, rows 1 to 12 are drawn and the last line says
    // "... and 3 more motions".
    const std::size_t shown = std::min<std::size_t>(cache->motions.size(), 12);
    for (std::size_t i = 0; i < shown; ++i) {
        const sketch::SketchMotion& m = cache->motions[i];
        // The number shown starts at 1, while the id and the recorded pick_motion use the index
        // from 0.
        const Response r = selectable(ctx, fmt::format("{}. {}##motion{}", i + 1, m.label, i), cache->selected == i);
        tooltip(r, "Show arrows on the points this motion moves");
        if (r.hovered) {
            // Several arrows can sit on points of one entity; the set keeps each id once. It is
            // built only for the hovered row, which is why hover_sets is not used here.
            std::set<SketchEntityId> moved;
            for (const sketch::MotionArrow& a : m.arrows) moved.insert(a.point.entity);
            sketch_tab_state(context.session).relations.hover_ids =
                std::vector<SketchEntityId>(moved.begin(), moved.end());
        }
        if (r.clicked) rq.pick_motion = i;
        hint(ctx, m.advice);
    }
    if (cache->motions.size() > 12) label(ctx, fmt::format("... and {} more motions", cache->motions.size() - 12));
}

}  // namespace cad::ui::relations_panel
