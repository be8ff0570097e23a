#pragma once
// The cap faces a section cut exposes, as closed 2D loops in the coordinates of their cutting
// plane: full circles are sampled, straight boundaries are chained into polygons. These read a
// topology description the caller already has; none of them calls the kernel. Pure; any thread.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// A closed loop: the last point does not repeat the first.
using CapLoop = std::vector<Point2>;

// The plane of a stepped section that the face lies on: the base plane moved along its unit
// normal to the step offset nearest the face centroid's depth (the base plane, offset 0, and
// then earlier steps win ties). Axes are copied unchanged. Never fails.
Plane cap_face_section_plane(const Plane& base, std::span<const SectionStep> steps, const FaceInfo& face);

// The loops of one cap face in the plane's coordinates: its full circles first, in boundary
// order, then one polygon per connected group of straight edges. Failures are message texts.
std::expected<std::vector<CapLoop>, std::string> cap_face_loops(const TopologyDescription& topology,
                                                                const FaceInfo& face, const Plane& plane);

// One polygon loop from straight edges that chain into a single closed boundary, in chaining
// order.
std::expected<CapLoop, std::string> cap_face_polygon(const TopologyDescription& topology,
                                                     std::span<const std::uint32_t> edges, const Plane& plane);

}  // namespace cad
