#pragma once
// Model edges projected into the sketch plane as fixed entities, and the re-projection that keeps
// an existing entity's kind and direction when the model is rebuilt.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"

namespace cad::sketch {

enum class ProjectionRefusal : std::uint8_t { NoEndpointGeometry, Degenerate, TiltedCircle, UnsupportedCurve };

std::string_view projection_refusal_text(ProjectionRefusal refusal);

using ProjectionResult = std::variant<Entity, ProjectionRefusal>;

// A fixed Line, Circle or counter-clockwise Arc in plane coordinates. The ends of an arc are put
// on its circle exactly, so that later solves are not thrown off by the kernel's vertex
// tolerance.
ProjectionResult project_edge_geometry(const Plane& plane, const EdgeInfo& edge, const std::vector<Vec3>& vertices);

// The edge projected again for the entity made from it: a line keeps the direction closest to
// the current one; nothing when the edge cannot be projected or now gives another kind.
std::optional<EntityGeo> project_source_edge(const Plane& plane, const EdgeInfo& edge,
                                             const std::vector<Vec3>& vertices, const EntityGeo& current);

// The projection, falling back to straight lines between the samples for edges without usable
// end points or of an unsupported kind.
std::vector<Entity> project_edge_entities(const Plane& plane, const EdgeInfo& edge, const std::vector<Vec3>& vertices,
                                          const std::optional<std::vector<Vec3>>& samples);

}  // namespace cad::sketch
