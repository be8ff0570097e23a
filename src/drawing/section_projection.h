#pragma once
// The section road of the drawing views: the source solids, already copied into place, cut by a
// section's plane (stepped or not), the cut faces that lie in the plane turned into hatch loops
// in the view's coordinates, and the remaining pieces projected with hidden lines, all in one
// kernel call per view; one stored section recomputed for a sheet refresh; and the small rules
// and texts of section views. Any thread. Every piece the cut makes is released before these
// return, on every path; shapes the caller copied into place stay the caller's.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "geometry/kernel.h"

namespace cad {

// The texts a cut that meets no solid answers: a section being made or edited, and a stored
// section recomputed for a refresh.
inline constexpr std::string_view kSectionMissesSolid =
    "The section plane does not cross a visible solid. Adjust the offset or direction.";
inline constexpr std::string_view kStoredSectionMissesSolid = "its cutting plane no longer crosses a visible solid";

// Cuts each placed shape (its pieces released here whatever happens), takes the faces of each
// piece that lie in the plane or one of its steps as hatch regions, and projects the pieces with
// `frame`. "Section cut failed: {}", "Section topology failed: {}", "Section cap cannot be
// hatched: {}", "Section projection failed: {}"; `misses` when no piece or no cut face is left.
std::expected<regenerated_view::Section, std::string> cut_and_project_section(
    GeometryKernel& kernel, std::span<const ShapeHandle> placed, const Plane& plane, std::span<const SectionStep> steps,
    const ProjectionFrame& frame, std::string_view misses);

// One stored section view computed again from the placed solids: its frame from its stored plane
// or cutting line (that failure's text as it is), then the cut with kStoredSectionMissesSolid.
std::expected<regenerated_view::Section, std::string> reproject_section_view(GeometryKernel& kernel,
                                                                             std::span<const ShapeHandle> placed,
                                                                             const SectionViewSpec& section);

// The box (lower-left, upper-right) of every finite point of a projection; none without one.
struct ProjectionExtent {
    Point2 min;
    Point2 max;
};
std::optional<ProjectionExtent> projection_extent(std::span<const HlrPolyline> lines);

// "{view} cannot be updated: {reason}": a section the sheet refresh could not recompute.
std::string section_update_failure(std::string_view view_name, std::string_view reason);

// Whether some step does not come strictly after the one before it along the cutting line (a
// position that is not a number counts as out of order).
bool section_steps_out_of_order(std::span<const SectionStep> steps);

// The status of a placed section that had to move off other views: `status` followed by ", moved
// along its projection line clear of {views}" with the names of the views, as the page names
// them; `status` itself when it moved past none.
std::string moved_clear_status(std::string status, const DrawingSheetPage& page, std::span<const ViewId> cleared);

// A cut along a drawn line that meets nothing reads as a hint to draw it across the part.
std::string cutting_line_error_text(std::string_view text);

}  // namespace cad
