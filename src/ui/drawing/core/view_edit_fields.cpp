/*
 * Connects the typed values of the view blocks with the views of the working page. A sync step
 * finds the view a target names, clears the target if the view is gone, and reloads the fields
 * when the view no longer matches what was loaded. An apply step checks the target, hands the
 * typed values to the drawing's view rules and looks the view up again to word the status. The
 * targets live in SheetEditState and the typed values in ViewEditFields, so a sync has to run
 * after a target changes before the detail or break apply accepts its fields.
 */
#include "ui/drawing/core/view_edit_fields.h"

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
#include "drawing/view_section.h"

namespace cad {

namespace {

// The pointer type follows the container, so a const page yields a const pointer. It points into
// the container, which is why callers look the view up again after a call that may change the
// views. An unknown id gives null.
template <class Views>
auto find_view_in(Views& views, ViewId id) -> decltype(&views.front()) {
    const auto it = std::ranges::find(views, id, &DrawingView::id);
    return it == views.end() ? nullptr : &*it;
}

const DrawingView* find_working_view(const SheetEditState& state, ViewId id) {
    return find_view_in(state.working.views, id);
}

template <class Pred>
std::vector<ViewChoice> views_where(const SheetEditState& state, Pred pred) {
    std::vector<ViewChoice> out;
    for (const DrawingView& view : state.working.views)
        if (pred(view)) out.push_back({view.id, view.name});
    return out;
}

// substr clamps its length to the text, so a name shorter than the prefix compares unequal instead
// of reading past its end.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A view found by its name alone has no definition; its fields then keep the defaults, scale 2 and
// radius 0, and loaded stays empty.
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
    // For a view without a break this stays empty although edited receives a starting value.
    // apply_break_edit relies on that difference to refuse such a view.
    fields.loaded = view.broken;
    // A view without a break shows what the Break tool would start with.
    fields.edited = view.broken.value_or(BrokenViewSpec{BreakAxis::Horizontal, {}, 5.0, BreakStyle::Zigzag});
    return fields;
}

// The target's view, or none with the target dropped when the view is gone.
const DrawingView* targeted_view(const SheetEditState& state, std::optional<ViewId>& target) {
    if (!target) return nullptr;
    const DrawingView* view = find_working_view(state, *target);
    // The target is a reference into the state, so clearing it here also makes a later apply
    // refuse with its prompt to choose a view.
    if (!view) target.reset();
    return view;
}

// Calls note with the view's id and stores the answer as the candidate's message. An empty answer
// means there is nothing to report for that view.
template <class Note>
std::vector<ViewEditCandidate> candidates_of(const std::vector<ViewChoice>& views, Note note) {
    std::vector<ViewEditCandidate> out;
    for (const ViewChoice& v : views) out.push_back({v.name, v.view, note(v.view)});
    return out;
}

}  // namespace

// ---- the blocks' views ----

std::vector<ViewChoice> detail_views(const SheetEditState& state) {
    // The trailing space in the prefix counts: "DETAIL A" is listed by name, "DETAILS" is not
    // unless it has a definition.
    return views_where(state, [](const DrawingView& v) { return v.detail || starts_with(v.name, "DETAIL "); });
}

std::vector<ViewChoice> section_views(const SheetEditState& state) {
    return views_where(state, [](const DrawingView& v) { return v.section || starts_with(v.name, "SECTION "); });
}

std::vector<ViewChoice> broken_views(const SheetEditState& state) {
    return views_where(state, [](const DrawingView& v) { return v.broken.has_value(); });
}

std::vector<ViewChoice> projected_views(const SheetEditState& state) {
    return views_where(state, [](const DrawingView& v) { return v.projected.has_value(); });
}

// ---- keeping the fields in step ----

void sync_detail_edit(SheetEditState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.detail_edit_target);
    if (!view) {
        fields.detail.reset();
        return;
    }
    // The comparison is against the loaded copy, not the typed values. With a loaded scale of 2,
    // typing 3 leaves loaded equal to the view and the 3 stays; an undo that sets the view to 1.5
    // breaks the equality and the fields show 1.5.
    if (!fields.detail || fields.detail->view != view->id || !(fields.detail->loaded == view->detail))
        fields.detail = detail_fields_of(*view);
}

void sync_section_edit(SheetEditState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.section_edit_target);
    if (!view) {
        fields.section.reset();
        return;
    }
    // The label is the view's name and not part of the section definition, so it needs its own
    // comparison; otherwise a rename elsewhere would not reach the fields.
    if (!fields.section || fields.section->view != view->id || !(fields.section->loaded == view->section) ||
        fields.section->loaded_label != view->name)
        fields.section = section_edit_from_view(view->id, view->name, view->section);
}

void sync_break_edit(SheetEditState& state, ViewEditFields& fields) {
    const DrawingView* view = targeted_view(state, state.break_edit_target);
    if (!view) {
        fields.broken.reset();
        return;
    }
    if (!fields.broken || fields.broken->view != view->id || !(fields.broken->loaded == view->broken))
        fields.broken = break_fields_of(*view);
}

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

// Compares the new measurement with the last accepted one, not with the typed distance. Measured
// 10 and typed 25, the 25 stays while the view measures 10; if an undo puts the view at 12, the
// difference of 2 exceeds the tolerance and the field becomes 12.
void sync_projected_move(SheetEditState& state, ViewEditFields& fields) {
    ProjectedMoveFields& move = fields.projected;
    const std::optional<double> measured =
        state.projected_move_target ? projected_view_distance(state.working.views, *state.projected_move_target)
                                    : std::nullopt;
    if (!measured) {
        state.projected_move_target.reset();
        move = {};
        return;
    }
    const bool same_view = move.view == state.projected_move_target && move.measured;
    // Returning here keeps the old measured value as well, so tiny drifts add up against it until
    // they pass 1e-6 and cause a reload.
    if (same_view && std::abs(*measured - *move.measured) <= 1e-6) return;
    move.view = state.projected_move_target;
    move.measured = measured;
    move.distance = *measured;
}

void pick_projected_target(SheetEditState& state, ViewEditFields& fields, ViewId view) {
    // Picking the current target again must not reload, or it would overwrite a distance being
    // typed.
    if (state.projected_move_target == view) return;
    state.projected_move_target = view;
    const std::optional<double> measured = projected_view_distance(state.working.views, view);
    // Storing the measurement with its view lets the next sync find both unchanged and leave the
    // field alone. If nothing could be measured, that sync drops the target again.
    fields.projected = {measured.value_or(0.0), view, measured};
}

// ---- applying ----

std::expected<std::string, std::string> apply_detail_edit(SheetEditState& state, ViewEditFields& fields) {
    // The view id stored in the fields has to match the target, so values typed for one view
    // cannot be applied to another when the target changes before the next sync.
    const auto target = state.detail_edit_target;
    if (!target || !fields.detail || fields.detail->view != *target)
        return std::unexpected("Choose a detail view to edit");
    DrawingSheetPage& page = state.working;
    if (auto edited = edit_detail_view(page.sheet, page.views, page.dimensions, *target, fields.detail->radius,
                                       fields.detail->scale);
        !edited)
        return std::unexpected(fmt::format("Detail view edit failed: {}", edited.error()));

    // The edit received the page's views by reference, so the view is looked up afresh. Reloading
    // from it makes the loaded copy match again, and the status then reports the values the view
    // holds rather than the typed ones.
    const DrawingView* view = find_working_view(state, *target);
    if (!view) return std::unexpected("Detail view edit failed: view disappeared");
    fields.detail = detail_fields_of(*view);
    return fmt::format("{} updated: {:.3f}x parent, radius {:.3f} mm", view->name, fields.detail->scale,
                       fields.detail->radius);
}

std::expected<std::string, std::string> apply_break_edit(SheetEditState& state, ViewEditFields& fields) {
    const auto target = state.break_edit_target;
    if (!target || !fields.broken || fields.broken->view != *target)
        return std::unexpected("Choose a broken view to edit");
    const DrawingView* view = find_working_view(state, *target);
    // A view that no longer exists passes this test if its fields were loaded with a break; the
    // refusal is then up to edit_view_break.
    if (!fields.broken->loaded || (view && !view->broken)) return std::unexpected("This view has no break to edit");

    DrawingSheetPage& page = state.working;
    auto change = edit_view_break(page.sheet, page.views, page.dimensions, *target, fields.broken->edited);
    if (!change) return std::unexpected(fmt::format("Break edit failed: {}", change.error()));
    // The edit is given the dimensions but not the annotations, so these are adjusted separately
    // from the change it returns. This must come after a successful edit, as there is no change to
    // follow before it.
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);

    view = find_working_view(state, *target);
    if (!view) return std::unexpected("Break edit failed: view disappeared");
    return fmt::format("{} updated", ascii_upper(view->name));
}

// Needs only the target, not the typed fields. The target stays set afterwards, and the next sync
// reloads the block because the view's break no longer equals the loaded one.
std::expected<std::string, std::string> remove_break_edit(SheetEditState& state) {
    const auto target = state.break_edit_target;
    if (!target) return std::unexpected("Choose a broken view to remove");
    DrawingSheetPage& page = state.working;
    auto change = remove_view_break(page.sheet, page.views, page.dimensions, *target);
    if (!change) return std::unexpected(fmt::format("Remove break failed: {}", change.error()));
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);
    return std::string("Break removed");
}

std::expected<std::string, std::string> apply_projected_move(SheetEditState& state, const ViewEditFields& fields) {
    const auto target = state.projected_move_target;
    if (!target) return std::unexpected("Choose a projected view to move");
    DrawingSheetPage& page = state.working;
    const DrawingView* before = find_working_view(state, *target);
    // The edges are copied because the placement may rewrite them in place; comparing through the
    // earlier pointer afterwards would not show a difference.
    const std::vector<ViewEdge> edges_before = before ? before->edges : std::vector<ViewEdge>{};
    if (auto placed = place_projected_view(page, *target, fields.projected.distance); !placed)
        return std::unexpected(std::move(placed.error()));
    const DrawingView* view = find_working_view(state, *target);
    if (!view) return std::unexpected("Projected view move failed: view disappeared");
    // Whether the view moved is judged by its edges and not by the typed distance, so the message
    // reflects the result of the placement.
    if (view->edges == edges_before) return fmt::format("{} is already at that distance", view->name);
    return fmt::format("{} moved", view->name);
}

// ---- the sections' lists and whether an apply changes the view ----

std::vector<ViewEditCandidate> detail_edit_candidates(const SheetEditState& state) {
    const DrawingSheetPage& page = state.working;
    return candidates_of(detail_views(state),
                         [&](ViewId id) { return detail_edit_blocker(page.views, page.dimensions, id); });
}

std::vector<ViewEditCandidate> section_edit_candidates(const SheetEditState& state) {
    const DrawingSheetPage& page = state.working;
    return candidates_of(section_views(state), [&](ViewId id) -> std::optional<std::string> {
        // Success becomes an empty message and the refusal text becomes the note shown beside the
        // view.
        auto editable = check_section_view_editable(page.views, page.dimensions, id);
        if (editable) return std::nullopt;
        return std::move(editable.error());
    });
}

std::vector<ViewEditCandidate> broken_edit_candidates(const SheetEditState& state) {
    const DrawingSheetPage& page = state.working;
    return candidates_of(broken_views(state),
                         [&](ViewId id) { return break_edit_blocker(page.views, page.dimensions, id); });
}

std::vector<ViewEditCandidate> projected_edit_candidates(const SheetEditState& state) {
    return candidates_of(projected_views(state), [&](ViewId id) -> std::optional<std::string> {
        const DrawingView* view = find_working_view(state, id);
        const DrawingView* parent =
            view && view->projected ? find_working_view(state, view->projected->parent) : nullptr;
        // A missing parent gives no note, yet the view stays in the list.
        if (!parent) return std::nullopt;
        return parent->name;
    });
}

// The comparison is exact, so retyping the same number does not count as a change. The test for a
// definition comes first because the later operands dereference it.
bool detail_edit_changed(const DrawingView& view, const DetailEditFields& fields) {
    return !view.detail || fields.scale != view.detail->scale || fields.radius != view.detail->radius;
}

bool section_edit_changed(const DrawingView& view, const SectionEditFields& fields) {
    if (!view.section) return true;
    // The fields are turned back into a plane and compared whole. A tilted section plane cannot be
    // expressed by plane, offset and flip, so it counts as changed even with untouched fields.
    return section_plane_from_fields(fields.plane, fields.offset, fields.flip) != view.section->plane ||
           fields.hatch_spacing != view.section->hatch_spacing || fields.label != view.name;
}

// Looks at gap and line style alone; a difference in intervals or axis does not count here.
bool break_edit_changed(const DrawingView& view, const BreakEditFields& fields) {
    return !view.broken || fields.edited.gap != view.broken->gap || fields.edited.style != view.broken->style;
}

}  // namespace cad
