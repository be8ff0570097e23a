#pragma once
// The texts of the entries of a feature page's lists: feature names (with a fixed text for a
// feature that was deleted), the origin axes, and the points of the faces a split line refers
// to. Pure functions of the document and the latest rebuild results. The rows of the selection
// boxes are selection_box_rows'.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_refs.h"
#include "document/rebuild_outcome.h"
#include "geometry/reference.h"

namespace cad {

// The feature's name, or "(deleted feature)" when the document no longer holds it.
std::string feature_name_or_deleted(const Document& document, const FeatureId& feature);

// One name per id, list order kept: the feature's name or "(deleted feature)".
std::vector<std::string> feature_names_or_deleted(const Document& document, std::span<const FeatureId> features);

// "Also patterns: {names joined by ", "}" for the features a pattern repeats besides its own
// feature; empty when there are none.
std::string also_patterned_names(const Document& document, std::span<const FeatureId> further_features);

inline constexpr std::array<std::string_view, 3> kOriginAxisNames{"Origin X axis", "Origin Y axis", "Origin Z axis"};

// The name of an origin axis choice (0, 1, 2); empty for any other.
std::string_view origin_axis_name(std::size_t axis);

// One point per face reference: the face's centroid in the latest result when it resolves there,
// else the point stored with the reference.
std::vector<Vec3> face_reference_points(std::span<const GeometryRef> faces, const FeatureOutcomes* results);

}  // namespace cad
