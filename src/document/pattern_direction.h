#pragma once
// A pattern's direction as its page picked it (an edge, a reference axis, a standard plane's or a
// reference plane's normal, a face's normal), its label, and the unit vector it stands for in the
// part as last rebuilt; the standard planes' labels and normals. Pure functions over the document
// and the rebuild's outcomes, on any thread.

#include <cstdint>
#include <expected>
#include <string>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"

namespace cad {

// "Top Plane", "Right Plane", "Front Plane".
std::string standard_plane_label(RefPlane plane);
// The normal of a standard plane: Top +Z, Right +X, Front -Y.
Vec3 standard_plane_normal(RefPlane plane);

struct PatternDirectionRef {
    enum class Kind : std::uint8_t { Edge = 0, AxisFeature = 1, StandardPlane = 2, PlaneFeature = 3, FaceNormal = 4 };
    Kind kind = Kind::StandardPlane;
    Vec3 vector{0, 0, 1};  // Edge, FaceNormal: the stored unit direction
    std::string label{};   // Edge: the edge's label; FaceNormal: the face's label
    FeatureId feature{};   // AxisFeature, PlaneFeature
    RefPlane plane = RefPlane::XY;
    friend bool operator==(const PatternDirectionRef&, const PatternDirectionRef&) = default;
};

std::string pattern_direction_label(const PatternDirectionRef& ref, const Document& document);
// The unit vector of a reference, or why it has none.
std::expected<Vec3, std::string> resolve_pattern_direction(const PatternDirectionRef& ref, const Document& document,
                                                           const FeatureOutcomes& results);

}  // namespace cad
