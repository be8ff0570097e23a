#pragma once
// What projecting model edges into a sketch makes: the sketch entities the picked edges become,
// each linked to its edge, the replacement of one broken link by a newly picked edge, and why an
// edge cannot feed the sketch (not upstream of every feature that uses it, no rebuilt geometry,
// gone, a curve of another kind). Pure functions of the part, its rebuilt topologies and the
// sketch's plane, any thread; nothing here edits the document.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/profile.h"
#include "geometry/reference.h"
#include "sketch/sketch.h"

namespace cad {

struct PickedEdge {
    FeatureId feature;
    std::uint32_t index = 0;
    friend bool operator==(const PickedEdge&, const PickedEdge&) = default;
};
// In feature, then index order, each once.
void sort_picked_edges(std::vector<PickedEdge>& edges);

// The rebuilt topology of the feature; null without one.
const TopologyDescription* feature_topology(const FeatureOutcomes& results, const FeatureId& feature);

// Why a source feature may not feed the sketch: it does not come before every feature that uses
// the sketch. None when it may (a feature outside the history refuses nothing).
std::optional<std::string> check_source_upstream(const Document& document, const SketchId& sketch,
                                                 const FeatureId& source);

struct ProjectionPlan {
    std::vector<std::pair<sketch::Entity, GeometryRef>> entities;  // to add, in pick order
    std::vector<std::string> errors;
    std::size_t picked = 0;
    std::size_t already_projected = 0;
};
// The entities the picked edges make on the sketch's plane (none resolved: "the sketch plane could
// not be resolved"), edges already projected counted and skipped, each refused edge named.
ProjectionPlan plan_projection(const Document& document, const FeatureOutcomes& results, const SketchId& sketch,
                               const std::optional<Plane>& plane, std::span<const PickedEdge> picked);

struct RepairPlan {
    SketchEntityId entity;
    sketch::Entity replacement;  // the new geometry with the old flags
    GeometryRef source;
};
// The replacement geometry of `entity` from exactly one picked edge, keeping its flags.
std::expected<RepairPlan, std::string> plan_edge_repair(const Document& document, const FeatureOutcomes& results,
                                                        const SketchId& sketch, const std::optional<Plane>& plane,
                                                        std::span<const PickedEdge> picked,
                                                        const SketchEntityId& entity);

// Why a model edge could not be projected into the sketch.
std::string_view convert_no_rebuilt_geometry_text();  // its feature has no rebuilt result
std::string_view convert_edge_missing_text();         // the edge is gone from the rebuilt result
std::string_view convert_kind_mismatch_text();        // the curve is not the kind the entity needs

}  // namespace cad
