#pragma once
// Small routines of the 3D view that the feature tree and the view's own overlays call: the
// records of the reference points and frames shown in the view.
// Plain functions over the values they are given; any thread.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/kernel_values.h"
#include "sketch/sketch.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/geometry.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

// ---- reference geometry drawn in the view --------------------------------------------------

// One record per feature whose result holds such geometry; `selected` when the selection holds a
// Feature item naming the feature.
struct ReferencePointOverlay {
    std::string feature_name;
    FeatureId feature;
    Vec3 point{};
    bool selected = false;
    friend bool operator==(const ReferencePointOverlay&, const ReferencePointOverlay&) = default;
};
struct ReferenceFrameOverlay {
    std::string feature_name;
    FeatureId feature;
    CoordinateSystemValue frame;  // drawn as its three axes in red, green and blue
    bool selected = false;
    friend bool operator==(const ReferenceFrameOverlay&, const ReferenceFrameOverlay&) = default;
};

// The feature's point, respectively frame, from its rebuild result; none without one. The view
// draws the frames, and a click near a point or frame picks its feature.
std::optional<ReferencePointOverlay> reference_point_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection);
std::optional<ReferenceFrameOverlay> reference_frame_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection);

}  // namespace cad::ui
