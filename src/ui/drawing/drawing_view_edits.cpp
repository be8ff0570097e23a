/*
 * Edits the views of the working page and keeps the editable copies of their values in step with
 * what that page holds. A sync step comes first: it drops a target that can no longer be found or
 * measured, and reloads the fields when the stored values differ from those last loaded. The
 * caller then changes the fields, and an apply step hands them to the drawing operations on
 * `state.working`. Outcomes come back as text for the user, failures as the error side. Moving a
 * view takes another path, through a copy of the sheets and an undo record.
 */
#include "ui/drawing/drawing_view_edits.h"
#include "ui/drawing/drawing_tab_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_edit.h"
#include "drawing/view_projected.h"
#include "ui/drawing/drawing_working_copy.h"

namespace cad::ui {

namespace {

// The result points into the container, const when the container is const, and is null when no
// view has the id. It holds only until the views change, so code that edits the page looks the
// view up again afterwards.
template <class Views>
auto find_view_in(Views& views, ViewId id) -> decltype(&views.front()) {
    const auto it = std::ranges::find(views, id, &DrawingView::id);
    return it == views.end() ? nullptr : &*it;
}

const DrawingView* find_working_view(const DrawingModeState& state, ViewId id) {
    return find_view_in(state.working.views, id);
}

template <class Pred>
std::vector<ViewChoice> views_where(const DrawingModeState& state, Pred pred) {
    std::vector<ViewChoice> out;
    for (const DrawingView& view : state.working.views)
        if (pred(view)) out.push_back({view.id, view.name});
    return out;
}

// `substr` stops at the end of the text, so a name shorter than the prefix simply compares
// unequal. Case matters.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// `loaded` takes the stored spec even when it is empty, because `sync_detail_edit` compares
// against it. Without a spec, scale and radius keep the defaults of `DetailEditFields`.
DetailEditFields detail_fields_of(const DrawingView& view) {
    DetailEditFields fields;
    fields.view = view.id;
    fields.loaded = view.detail;
    if (view.detail) {
        fields.scale = view.detail->scale;
        fields.radius = view.detail->radius;
    }
    return fields;
}

BreakEditFields break_fields_of(const DrawingView& view) {
    BreakEditFields fields;
    fields.view = view.id;
    // Stays empty for a view without a break, although `edited` is filled below;
    // `apply_break_edit` relies on this to refuse such a view.
    fields.loaded = view.broken;
    // A view without a break shows what the Break tool would start with.
    fields.edited = view.broken.value_or(BrokenViewSpec{BreakAxis::Horizontal, {}, 5.0, BreakStyle::Zigzag});
    return fields;
}

// The target's view, or none with the target dropped when the view is gone.
const DrawingView* targeted_view(const DrawingModeState& state, std::optional<ViewId>& target) {
    if (!target) return nullptr;
    const DrawingView* view = find_working_view(state, *target);
    if (!view) target.reset();
    return view;
}

}  // namespace

// ---- moving ----

std::expected<std::string, std::string> move_drawing_view(DrawingModeState& state, ViewId id, double dx, double dy) {
    const DrawingView* view = find_working_view(state, id);
    if (!view) return std::unexpected("That view no longer exists");
    // Copied now because the messages are built after the sheets are loaded again, when `view` may
    // no longer point at a live view.
    const std::string name = ascii_upper(view->name);

    DrawingDocument before = collect_drawing_sheets(state);
    // The move runs on a copy, so an error or an empty result returns with the state as it was,
    // and `before` stays intact for the undo step.
    DrawingDocument moved = before;
    auto deltas = move_view(moved.sheets[moved.active_sheet], id, dx, dy);
    if (!deltas) return std::unexpected(deltas.error().to_string());
    const std::size_t count = deltas->size();
    if (count == 0) return fmt::format("{} stays in line with its parent view", name);

    // Loading the sheets may lose the selection, so it is kept here and put back only if the view
    // is still on the working page.
    const std::optional<ViewId> selected = state.selected_view;
    load_drawing_sheets(state, std::move(moved));
    if (selected && find_working_view(state, *selected)) state.selected_view = selected;
    record_sheets_undo(state, std::move(before));
    // The count includes the view itself: 1 names it alone, 2 adds "and 1 aligned view", 3 adds
    // "and 2 aligned views".
    if (count == 1) return fmt::format("Moved {}", name);
    return fmt::format("Moved {} and {} aligned view{}", name, count - 1, count == 2 ? "" : "s");
}

// ---- the blocks' views ----

std::vector<ViewChoice> detail_views(const DrawingModeState& state) {
    // A view without a detail spec is still listed when its name starts with the prefix; its edit
    // fields then hold defaults.
    return views_where(state, [](const DrawingView& v) { return v.detail || starts_with(v.name, "DETAIL "); });
}

std::vector<ViewChoice> section_views(const DrawingModeState& state) {
    return views_where(state, [](const DrawingView& v) { return v.section || starts_with(v.name, "SECTION "); });
}

std::vector<ViewChoice> broken_views(const DrawingModeState& state) {
    return views_where(state, [](const DrawingView& v) { return v.broken.has_value(); });
}

std::vector<ViewChoice> projected_views(const DrawingModeState& state) {
    return views_where(state, [](const DrawingView& v) { return v.projected.has_value(); });
}

// ---- keeping the fields in step ----

void sync_detail_edit(DrawingModeState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.detail_edit_target);
    if (!view) {
        fields.detail.reset();
        return;
    }
    // What the user has typed survives from frame to frame as long as the stored spec equals the
    // loaded one. Another target or a change to the stored spec replaces it.
    if (!fields.detail || fields.detail->view != view->id || !(fields.detail->loaded == view->detail))
        fields.detail = detail_fields_of(*view);
}

void sync_section_edit(DrawingModeState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.section_edit_target);
    if (!view) {
        fields.section.reset();
        return;
    }
    // The label is edited with the section but stored as the view's name, outside the spec, so a
    // rename has to be checked separately.
    if (!fields.section || fields.section->view != view->id || !(fields.section->loaded == view->section) ||
        fields.section->loaded_label != view->name)
        fields.section = section_edit_from_view(view->id, view->name, view->section);
}

void sync_break_edit(DrawingModeState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.break_edit_target);
    if (!view) {
        fields.broken.reset();
        return;
    }
    if (!fields.broken || fields.broken->view != view->id || !(fields.broken->loaded == view->broken))
        fields.broken = break_fields_of(*view);
}

// Label and spec are each kept as loaded, so that later changes can be told from the user's
// typing. Without a spec the plane, offset, flip and hatch spacing stay at their defaults; with
// one, the stored plane is turned back into the plane, offset and flip choices.
SectionEditFields section_edit_from_view(ViewId view, const std::string& label,
                                         const std::optional<SectionViewSpec>& section_def) {
    SectionEditFields fields;
    fields.view = view;
    fields.label = label;
    fields.loaded_label = label;
    fields.loaded = section_def;
    if (!section_def) return fields;

    const SectionPlaneChoice choice = section_plane_choice(section_def->plane);
    fields.plane = choice.plane;
    fields.offset = choice.offset;
    fields.flip = choice.flip;
    fields.hatch_spacing = section_def->hatch_spacing;
    return fields;
}

void sync_projected_move(DrawingModeState& state, ViewEditFields& fields) {
    ProjectedMoveFields& move = fields.projected;
    // The distance is measured from the views on each call rather than stored, so a move made
    // elsewhere shows up here. No measurement means the target is dropped and the fields are
    // cleared.
    const std::optional<double> measured =
        state.projected_move_target ? projected_view_distance(state.working.views, *state.projected_move_target)
                                    : std::nullopt;
    if (!measured) {
        state.projected_move_target.reset();
        move = {};
        return;
    }
    const bool same_view = move.view == state.projected_move_target && move.measured;
    // Compares with the last measurement, not with the typed distance. If the view measures 12 and
    // the user types 20, the 20 stays; if the view then measures 15, the field becomes 15. The
    // tolerance keeps rounding noise from discarding typed input.
    if (same_view && std::abs(*measured - *move.measured) <= 1e-6) return;
    move.view = state.projected_move_target;
    move.measured = measured;
    move.distance = *measured;
}

void pick_projected_target(DrawingModeState& state, ViewEditFields& fields, ViewId view) {
    // Picking the current target again keeps the distance already typed.
    if (state.projected_move_target == view) return;
    state.projected_move_target = view;
    const std::optional<double> measured = projected_view_distance(state.working.views, view);
    // A view that cannot be measured gets distance 0 and no measurement; the next
    // `sync_projected_move` then drops it unless it has become measurable.
    fields.projected = {measured.value_or(0.0), view, measured};
}

// ---- applying ----

std::expected<std::string, std::string> apply_detail_edit(DrawingModeState& state, ViewEditFields& fields) {
    const auto target = state.detail_edit_target;
    // The fields must have been loaded from this very view, otherwise one view's values would be
    // written to another.
    if (!target || !fields.detail || fields.detail->view != *target)
        return std::unexpected("Choose a detail view to edit");
    DrawingSheetPage& page = state.working;
    if (auto edited = edit_detail_view(page.sheet, page.views, page.dimensions, *target, fields.detail->radius,
                                       fields.detail->scale);
        !edited)
        return std::unexpected(fmt::format("Detail view edit failed: {}", edited.error()));

    const DrawingView* view = find_working_view(state, *target);
    if (!view) return std::unexpected("Detail view edit failed: view disappeared");
    // Reloads from the stored view, so the message reports the values actually kept and the next
    // sync finds nothing to reload.
    fields.detail = detail_fields_of(*view);
    return fmt::format("{} updated: {:.3f}x parent, radius {:.3f} mm", view->name, fields.detail->scale,
                       fields.detail->radius);
}

std::expected<std::string, std::string> apply_break_edit(DrawingModeState& state, ViewEditFields& fields) {
    const auto target = state.break_edit_target;
    if (!target || !fields.broken || fields.broken->view != *target)
        return std::unexpected("Choose a broken view to edit");
    const DrawingView* view = find_working_view(state, *target);
    // Refuses when either the loaded copy or the current view has no break. A view that is not
    // found passes this check and is left to `edit_view_break`.
    if (!fields.broken->loaded || (view && !view->broken)) return std::unexpected("This view has no break to edit");

    DrawingSheetPage& page = state.working;
    auto change = edit_view_break(page.sheet, page.views, page.dimensions, *target, fields.broken->edited);
    if (!change) return std::unexpected(fmt::format("Break edit failed: {}", change.error()));
    // Runs only after the break edit succeeded, since it needs the change that edit returns to
    // adjust the page's annotations.
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);

    // Looked up again because the edit was given the page's views, which may leave the earlier
    // pointer stale.
    view = find_working_view(state, *target);
    if (!view) return std::unexpected("Break edit failed: view disappeared");
    return fmt::format("{} updated", ascii_upper(view->name));
}

std::expected<std::string, std::string> remove_break_edit(DrawingModeState& state) {
    const auto target = state.break_edit_target;
    if (!target) return std::unexpected("Choose a broken view to remove");
    DrawingSheetPage& page = state.working;
    auto change = remove_view_break(page.sheet, page.views, page.dimensions, *target);
    if (!change) return std::unexpected(fmt::format("Remove break failed: {}", change.error()));
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);
    return std::string("Break removed");
}

std::expected<std::string, std::string> apply_projected_move(DrawingModeState& state, const ViewEditFields& fields) {
    const auto target = state.projected_move_target;
    if (!target) return std::unexpected("Choose a projected view to move");
    DrawingSheetPage& page = state.working;
    const DrawingView* before = find_working_view(state, *target);
    // A copy, not a reference, since the placement below works on the same page and the old edges
    // are needed for the comparison afterwards.
    const std::vector<ViewEdge> edges_before = before ? before->edges : std::vector<ViewEdge>{};
    if (auto placed = place_projected_view(page, *target, fields.projected.distance); !placed)
        return std::unexpected(std::move(placed.error()));
    const DrawingView* view = find_working_view(state, *target);
    if (!view) return std::unexpected("Projected view move failed: view disappeared");
    // Unchanged edges mean the view was already where the distance puts it, which is reported as a
    // success with its own text.
    if (view->edges == edges_before) return fmt::format("{} is already at that distance", view->name);
    return fmt::format("{} moved", view->name);
}

}  // namespace cad::ui
