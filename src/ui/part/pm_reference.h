#pragma once
// The Plane and Axis page commands: their states, how a pick in the graphics area, the page's
// list of planes or the selection at opening becomes one of their references, what they would
// build from those references, and their pages. The command executor opens them
// (`ReferenceGeometry`, `BeginReferenceAxis`); the page frame (pm_command.h) routes picks to them
// and commits what they build. The conversions from a selection item to a plane, line or point
// reference are shared by both commands. UI thread only.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "document/history.h"
#include "features/axis_picks.h"
#include "geometry/profile.h"
#include "ui/part/core/plane_picks.h"
#include "ui/part/page_command.h"
#include "ui/state/overlay_hooks.h"

namespace cad::ui {

struct PartLiveTabState;  // part_live_tab_state.h

struct ConstPartContext;
struct PartContext;

// ---- shared conversions -------------------------------------------------------------------------

// "Top Plane", "Right Plane", "Front Plane" for the standard planes 0, 1, 2.
std::string standard_plane_label(std::uint8_t index);

// Among x, y, z the first component whose magnitude is within 1e-9 of the vector's length of the
// largest decides the sign: the direction is reversed when it is negative. Two picks of the same
// edge from either end thus store the same direction.
Vec3 canonical_edge_direction(Vec3 direction);

// A standard plane, a datum plane feature or a planar face as a plane reference. None: the item is
// not a plane at all (the caller tries it as something else); an error: it names a plane that
// cannot be used (a suppressed or rolled-back datum plane, a face that is not planar).
std::optional<std::expected<PickedReference, std::string>> item_plane_reference(const SelectionItem& item,
                                                                                const PmPickContext& context);
// A straight edge of a feature's rebuilt result, with its midpoint, length, index and canonical
// direction; none for a curved or missing edge.
std::optional<PickedReference> edge_line_ref(const SelectionItem& edge, const PmPickContext& context);
// A vertex of a feature's rebuilt result with its position; none when it is not rebuilt.
std::optional<PickedReference> vertex_point_ref(const SelectionItem& vertex, const PmPickContext& context);

// The face items of the list and all the others, each in input order.
std::pair<std::vector<SelectionItem>, std::vector<SelectionItem>> split_face_items(
    std::span<const SelectionItem> items);

// ---- the Plane command --------------------------------------------------------------------------

// Makes the item a reference and hands it to add_plane_reference; none for an item to ignore
// silently.
std::optional<std::string> apply_plane_pick(PlaneCommandState& state, const SelectionItem& item,
                                            PmPickContext& context);
std::expected<FeatureDef, std::string> finish_reference_plane(const PlaneCommandState& state,
                                                              const PmPickContext& context);
// Draws the page; the choices of its list go to `picks`, which reach the command once the page is
// drawn (KindPageFrame::queued_picks).
void plane_command_page(UiContext& ctx, PartContext context, PlaneCommandState& plane,
                        std::vector<SelectionItem>& picks);

// Opens the Plane command on the current selection; what begin_pm_command returns.
bool begin_reference_plane(PartContext context);

// ---- the Axis command ---------------------------------------------------------------------------

// Makes the item an axis pick and hands it to add_axis_pick; none for an item to ignore silently.
std::optional<std::string> apply_axis_pick(AxisCommandState& state, const SelectionItem& item, PmPickContext& context);
std::expected<FeatureDef, std::string> finish_reference_axis(const AxisCommandState& state,
                                                             const PmPickContext& context);
// Draws the page; its choices go to `picks`, as the Plane command's page does.
void axis_command_page(UiContext& ctx, PartContext context, AxisCommandState& axis, std::vector<SelectionItem>& picks);

bool begin_reference_axis(PartContext context);

// ---- the open command ---------------------------------------------------------------------------

// The commands opened on an existing datum, for its Edit Feature page.
std::unique_ptr<PmCommand> edit_command_for(const ReferencePlane& existing);
std::unique_ptr<PmCommand> edit_command_for(const ReferenceAxis& existing);

// The state of the open Plane or Axis command of a new feature; null while none is open.
PlaneCommandState* open_plane_command(PartLiveTabState& part_mode);
const PlaneCommandState* open_plane_command(const PartLiveTabState& part_mode);
AxisCommandState* open_axis_command(PartLiveTabState& part_mode);
const AxisCommandState* open_axis_command(const PartLiveTabState& part_mode);

// What the 3D view previews while a Plane or Axis command is open and resolves.
std::optional<ReferenceGeometryPreview> reference_geometry_preview(ConstPartContext context);

}  // namespace cad::ui
