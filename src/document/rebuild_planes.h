#pragma once
// Services of the rebuild that need a sketch's plane or links to the model.

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

// For each of `ids` in order whose sketch exists: the ids its plane rests on, then the owners
// of its projected sources and of its vertex links (ascending entity id). Repeats stay.
void sketch_dependency_ids(const std::map<SketchId, SketchNode>& sketches, std::span<const SketchId> ids,
                           std::vector<FeatureId>& out);

// What plane resolution reads of one feature's rebuild outcome.
struct PlaneRefOutcome {
    const TopologyDescription* topology = nullptr;  // the rebuilt body's topology, when there is one
    std::optional<Plane> plane;                     // the plane a reference plane feature recorded
};

// The outcome of a feature in the rebuild in progress, or none.
using PlaneOutcomeLookup = std::function<std::optional<PlaneRefOutcome>(const FeatureId&)>;

// Resolves the constructed variants (at an angle, three points, mid-plane, parallel through a
// point), which need the reference constructions of a later layer. It gets the reference and
// its depth and resolves nested planes through resolve_plane_ref_depth with depth + 1.
using ConstructedPlaneResolver = std::function<std::expected<Plane, CadError>(const PlaneRef&, std::size_t)>;

struct PlaneResolution {
    PlaneOutcomeLookup outcome;
    ConstructedPlaneResolver constructed;  // empty: constructed planes are refused
};

// The concrete plane of a reference; `depth` counts the nesting, and depths above 64 fail.
std::expected<Plane, CadError> resolve_plane_ref_depth(const PlaneResolution& context, const PlaneRef& plane,
                                                       std::size_t depth);
std::expected<Plane, CadError> resolve_plane_ref(const PlaneResolution& context, const PlaneRef& plane);

// The frame of a standard plane: at the origin, XY with axes X and Y, YZ with Y and Z, XZ with X
// and Z (so its normal is -Y).
Plane standard_plane_frame(RefPlane plane);

// In-plane axes for a unit normal, with x x y = n.
std::pair<Vec3, Vec3> frame_from_normal(const Vec3& n);

// The sketch placement options; both act only on a plane whose base is a face or a datum.
Plane apply_plane_basis_option(const Plane& plane, const PlaneRef& ref, sketch::PlaneBasis basis);
Plane apply_plane_origin_option(const Plane& plane, const PlaneRef& ref, sketch::PlaneOrigin origin);
Plane apply_plane_options(const Plane& plane, const PlaneRef& ref, const sketch::Sketch& sketch);

// The placement of a sketch everywhere it is drawn, profiled or edited.
std::expected<Plane, CadError> resolve_sketch_plane_spec(const PlaneResolution& context, const SketchNode& node);

// Whether the plane, through offsets and reference-plane datums (at most 64 steps), rests on a face.
bool plane_ref_rests_on_face(const Document& document, const PlaneRef& plane);

// A new sketch for the plane with the placement options a new sketch on it gets.
sketch::Sketch new_sketch_for_plane(const Document& document, const PlaneRef& plane);

// The bend line a sheet-metal feature draws in a sketch: the sketch's one non-construction line
// as an edge hint (unit direction, midpoint, length). Its direction is turned round when the
// nearest base flange above the feature bends the other way for `positive`. None when the
// sketch is missing, holds no or several such lines, or cannot be placed.
std::optional<TopoHint> sketch_bend_line(const Document& document, const PlaneResolution& context,
                                         const FeatureId& feature, const SketchId& sketch, bool positive);

// Rings for every active cosmetic tapped hole whose sketch can be placed, in history order.
std::vector<CosmeticThreadRing> cosmetic_thread_rings(const Document& document, const PlaneResolution& context);

}  // namespace cad
