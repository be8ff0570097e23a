#pragma once
// The texts of the entries of a feature page's lists: feature names (with a fixed text for a
// feature that was deleted), numbered face, edge and vertex labels with their missing mark,
// plane references, the origin axes, and the points of the faces a split line refers to. Pure
// functions of the document and the latest rebuild results.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_refs.h"
#include "document/rebuild_records.h"
#include "geometry/reference.h"

namespace cad::ui {

// One name per id, list order kept: the feature's name or "(deleted feature)".
std::vector<std::string> feature_names_or_deleted(const Document& document, std::span<const FeatureId> features);

// "Also patterns: {names of every feature after the first, joined by ", "}"; empty when the
// pattern patterns one feature or none.
std::string also_patterned_names(const Document& document, std::span<const FeatureId> features);

// One entry row of a selection box.
struct SelectionBoxItemRow {
    std::string label;
    bool missing = false;
    friend bool operator==(const SelectionBoxItemRow&, const SelectionBoxItemRow&) = default;
};

// The rows of a feature-list box ("Features to Pattern", "Features to Mirror"): the names.
std::vector<SelectionBoxItemRow> feature_box_items(const Document& document, std::span<const FeatureId> features);

// A direct pick in a box as the labels need it: its kind and the page's pick check's answer.
struct DirectPickItem {
    TopoKind kind = TopoKind::Face;
    bool missing = false;
};
using BoxItemView = std::variant<DirectPickItem, PlaneRef>;

// The boxes where a picked face stands for all of its edges.
bool box_faces_mean_all_edges(std::string_view box_title);

// One row per item, in order. Picks are numbered per kind from 1 ("Face 1", "Edge 1", "Face 2",
// "Face {} (all edges)" in the fillet and chamfer boxes); a plane reads its description and is
// missing only when it names a face that the results cannot resolve. `results` is none before
// the first rebuild.
std::vector<SelectionBoxItemRow> selection_box_item_labels(std::span<const BoxItemView> items,
                                                           std::string_view box_title, const FeatureOutcomes* results);

// Whether a plane reference names a face that the results do not resolve.
bool plane_ref_missing(const PlaneRef& plane, const FeatureOutcomes* results);

inline constexpr std::array<std::string_view, 3> kOriginAxisNames{"Origin X axis", "Origin Y axis", "Origin Z axis"};

// The name of an origin axis choice (0, 1, 2); empty for any other.
std::string_view origin_axis_name(std::size_t axis);

// One point per face reference: the face's centroid in the latest result when it resolves there,
// else the point stored with the reference.
std::vector<Vec3> face_reference_points(std::span<const GeometryRef> faces, const FeatureOutcomes* results);

}  // namespace cad::ui
