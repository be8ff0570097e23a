#pragma once
// What a part's rebuild leaves behind for its owner: each feature's outcome, the live bodies, the
// cosmetic thread rings and the sketch links it could not follow. Apart from the rebuild's engine
// (rebuild_records.h) so that the application state, which keeps the last of these per tab, does
// not carry the builder's contract, the planner and the plane services into every interface unit.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "geometry/lazy_topology.h"
#include "geometry/profile.h"

namespace cad {

// How a feature's Booleans renumbered faces and edges: old index -> new indices (empty: removed).
using BooleanHistory = ShapeHistory;

struct ReferenceAxisValue {
    Vec3 origin{};
    Vec3 direction{};
    friend bool operator==(const ReferenceAxisValue&, const ReferenceAxisValue&) = default;
};

struct CoordinateSystemValue {
    Vec3 origin{};
    Vec3 x_axis{};
    Vec3 y_axis{};
    Vec3 z_axis{};
    friend bool operator==(const CoordinateSystemValue&, const CoordinateSystemValue&) = default;
};

// What one feature produced; also the reuse cache of the next rebuild.
struct FeatureOutcome {
    // The new shape the feature built, else the shape it was given, else none.
    std::optional<ShapeHandle> body;
    std::optional<ReferenceAxisValue> axis{};
    std::optional<Plane> plane{};
    std::optional<Vec3> point{};
    std::optional<CoordinateSystemValue> frame{};
    std::vector<ShapeHandle> extra_shapes{};  // one per further body
    // The topology of `body`. Immutable once recorded and shared between copies, so that the
    // outcome snapshots of a parallel pass do not copy every description; made on its first
    // read, since most results are replaced by the next edit before anything asks.
    LazyTopology topology;
    std::optional<BooleanHistory> history{};
    std::uint32_t refs_direct = 0;
    std::uint32_t refs_matched = 0;
    std::optional<BodyId> body_id{};  // the body `body` belongs to
    // Topologies compare by value, not by which copy holds them. In the .cpp, so that every
    // includer does not instantiate the comparisons of all the members.
    friend bool operator==(const FeatureOutcome& a, const FeatureOutcome& b);
};

using FeatureOutcomes = std::unordered_map<FeatureId, FeatureOutcome>;

// One live body of the part after a rebuild.
struct BodyEntry {
    UuidBytes key{};  // fresh whenever the entry is created
    BodyId body;
    ShapeHandle shape;
    friend bool operator==(const BodyEntry&, const BodyEntry&) = default;
};

// The display rings of a cosmetic thread at one sketch point of a tapped hole.
struct CosmeticThreadRing {
    std::optional<double> thread_depth{};
    std::vector<std::pair<Vec3, Vec3>> segments{};  // 32 per ring: at the surface, and at the depth when set
    FeatureId feature{};
    Vec3 center{};
    Vec3 axis{};  // into the material
    double radius = 0;
};

// A link of a sketch to the model that could not be followed.
struct SketchLinkProblem {
    std::string message;
    SketchId sketch;
    SketchEntityId entity;
    friend bool operator==(const SketchLinkProblem&, const SketchLinkProblem&) = default;
};

}  // namespace cad
