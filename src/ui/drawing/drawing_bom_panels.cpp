/*
 * Draws the rows above the drawing sheet: the out-of-date banner with its refresh button, the hole
 * table row and the bill of materials controls. source_and_bom_rows runs the banner first and
 * reads the drawing state after it, then picks the part or assembly panel from the BOM's source.
 * For an assembly, bom_item_choices turns the BOM into chooser entries, correct_bom_item keeps
 * mode.bom_item among them, and the combo writes the user's pick back to it. Clicks change the
 * shared DrawingModeState at once, so later rows of the same frame see the new state.
 */
#include "ui/drawing/drawing_bom_panels.h"
#include "ui/drawing/core/drawing_projection_job.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "document/undo.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/model_drawing.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

constexpr std::string_view kUpdateViewsHover =
    "Re-project every view from the model where it is: dimensions and annotations on geometry that still exists "
    "stay attached";

bool has_assembly_bom(const DrawingModeState& mode) {
    return mode.working.bom && mode.working.bom->source == BomSource::Assembly;
}

bool has_part_bom(const DrawingModeState& mode) {
    return mode.working.bom && mode.working.bom->source == BomSource::Part;
}

// A BOM can exist without being on the sheet: an empty origin means its rows are kept but no table
// is placed. remove_bom leaves an assembly BOM in this state.
bool bom_placed(const DrawingModeState& mode) { return mode.working.bom && mode.working.bom->origin.has_value(); }

bool has_balloon(const DrawingModeState& mode) {
    return std::ranges::any_of(mode.working.annotations.annotations, [](const DrawingAnnotation& a) {
        return std::holds_alternative<drawing_annotation::Balloon>(a);
    });
}

// The banner while the views are older than their model; "Update views" runs the refresh once.
void stale_banner_row(UiContext& ctx, AppState& app, DrawingViewCommands& commands) {
    if (app.active_session().editor_mode != EditorMode::Drawing) return;
    // Both revisions are passed because stale_banner_text itself decides which one counts, from
    // the kind of live source the drawing has.
    const std::optional<std::string> reason = stale_banner_text(
        drawing_mode_state(app.active_session()), app.active_session().part_history().current_revision,
        app.active_session().assembly_history().current_revision);
    if (!reason) return;
    const Color32 colour = app.theme == ThemeMode::dark ? Color32::opaque(230, 194, 122) : Color32::opaque(122, 80, 0);
    // Asked again in each frame that shows the banner, so the button becomes usable as soon as the
    // source is ready.
    const std::optional<std::string> blocking = commands.drawing_source_not_ready_message(ConstDrawingContext{app});
    if (!update_views_banner(ctx, colour, *reason, blocking)) return;
    const auto failed = [](const std::string& why) { return fmt::format("Update views failed: {}", why); };
    // The wrapper must be in place before the refresh is called and lasts until the function
    // returns. It passes a successful answer through and puts the "Update views failed" wording
    // before an error. It captures failed by copy, so it holds no reference to this function's
    // locals.
    const ProjectionWrapScope wording([failed](ProjectionAnswer answer) -> ProjectionAnswer {
        if (answer) return answer;
        return std::unexpected(failed(answer.error()));
    });
    auto refreshed = commands.refresh_drawing_from_saved_source(app);
    app.status_text = refreshed ? std::move(*refreshed) : failed(refreshed.error());
}

}  // namespace

// ---- decisions ---------------------------------------------------------------------------------

std::vector<BomItemChoice> bom_item_choices(const DrawingBom& bom) {
    // Example: with rows 1 and 2 and component_items {A: 1, B: 1, C: 2}, the result is A with the
    // text of row 1 and C with the text of row 2. B gets no entry of its own, since it shares item
    // 1 with A.
    std::vector<BomItemChoice> out;
    for (const BomRow& row : bom.rows) {
        // Several components share an item; the first in the map's order stands for the row.
        const auto it =
            std::ranges::find_if(bom.component_items, [&](const auto& entry) { return entry.second == row.index; });
        if (it == bom.component_items.end()) continue;
        out.push_back({it->first, fmt::format("{} \u2014 {} (qty {})", row.index, row.part_file_stem, row.quantity)});
    }
    return out;
}

// Keeps the user's choice across frames although the list is rebuilt each time. If C was chosen
// and an update leaves only A and B, the choice becomes A; with an empty list it is cleared, so no
// component that has left the BOM stays chosen.
void correct_bom_item(DrawingModeState& mode, const std::vector<BomItemChoice>& choices) {
    if (mode.bom_item &&
        std::ranges::any_of(choices, [&](const BomItemChoice& c) { return c.component == *mode.bom_item; }))
        return;
    if (choices.empty()) mode.bom_item.reset();
    else mode.bom_item = choices.front().component;
}

// The returned view points into the text held by choices, or at a literal, so the vector must
// outlive its use.
std::string_view bom_item_chooser_text(const std::optional<ComponentId>& chosen,
                                       const std::vector<BomItemChoice>& choices) {
    if (chosen)
        for (const BomItemChoice& c : choices)
            if (c.component == *chosen) return c.text;
    return "No BOM items";
}

void remove_bom(DrawingModeState& mode) {
    if (!mode.working.bom) return;
    // The balloons of an assembly depend on the BOM's rows and component items, so only its
    // position on the sheet is cleared. A part BOM is dropped whole, after which has_part_bom is
    // false and its panel disappears.
    if (mode.working.bom->source == BomSource::Part) mode.working.bom.reset();
    else mode.working.bom->origin.reset();
    reset_drawing_tool_state(mode);
}

std::optional<std::size_t> remove_last_balloon(DrawingModeState& mode) {
    auto& annotations = mode.working.annotations.annotations;
    // Counts down with the test before the decrement, so an empty list ends at once and the
    // unsigned index never wraps inside the body. For a list of balloon, other, balloon, other,
    // index 3 is skipped, index 2 is erased and 2 is returned.
    for (std::size_t i = annotations.size(); i-- > 0;) {
        if (!std::holds_alternative<drawing_annotation::Balloon>(annotations[i])) continue;
        annotations.erase(annotations.begin() + static_cast<std::ptrdiff_t>(i));
        // The selections and the reattach target after it now sit one position lower.
        forget_removed_annotation(mode, i);
        return i;
    }
    return std::nullopt;
}

// ---- the toolkit steps -------------------------------------------------------------------------

bool update_views_banner(UiContext& ctx, Color32 colour, std::string_view reason,
                         const std::optional<std::string>& blocking) {
    ImGui::PushID("update_views_banner");
    ImGui::AlignTextToFramePadding();
    coloured_label(ctx, fmt::format("Out of date: {}", reason), colour.r, colour.g, colour.b);
    // The button's width is measured before it is drawn, so that it moves to the next line when
    // the reason text leaves too little room.
    same_line_if_fits(button_width("Update views"));
    const bool enabled = !blocking.has_value();
    const Response update = button_with_hover(ctx, "Update views", enabled, enabled ? kUpdateViewsHover : *blocking);
    if (blocking) {
        ImGui::SameLine();
        label(ctx, *blocking);
    }
    ImGui::PopID();
    // The click counts only while nothing blocks the refresh, whatever the disabled button
    // reports.
    return enabled && update.clicked;
}

void part_bom_panel(UiContext& ctx, bool placed, DrawingModeState& mode) {
    ImGui::PushID("part_bom_panel");
    if (placed) {
        if (button(ctx, "Remove BOM").clicked) remove_bom(mode);
        ImGui::SameLine();
    }
    ImGui::AlignTextToFramePadding();
    label(ctx, "Part BOM: the part, its part number and description, quantity 1.");
    ImGui::PopID();
}

void bom_panel(UiContext& ctx, bool placed, DrawingModeState& mode, const std::vector<BomItemChoice>& choices,
               bool has_component_edges) {
    ImGui::PushID("bom_panel");
    // Each control announces its width through row.next before it is drawn; a control added here
    // needs the same call, or the row cannot wrap in front of it.
    WrappingRow row;
    if (placed) {
        row.next(button_width("Remove BOM"));
        if (button(ctx, "Remove BOM").clicked) remove_bom(mode);
    }
    // Also while the chooser is hidden: the Balloon tool reads the chosen item either way.
    correct_bom_item(mode, choices);
    if (!has_component_edges) {
        constexpr float kChooserWidth = 260.0f;
        // The combo's label is drawn to the right of its box, so the width to reserve is the box,
        // the inner spacing and the label text together.
        row.next(kChooserWidth + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize("BOM item").x);
        ImGui::SetNextItemWidth(kChooserWidth);
        if (combo_begin(ctx, "BOM item", bom_item_chooser_text(mode.bom_item, choices))) {
            for (const BomItemChoice& c : choices) {
                // An empty mode.bom_item compares unequal to every component, so no entry is then
                // marked.
                const bool chosen = mode.bom_item == c.component;
                if (selectable(ctx, c.text, chosen).clicked) mode.bom_item = c.component;
            }
            combo_end();
        }
    }
    if (has_balloon(mode)) {
        row.next(button_width("Remove last balloon"));
        if (button(ctx, "Remove last balloon").clicked) remove_last_balloon(mode);
    }
    ImGui::PopID();
}

void source_and_bom_rows(UiContext& ctx, AppState& app) { source_and_bom_rows(ctx, app, live_drawing_view_commands()); }

void source_and_bom_rows(UiContext& ctx, AppState& app, DrawingViewCommands& commands) {
    stale_banner_row(ctx, app, commands);

    // Fetched only after the banner, because its refresh can change which tab is active; a
    // reference taken earlier could belong to another session.
    DrawingModeState& mode = drawing_mode_state(app.active_session());
    if (mode.working.hole_table) {
        ImGui::PushID("hole_table_panel");
        if (button(ctx, "Remove Hole Table").clicked && remove_hole_table(mode))
            app.status_text = "Removed the hole table";
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        label(ctx, fmt::format("Hole table: {} rows", mode.working.hole_table->table.rows.size()));
        ImGui::PopID();
    }
    if (has_part_bom(mode)) part_bom_panel(ctx, bom_placed(mode), mode);
    // Covers placing a first BOM and moving a part BOM. An assembly BOM has its own wording
    // further down, so the two prompts never show together.
    if (mode.active_tool == K::Bom && (!mode.working.bom || has_part_bom(mode)))
        label(ctx, "Click the sheet to place the bill of materials. Select or Esc cancels.");

    if (has_assembly_bom(mode)) {
        // The entries are built before the panel is drawn and stay valid through it, since
        // removing an assembly BOM there clears its origin but not its rows.
        const std::vector<BomItemChoice> choices = bom_item_choices(*mode.working.bom);
        const bool component_edges = views_have_component_edges(mode);
        bom_panel(ctx, bom_placed(mode), mode, choices, component_edges);
        // Wrapped by the rows' wrap position rather than at the window's edge under the rail.
        weak_label(ctx,
                   "Top-level BOM snapshot: includes hidden components and pattern copies; excludes suppressed "
                   "components.",
                   false);
        if (mode.active_tool == K::Balloon) label(ctx, balloon_prompt(mode, component_edges));
        if (mode.active_tool == K::Bom) label(ctx, "Click the sheet to place the BOM title. Select or Esc cancels.");
    }
}

}  // namespace cad::ui
