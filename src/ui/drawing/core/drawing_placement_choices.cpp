/*
 * Turns the drawing's state into what the placement panels offer and do. The projected view gets
 * its point from its parent view alone, while the detail and the section first compose the active
 * sheet to learn where its content ends, and a failed composition becomes their status text.
 * Projected and section views are then handed to the view commands; the detail is placed as a
 * click of its own tool, so it works on the state directly.
 */
#include "ui/drawing/core/drawing_placement_choices.h"

#include <cmath>
#include <limits>

#include "document/assembly_doc.h"
#include "drawing/drawing_sheet_queries.h"
#include "drawing/drawing_sheets.h"
#include "drawing/view_place_points.h"
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {

bool choose_tool_view(DrawingModeState& state, ViewId& field, ViewId chosen) {
    // Choosing the view already in the field returns before the reset, so picks made on it
    // survive.
    if (field == chosen) return false;
    field = chosen;
    // The picks so far were made on the old view; they mean nothing on the new one.
    clear_pending_picks(state);
    return true;
}

std::vector<ModelViewOrientation> model_view_orientation_choices(const DocumentSession& app) {
    const bool assembly = live_assembly_source(drawing_mode_state(app));
    return model_view_orientation_choices(assembly ? app.assembly().named_views : app.part.named_views);
}

std::string_view cutting_line_prompt_text(const SectionLineState& line) {
    if (std::holds_alternative<section_line::Started>(line)) return "click the other end of the cutting line";
    if (std::holds_alternative<section_line::Complete>(line)) return "click beside the line where the section goes";
    // Reached while neither end is picked, so the text covers the whole sequence of clicks.
    return "click two points on a view to draw it (it snaps to centres, ends and midpoints, and squares when nearly "
           "level or upright), then click beside it where the section goes";
}

std::expected<double, std::string> composed_right_edge(const DrawingModeState& state, double start) {
    auto sheet = compose_active_sheet(state, state.working.revision_table);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    // The maximum starts from `start`, so the answer is never left of it: content ending at x = -5
    // gives -5 when folded from minus infinity, but 0 when folded from 0.
    return sheet_max_x(*sheet, start);
}

std::string place_projected_to_right(DrawingContext app, DrawingViewCommands& commands) {
    const ViewId parent = drawing_mode_state(app.session).projected_parent_view;
    const std::optional<Point2> point = projected_place_point(drawing_mode_state(app.session).working.views, parent);
    if (!point) return "Projected view: parent view has no geometry";
    return commands.create_projected_view(app, parent, point->x, point->y).text;
}

std::optional<std::string> place_detail_to_right(DrawingModeState& state) {
    const auto* circle = std::get_if<detail_stage::RadiusPicked>(&state.detail_stage);
    // Nothing, as distinct from a refusal text, tells the caller that there is no circle to place
    // yet.
    if (!circle) return std::nullopt;
    const std::expected<double, std::string> right =
        composed_right_edge(state, -std::numeric_limits<double>::infinity());
    if (!right) return right.error();
    // As the tool's third click on that point: the tool ends as after any placement.
    const Point2 at = detail_place_point(*right, circle->centre, circle->radius, state.detail_scale);
    // The click may replace the stage that `circle` points into, so the centre and radius are read
    // before it and the pointer is not used after it.
    std::expected<std::string, std::string> answer = detail_tool_click(state, at.x, at.y);
    return answer ? std::move(*answer) : std::move(answer.error());
}

std::string place_section_to_right(DrawingContext app, DrawingViewCommands& commands) {
    // Folding from 0 keeps the section from being placed by an edge left of the sheet's origin,
    // unlike the detail, which follows the content wherever it ends.
    const std::expected<double, std::string> right = composed_right_edge(drawing_mode_state(app.session), 0.0);
    if (!right) return right.error();
    return commands.create_section_view(
        app, section_place_x(*right, drawing_mode_state(app.session).working.pdf_options.scale));
}

}  // namespace cad::ui
