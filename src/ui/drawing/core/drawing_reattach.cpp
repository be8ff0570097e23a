/*
 * Collects one picked edge per click in the state's reattach record until each required slot has
 * one, then rebuilds the target on them. A click that finds no edge leaves the record as it was,
 * so the same slot is asked for again. The sheets are copied before the rebuild, and that copy
 * becomes the undo step only when the rebuild succeeds. Success also clears the record, which ends
 * the reattach.
 */
#include "ui/drawing/core/drawing_reattach.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/dimension_reattach.h"
#include "drawing/drawing_edge_picks.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {

constexpr double kReattachPickRadius = 4.0;

// Rebuilds the target on the picks and puts it in place; the working copy is untouched on a
// refusal.
std::expected<void, std::string> complete_reattach(DrawingModeState& state, std::span<const SlotPick> picks) {
    if (state.reattach.kind == ReattachKind::Annotation)
        return reattach_annotation_on_page(state.working, state.reattach.target, picks);
    return reattach_dimension_on_page(state.working, state.reattach.target, picks);
}

}  // namespace

DrawingToolAnswer reattach_pick(DrawingModeState& state, double x, double y) {
    const std::span<const DrawingView> views = state.working.views;
    const auto picked = pick_edge(views, x, y, kReattachPickRadius);
    if (!picked) return drawing_error("Reattach: click an edge to attach to");
    if (!find_view_edge(views, picked->view, picked->edge))
        return drawing_error("Reattach: picked edge is no longer available");

    ReattachState& reattach = state.reattach;
    EdgePoint pick{picked->view, picked->edge, picked->point};
    // A circle picked for a length means the circle's centre, not a point on it.
    if (reattach.kind == ReattachKind::Dimension && reattach.target < state.working.dimensions.size() &&
        !keeps_circle_point(state.working.dimensions[reattach.target].kind) && picked->kind == EdgePickKind::Circle)
        pick.point = kEdgeCentre;
    // An empty slot list means a single pick for slot 0, so the first click already completes it.
    if (reattach.picks_required.empty()) reattach.picks_required.push_back(0);
    reattach.picks_made.push_back(pick);
    // `reattach` refers into `state`, so the prompt below is worded with this pick already
    // counted.
    reattach.next_pick = reattach.picks_made.size();

    if (reattach.picks_made.size() < reattach.picks_required.size())
        return drawing_info(reattach_prompt(state).value_or(std::string()));

    std::vector<SlotPick> picks;
    // Picks pair with slots by position, not by value: with required slots {1}, the only click
    // goes to slot 1.
    for (std::size_t i = 0; i < reattach.picks_required.size(); ++i)
        picks.push_back(SlotPick{reattach.picks_required[i], reattach.picks_made[i]});
    // Must be taken before the rebuild, which writes into the working page; afterwards the old
    // attachment would be gone from the undo step.
    DrawingDocument before = collect_drawing_sheets(state);
    if (auto done = complete_reattach(state, picks); !done) {
        // Kind, target and required slots stay, so the next click counts as the first pick for the
        // same target.
        reattach.picks_made.clear();
        reattach.next_pick = 0;
        return drawing_error(done.error());
    }
    // Only now may the record go, since the rebuild reads its kind and target.
    reattach = ReattachState{};
    record_sheets_undo(state, std::move(before));
    return drawing_info("Reattached to the picked edge");
}

}  // namespace cad::ui
