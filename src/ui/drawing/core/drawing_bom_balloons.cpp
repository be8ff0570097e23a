// Place BOM, the Balloon tool and Auto Balloon.

#include "ui/drawing/core/drawing_bom_balloons.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/drawing_balloons.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheet_queries.h"
#include "drawing/drawing_sheets.h"
#include "drawing/sheet_composer.h"
#include "drawing/view_bounds.h"
#include "drawing/view_components.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {

namespace da = drawing_annotation;

// A part drawing may place a BOM it never stored: the one row naming the part.
std::optional<DrawingBom> part_bom_for(const DrawingModeState& state) {
    // A BOM already in the working copy yields nothing here, so a stored table is not replaced by
    // a generated row. An assembly drawing also yields nothing, which lets place_bom reach its
    // refusal when the page has no table.
    if (state.working.bom || !is_part_drawing(state)) return std::nullopt;
    std::optional<std::filesystem::path> path;
    // The generic lambda reads the path from whichever source alternative is recorded. A part
    // known just through its live source has none recorded, so the path stays empty and the row is
    // still made.
    if (state.working.source) path = std::visit([](const auto& source) { return source.path; }, *state.working.source);
    // Unrecorded source properties are passed as an empty map, so their absence does not stop the
    // row from being made.
    return part_drawing_bom(state.working.source_properties.value_or(std::map<std::string, std::string>{}), path,
                            std::nullopt);
}

}  // namespace

bool is_part_drawing(const DrawingModeState& state) {
    // A recorded source settles the answer by itself: a drawing recorded from something other than
    // a part answers false even if the live source is a part.
    if (state.working.source) return std::holds_alternative<drawing_source::Part>(*state.working.source);
    return live_part_source(state);
}

std::expected<std::string, std::string> place_bom(DrawingModeState& state, double x, double y) {
    // Works on a copy of the sheets and loads it back at the end, so the refusal below simply
    // drops the copy and leaves the state as it was.
    std::optional<DrawingBom> made = part_bom_for(state);
    DrawingDocument copy = collect_drawing_sheets(state);
    // This reference points into the copy, so it must not be used once the copy has been moved
    // into load_drawing_sheets.
    DrawingSheetPage& page = copy.sheets[copy.active_sheet];
    // The page's own table wins; the generated row fills in when the page has none. For a page
    // with neither, the check that follows refuses.
    if (!page.bom) page.bom = std::move(made);
    if (!page.bom) return std::unexpected(std::string("This sheet has no bill of materials to place"));
    // The origin has to be set before the balloon check, because that check receives nothing but
    // the page and learns the drop point from it.
    page.bom->origin = Point2{x, y};
    // A table dropped over balloons would hide their numbers: it moves clear of them.
    const std::optional<BomMove> move = bom_clear_of_balloons(page);
    // The shift is added to the clicked point: a drop at (100, 50) with a shift of (0, 12) ends at
    // (100, 62). Without a move the origin stays exactly where the click put it.
    if (move) page.bom->origin = Point2{x + move->shift.x, y + move->shift.y};
    // The message is worked out from the copy, so it has to be built before the copy is moved away
    // below.
    std::string text = placement_fit_message(copy, sheet_fits_paper(state, copy), "BOM placed");
    if (move)
        text += fmt::format("; moved {} {:.1f} mm to keep clear of the balloons", move->direction, move->distance);
    // Loading clears every pending pick and returns to Select; the canvas records the frame.
    load_drawing_sheets(state, std::move(copy));
    return text;
}

// Whether this is the first or the second click is told by balloon_pending alone: the first click
// fills it after its checks pass, and the second empties it.
std::expected<std::string, std::string> balloon_tool_click(DrawingModeState& state, double x, double y) {
    if (!state.working.bom) return std::unexpected(std::string("This sheet has no assembly BOM"));
    const DrawingBom& bom = *state.working.bom;

    if (state.balloon_pending) {
        // The pending balloon is used up whatever the outcome: a failed second click starts over.
        const BalloonPending pending = *std::exchange(state.balloon_pending, std::nullopt);
        // The pending balloon holds the component and not its number, so the item is looked up
        // again for the status text. This also catches a component that is no longer listed in the
        // BOM.
        const auto item = bom_item_of(bom, pending.component);
        if (!item) return std::unexpected(std::string("That component is not in this sheet's BOM"));
        // The first point is the anchor on the edge from the first click, the second is the bubble
        // at the present click. The view comes from the first click, so the bubble may lie outside
        // it.
        state.working.annotations.annotations.push_back(da::Balloon{
            DrawingPoint{pending.anchor.x, pending.anchor.y}, pending.component, DrawingPoint{x, y}, pending.view});
        return fmt::format("Placed balloon {}", *item);
    }

    const Point2 click{x, y};
    const double tolerance = scaled_pick_radius(state);
    // Once this test holds, the item chosen in the BOM panel is not consulted: a click that misses
    // the component edges is refused instead of falling through to the panel's choice.
    if (view_edges_have_components(state.working.views)) {
        const auto hit = nearest_component_edge_point(state.working.views, click, tolerance);
        if (!hit) return std::unexpected(std::string("Balloon: click an edge of a component in a view"));
        const auto item = bom_item_of(bom, hit->component);
        if (!item)
            return std::unexpected(
                std::string("Balloon: that component is not in this sheet's BOM (it is suppressed or excluded)"));
        // Stored after the BOM lookup has succeeded, so a refused first click leaves nothing
        // pending and the next click is again a first click.
        state.balloon_pending = BalloonPending{hit->component, hit->point, hit->view};
        return fmt::format("Balloon {}: click where the balloon goes", *item);
    }

    // Views made before they knew their components: the BOM panel names the item, any edge
    // gives the leader its anchor.
    if (state.bom_item) {
        // The chosen item is checked before the edge, so a component outside the BOM is reported
        // even when the click also misses.
        const auto item = bom_item_of(bom, *state.bom_item);
        if (!item) return std::unexpected(std::string("The selected component is not in this sheet's BOM"));
        const auto hit = nearest_visible_sheet_edge(state.working.views, click, tolerance);
        if (!hit) return std::unexpected(std::string("Balloon: click an edge of the component in a view"));
        // The component comes from the panel, while the edge that was hit supplies just the anchor
        // point and the view.
        state.balloon_pending = BalloonPending{*state.bom_item, hit->point, hit->view};
        return fmt::format("Balloon {}: click where the balloon goes", *item);
    }
    return std::unexpected(std::string("Choose a BOM item first"));
}

std::expected<std::string, std::string> auto_balloon(DrawingModeState& state) {
    if (!state.working.bom) return std::unexpected(std::string("Auto Balloon needs an assembly drawing with a BOM"));
    const DrawingView* target = auto_balloon_target(state.working, state.selected_view);
    if (!target)
        return std::unexpected(
            std::string("Auto Balloon needs views that know their components: update the views, "
                        "or create the drawing from the assembly again"));
    // The balloons are computed before anything is changed, so an empty result can return below
    // without leaving an undo step that does nothing.
    std::vector<DrawingAnnotation> balloons = auto_balloons(state.working, *target, active_sheet_scale(state));
    const std::string label = ascii_upper(target->name);
    if (balloons.empty()) return fmt::format("Auto Balloon: every component in {} has a balloon", label);

    // The snapshot must be taken before the insertion. Taken afterwards, it would already contain
    // the new balloons and undo would not remove them.
    DrawingDocument before = collect_drawing_sheets(state);
    const std::size_t placed = balloons.size();
    auto& list = state.working.annotations.annotations;
    // The elements are moved out of the temporary vector, so its balloons must not be read after
    // this; the text below uses just the saved count.
    list.insert(list.end(), std::make_move_iterator(balloons.begin()), std::make_move_iterator(balloons.end()));
    record_sheets_undo(state, std::move(before));
    return fmt::format("Auto Balloon placed {} balloon{} on {}", placed, placed == 1 ? "" : "s", label);
}

}  // namespace cad::ui
