#pragma once
// What a feature definition refers to: the sketches it consumes, the walk over every other id it
// reads (features, bodies, the owners of referenced faces, edges and vertices, reference axes,
// points and datum planes, also through nested plane references), the plane-reference walks
// behind them and the two conversions of the up-to-next hole form. One walk over the feature
// records (visit_feature_reads, each record's own visit_reads) reports what a definition reads; the sketch list here
// and the rebuild's dependency list (document/rebuild_plan.h) are readers of it, so a new kind's references are written
// down once. All are pure functions; only edit_each_plane_ref changes its argument.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "document/feature_reads.h"

namespace cad {

// ---- the one walk over what a feature reads ----------------------------------------------

// Reports everything the definition reads to `reads`: its kind's visit_reads, which every
// record has, so a new feature kind cannot be added without deciding what it reads.
void visit_feature_reads(const FeatureDef& def, FeatureReads& reads);

// ---- lists over the walk -----------------------------------------------------------------

// The sketches the feature consumes, in a fixed order per kind.
std::vector<SketchId> feature_sketch_ids(const FeatureDef& def);

// Appends the ids of the plane tree depth first (bases before the ids of their own level),
// skipping ids already anywhere in `out`. Planes below level 64 contribute nothing.
void collect_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out, std::size_t level);
std::vector<FeatureId> plane_ref_ids(const PlaneRef& plane);

// A Datum plane, or a plane built on one (within 64 levels).
bool plane_ref_uses_datum(const PlaneRef& plane);
// After at most 64 Offset bases: an AtAngle, ThreePoint, MidPlane or ParallelAtPoint plane.
bool plane_ref_is_constructed(const PlaneRef& plane);
// The first plane below the Offset bases (without a limit).
const PlaneRef& plane_ref_root(const PlaneRef& plane);

// The up-to-next form of a plain hole (diameter and recess kept) and the way back.
HoleKind hole_kind_from_ui(const HoleKind& kind);
HoleKind normalize_hole_kind(const HoleKind& kind);

// Calls `visit` for every plane reference a definition holds at its top level (nested planes
// are reached through these); edit_each_plane_ref lets `visit` change them.
void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit);
void edit_each_plane_ref(FeatureDef& def, const std::function<void(PlaneRef&)>& visit);

// Refuses a definition holding a plane tree nested deeper than a part file holds
// (kPlaneRefFileLevel): such a plane would save and then fail to load.
std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def);

}  // namespace cad
