#pragma once
// The small rows the feature pages share: length rows that show millimetres in the document's
// display unit, angle and vector rows, the flange's "Length from" combo box, the editable list of
// face references with "Add selected face", the datum "Visible" switch and the Hem page's "Type
// and Size" section. Drawn once per frame on the UI thread; each row writes straight into the
// value it is handed and reports whether it changed it. None records an undo step except the
// datum switch, whose edit is one.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_sheet_metal.h"
#include "geometry/reference.h"
#include "ui/kit/unit_field.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The allowed ranges of the rows, millimetres.
inline constexpr double kMaxLengthMm = 1'000'000.0;
inline constexpr double kMinPositiveLengthMm = 0.1;

// The length field of the rows: 4 decimals trimmed, the unit's suffix, typed text read in the
// display unit, a typed value outside [min_mm, max_mm] refused beside the field.
UnitFieldOptions value_field_row(UnitSystem units, double min_mm, double max_mm);

// A label, then the length field. The row's accessible name is its label. A disabled row shows
// its value, takes no input and reports no change.
// 0 to 1,000,000 mm; a stored value outside stays until edited.
bool pm_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units, bool enabled = true);
// 0.1 to 1,000,000 mm; a stored value outside is clamped and written back as soon as it is shown.
bool pm_positive_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units,
                            bool enabled = true);
// -1,000,000 to 1,000,000 mm; a stored value outside stays until edited.
bool pm_signed_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units,
                          bool enabled = true);

// A label and a typed field in degrees ("°"); a typed value beyond [lo, hi] is brought to the
// nearer end with a note saying so, a stored value outside is left alone.
bool pm_angle_row(UiContext& ctx, std::string_view label, double& value_deg, double lo, double hi, bool enabled = true);

// A label and a typed plain number (the one reader's ratio kind: a number or a percentage) held
// within [lo, hi], a typed value beyond brought to the nearer end with a note; `drag_speed` per
// point of dragging.
bool pm_number_row(UiContext& ctx, std::string_view label, double& value, double lo, double hi, float drag_speed,
                   bool enabled = true);

// A label and three fields "X ", "Y ", "Z ", unbounded. With a unit each is a length in it;
// without one the raw components, 1 per point of drag. The fields are named "{label} X", ...;
// without `label_shown` the row starts with the fields, for a heading above that names it.
bool pm_vector_row(UiContext& ctx, std::string_view label, Vec3& value, std::optional<UnitSystem> units,
                   bool enabled = true, bool label_shown = true);

// The flange's "Length from" combo box with the caller's id salt; "Straight wall (legacy)" is
// listed only while it is the value.
bool length_reference_help(UiContext& ctx, FlangeLengthReference& value, std::string_view id);

// The rows of a face reference list, one per entry, each resolved on the last rebuild and
// offering "Reselect" (stale or unresolved entries) and "X".
struct FaceListResult {
    bool changed = false;
    std::optional<std::size_t> removed;  // the entry removed this frame
};
FaceListResult face_reference_list(UiContext& ctx, const DocumentSession& session,
                                   const std::optional<FeatureId>& editing, std::string_view list_label,
                                   std::vector<GeometryRef>& list, TopoKind kind = TopoKind::Face);

// "Add selected face" (or the page's own `text` where it has two lists) on the page of the
// feature `editing`: appends the checked pick, or is disabled with the pick check's refusal.
bool add_selected_face_button(UiContext& ctx, const DocumentSession& session, const std::optional<FeatureId>& editing,
                              std::vector<GeometryRef>& list, std::string_view text = "Add selected face");

// The "Visible" check box of a datum feature's page; a toggle records "toggle datum visibility".
void datum_visible_toggle(UiContext& ctx, DocumentSession& session, const FeatureId& datum);

// The Hem page's "Type and Size": the type buttons, the rows of the type and the position.
bool hem_type_and_size(UiContext& ctx, double& length_mm, double& gap_mm, HemType& type, HemPosition& position,
                       UnitSystem units);

}  // namespace cad::ui
