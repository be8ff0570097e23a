#pragma once
// A new section view on the sheet from the kernel's hidden-line projection of the cut bodies and
// the loops of their cap faces: its visible edges, the hatch of the cut material and its name.
// All or nothing: the sheet and the views change only when every step succeeded.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/section_caps.h"
#include "drawing/view_section.h"

namespace cad {

// The plane to read cap loops in so that they share the projection's coordinates: the step plane's
// origin with the section view's right and up axes (the plane's own axes would mirror the loops
// against the view, since up = right × normal).
Plane section_cap_plane(const Plane& step_plane, const ProjectionFrame& frame);

// The projection's bounding box corner goes to placement + (10, 10). Returns the new view's id.
std::expected<ViewId, std::string> place_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      const std::string& name, std::span<const HlrPolyline> projected,
                                                      std::span<const std::vector<CapLoop>> cap_groups,
                                                      double hatch_spacing, double hatch_angle, Point2 placement,
                                                      const Plane& plane, std::span<const SectionStep> steps);

// The projection's origin goes to `origin`.
std::expected<ViewId, std::string> place_section_view_at_origin(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                                const std::string& name,
                                                                std::span<const HlrPolyline> projected,
                                                                std::span<const std::vector<CapLoop>> cap_groups,
                                                                double hatch_spacing, double hatch_angle, Point2 origin,
                                                                const Plane& plane, std::span<const SectionStep> steps);

}  // namespace cad
