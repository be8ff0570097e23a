#pragma once
// What the selection box files share among themselves: where a box's single reference lives in
// a definition, and reads of the rebuilt-result cache. Not for pages; they use pm_boxes.h.
#include <optional>
#include <string>

#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/rebuild_outcome.h"
#include "ui/part/pm_boxes.h"

namespace cad::ui {

// The reference of an end box (End face, End face 2) when its end condition takes one.
GeometryRef* end_reference(FeatureDef& def, SelectionBox box);
const GeometryRef* end_reference(const FeatureDef& def, SelectionBox box);
// The fixed face of Convert to Sheet Metal and Insert Bends.
GeometryRef* fixed_face_of(FeatureDef& def);
const GeometryRef* fixed_face_of(const FeatureDef& def);

// The last rebuild's outcome and topology of a feature.
const FeatureOutcome* cached_outcome(const DocumentSession& session, const FeatureId& feature);
const TopologyDescription* cached_topology(const DocumentSession& session, const FeatureId& feature);
// The feature's place in the history, or none.
std::optional<std::size_t> history_position(const DocumentSession& session, const FeatureId& feature);
// The body the last rebuild recorded for the feature's result, or none.
std::optional<BodyId> recorded_body(const DocumentSession& session, const FeatureId& feature);

// A pick of a face, an edge or a vertex (not a plane, a sketch or a feature).
bool is_topology_pick(const SelectionItem& item);

}  // namespace cad::ui
