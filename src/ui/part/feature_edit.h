#pragma once
// Editing a feature already in the part, three ways: its page opened from the tree (a working copy
// accepted as a whole, one undo step "edit feature", or cancelled without a trace), one dimension
// dragged with an in-view handle (one step "drag feature {}" on release), or one dimension typed
// into the in-view box (one step "edit feature {}"). The status line says what happened.
//
// Called by the feature tree, the left panel's Accept and Cancel, and the viewport. UI thread only;
// the preview is the tab's worker's and never waited for.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/configurations.h"
#include "document/feature_def.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// The dimension indices of the in-view handles and box, and the words their undo labels use. A
// hole's two handles run along its axis, so they drive its depth and counterbore depth (3, 4),
// not its diameter.
inline constexpr std::array<std::string_view, 8> kFeatureDimensionNames{
    "depth", "depth 2", "flange length", "depth", "counterbore depth", "radius", "distance", "thickness"};

// Where the part's edits of feature values go: the configuration shown, or every configuration
// while the user chose "All configurations".
ConfigurationScope configuration_scope(ConstPartContext context);
// What a status line adds after an edit in a part with configurations: " in {configuration}"
// (the base one is "Default") or " in all configurations"; nothing without configurations.
std::string configuration_scope_note(ConstPartContext context);

// Whether a kind of feature opens an edit page.
bool feature_kind_editable(const FeatureDef& def);

// Opens the edit of a feature through its family's opener (`open_feature_page`): false without a
// word while a new feature's page, a profile command or a page command is open, for a missing
// feature or a kind without an edit; false with "Edit Feature: finish or cancel the open {} edit
// before editing {}" while another feature's edit is open. Otherwise the working copy is the
// feature's definition (old extrude flags folded), the feature becomes the selection and "Edit
// Feature: preview changes, then accept or cancel".
bool edit_feature_from_tree(PartContext context, const FeatureId& feature);
// Closes the edit of that feature without change ("Feature edit cancelled"); false when no edit of
// it is open. The document is not touched.
bool cancel_feature_edit(PartContext context, const FeatureId& feature);
// Accepts the edit of that feature: true when it closed, committed as one undo step "edit feature"
// ("Feature edit accepted") or unchanged ("Feature unchanged"). False, the edit left open, when its
// values fail their check (the page shows why), when a conversion check refuses ("Cannot accept:
// {}"), or when no edit of it is open; a feature gone from the history cancels the edit (false).
bool commit_feature_edit(PartContext context, const FeatureId& feature);

// Starts a handle drag of dimension `dimension`: on the open new feature's definition, else on the
// first selected item when it is a feature of the history. False while a drag is under way or
// with nothing to drag. `start`: the pointer (x, y) and the handle's screen direction (x, y) at
// the press, the value then (millimetres) and the screen points per millimetre along the handle.
bool begin_handle_drag(PartContext context, std::uint8_t dimension, const std::array<double, 6>& start);
// Ends the handle drag. Of an existing feature whose value moved: one undo step "drag feature {}"
// and a rebuild; a drag back to the start value, or of a new feature's page, records nothing.
void drag_feature_edit(PartContext context);

// One pointer move of the handle drag, at (x, y) screen points: the start value plus the pointer's
// travel along the handle's screen direction in millimetres, applied to the definition as the
// drag began; previewed on the feature or on the open page. Nothing without a drag; a degenerate
// direction or scale keeps the start value.
void drag_feature_handle(PartContext context, double x, double y);
// Drops the handle drag: the preview goes, and the open page's definition returns to where the
// drag began. A drag of an existing feature recorded nothing, so nothing is undone.
void cancel_feature_drag(PartContext context);

// Commits the in-view dimension box: the typed number in the part's display unit ("Invalid
// dimension value" when it is none). A feature's dimension is one undo step "edit feature {}"
// ("Dimension updated", or "Dimension unchanged" when nothing moved); the open new feature's page
// takes the value without an undo step.
void edit_feature_from_viewport(PartContext context);
// Drops the in-view dimension box without change.
void drop_dimension_edit(PartContext context);

}  // namespace cad::ui
