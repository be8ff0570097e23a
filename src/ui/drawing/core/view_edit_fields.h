#pragma once
// The edits the properties panel applies to detail, broken and projected views already on the
// sheet, with the edit fields the panel shows and keeps in step with the view each block
// targets. The geometry is rebuilt by the drawing's view rules; these operations pick the target,
// pass the edited values, put the result into the working copy and word the status line.
//
// The properties panel calls the sync operations every frame before it draws a block and the
// apply operations from its buttons. Each answers a status text: the confirmation, or the
// refusal as the error. The state and the edit fields are the caller's, passed by reference for
// one call. A refusal leaves the working copy as it was; the panel's frame records the undo step.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_placement.h"
#include "ui/drawing/core/sheet_edit_state.h"

namespace cad {

// ---- the edit fields of the properties panel's view blocks ----
// Each block is aimed at a view by its target in SheetEditState (`detail_edit_target`,
// `section_edit_target`, `break_edit_target`, `projected_move_target`); the fields below hold
// what the block edits, loaded from that view.

struct DetailEditFields {
    ViewId view = 0;     // the view the fields were loaded from
    double scale = 2.0;  // a multiple of the parent view's scale
    double radius = 0;   // of the circle on the parent, mm
    // The view's definition as loaded; none for a view that only carries a detail's name.
    std::optional<DetailViewSpec> loaded;
};

struct SectionEditFields {
    ViewId view = 0;
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 ZX
    double offset = 0;       // mm along the plane's reference normal
    bool flip = false;
    double hatch_spacing = 1.0;
    std::string label;         // as edited
    std::string loaded_label;  // as loaded, to tell an edit from the view's own
    std::optional<SectionViewSpec> loaded;
};

struct BreakEditFields {
    ViewId view = 0;
    BrokenViewSpec edited;  // intervals, gap, axis and style as edited
    // The view's break as loaded; none for a view without one.
    std::optional<BrokenViewSpec> loaded;
};

struct ProjectedMoveFields {
    double distance = 0;  // mm beyond the standard 20 mm gutter, as typed
    // The view the distance belongs to and its distance as last measured. The typed value is
    // replaced only when the measurement itself changes (the view was moved, undone, re-laid),
    // so a value typed before "Apply move" survives the frames until it is applied.
    std::optional<ViewId> view;
    std::optional<double> measured;
};

struct ViewEditFields {
    std::optional<DetailEditFields> detail;
    std::optional<SectionEditFields> section;
    std::optional<BreakEditFields> broken;
    ProjectedMoveFields projected;
};

// A view as the block's target chooser lists it.
struct ViewChoice {
    ViewId view = 0;
    std::string name;
    friend bool operator==(const ViewChoice&, const ViewChoice&) = default;
};

// ---- the blocks' views ----

// In view order: views with a detail definition or a name beginning "DETAIL "; with a section
// definition or a name beginning "SECTION "; with a break; with a projection.
std::vector<ViewChoice> detail_views(const SheetEditState& state);
std::vector<ViewChoice> section_views(const SheetEditState& state);
std::vector<ViewChoice> broken_views(const SheetEditState& state);
std::vector<ViewChoice> projected_views(const SheetEditState& state);

// ---- keeping the fields in step ----
// Each drops its target when the view is gone, and reloads every field from the view when the
// fields were loaded from another view or the view's definition no longer equals the copy
// loaded with them (numbers compared exactly, a NaN never equal), so an undo or an edit
// elsewhere shows up while values the user is typing survive.

void sync_detail_edit(SheetEditState& state, ViewEditFields& fields);
void sync_section_edit(SheetEditState& state, ViewEditFields& fields);
void sync_break_edit(SheetEditState& state, ViewEditFields& fields);

// The section fields of a view: for a view without a section definition, plane XY, offset 0,
// no flip and hatch spacing 1; otherwise the plane across which the definition's normal mostly
// runs (XY when |z| is not below the others, else YZ when |y| < |x|, else ZX), the offset of
// its origin along that plane's reference normal (XY +Z, YZ +X, ZX -Y), flipped when the normal
// points against it, and its hatch spacing. The label is kept twice, as edited and as loaded.
SectionEditFields section_edit_from_view(ViewId view, const std::string& label,
                                         const std::optional<SectionViewSpec>& section_def);

// The projected block's step before it lists its views: measures the targeted view; drops the
// target when nothing can be measured; otherwise takes the measurement into the typed distance
// when the fields were loaded for another view or the measurement moved by more than 1e-6 since
// the last frame, and leaves a typed distance alone while it does not.
void sync_projected_move(SheetEditState& state, ViewEditFields& fields);
// The user picked `view` in the projected block: unless it is already the target, it becomes
// the target with its measured distance (0 when none can be measured).
void pick_projected_target(SheetEditState& state, ViewEditFields& fields, ViewId view);

// ---- applying ----

// Rebuilds the targeted detail view with the edited scale and radius: "{name} updated: {scale}x
// parent, radius {radius} mm" (three decimals each), the fields reloaded. "Choose a detail view
// to edit" without a target (or fields loaded for another view), "Detail view edit failed:
// {reason}", "Detail view edit failed: view disappeared".
std::expected<std::string, std::string> apply_detail_edit(SheetEditState& state, ViewEditFields& fields);

// Applies the edited break to the targeted broken view, the annotations following:
// "{NAME} updated". "Choose a broken view to edit", "This view has no break to edit",
// "Break edit failed: {reason}", "Break edit failed: view disappeared".
std::expected<std::string, std::string> apply_break_edit(SheetEditState& state, ViewEditFields& fields);

// Takes the targeted view's break away, the annotations following: "Break removed".
// "Choose a broken view to remove", "Remove break failed: {reason}".
std::expected<std::string, std::string> remove_break_edit(SheetEditState& state);

// Moves the targeted projected view to the edited distance from its parent: "{name} moved", or
// "{name} is already at that distance" when the placement left it where it was. "Choose a
// projected view to move", the placement's own refusal, "Projected view move failed: view
// disappeared".
std::expected<std::string, std::string> apply_projected_move(SheetEditState& state, const ViewEditFields& fields);

// ---- the sections' lists ----

// A view as a section's chooser lists it, with the reason it cannot be edited now. For the
// projected list the note is the parent view's name instead (none when the parent is gone).
struct ViewEditCandidate {
    std::string name;
    ViewId view = 0;
    std::optional<std::string> message;
    friend bool operator==(const ViewEditCandidate&, const ViewEditCandidate&) = default;
};

std::vector<ViewEditCandidate> detail_edit_candidates(const SheetEditState& state);
std::vector<ViewEditCandidate> section_edit_candidates(const SheetEditState& state);
std::vector<ViewEditCandidate> broken_edit_candidates(const SheetEditState& state);
std::vector<ViewEditCandidate> projected_edit_candidates(const SheetEditState& state);

// Whether applying would change the view. Detail: no definition, or another scale or radius.
// Section: no definition, another plane (origin and axes compared exactly with the one the
// fields stand for), another hatch spacing or another label. Break: no break, or another gap or
// line style.
bool detail_edit_changed(const DrawingView& view, const DetailEditFields& fields);
bool section_edit_changed(const DrawingView& view, const SectionEditFields& fields);
bool break_edit_changed(const DrawingView& view, const BreakEditFields& fields);

}  // namespace cad
