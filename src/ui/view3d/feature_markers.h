#pragma once
// The reference points and coordinate systems drawn in the 3D view of a part, as something a
// click can pick: a point by its dot, a coordinate system by its origin or any of its three axis
// segments. The click routing asks before it picks the model, so a marker drawn over a body wins.
// UI thread only; reads the last rebuild's results.

#include <optional>

#include "cad_core/ids.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

struct AppState;

// How near the pointer must come to a marker, in view pixels, and how long an axis is drawn.
inline constexpr double kMarkerPickPixels = 8.0;
inline constexpr double kCoordinateAxisLength = 35.0;  // millimetres

// The unsuppressed, visible reference point or coordinate system whose resolved marker lies
// strictly nearest the pointer within 8 pixels; on a tie the one met first (points before
// coordinate systems, each in feature order). The pointer is in the coordinates of `view`.
std::optional<FeatureId> pick_feature_marker(const DocumentSession& session, const Rect& view, Pos2 pointer);

}  // namespace cad::ui
