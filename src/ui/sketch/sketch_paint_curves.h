#pragma once
// The pen that draws sketch geometry over the 3D view: sketch points are placed on their plane,
// projected for the view, and joined by straight segments. Lines, arcs, circles, ellipses,
// conics, splines and text strokes are flattened here for every sketch painter (the sketch being
// edited, the other visible sketches, previews), construction geometry dashed, so that they all
// look alike. Called every frame on the user-interface thread; it keeps nothing between frames.

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

// Dashes of construction geometry, in sketch units: they keep their length at any zoom.
inline constexpr double kConstructionDash = 5.0;
// The most pieces (dash and gap) one dashed segment is cut into: zoomed far out a long line would
// otherwise make millions of sub-pixel dashes; beyond this the dashes grow instead.
inline constexpr std::size_t kMaxDashPieces = 1024;

// How a dashed segment of `length` is cut: `count` pieces of `piece` length (the last one cut
// at the end), every even piece drawn. No pieces for a length below 1e-9 or that is not finite.
struct DashCut {
    std::size_t count = 0;
    double piece = 0.0;
};
DashCut dash_cut(double length, double dash);

class SketchPen {
public:
    SketchPen(Painter& painter, const Camera& camera, const Rect& view, const Plane& plane)
        : painter_(painter), camera_(camera), view_(view), project_(camera, view), plane_(plane) {}

    Painter& painter() const { return painter_; }
    // The screen point of a sketch point; none behind the eye or for a point that is not finite.
    std::optional<Pos2> at(const Vec2& p) const;
    // The length of `pixels` screen points, in sketch units, at a sketch point (at least 1e-9).
    double sketch_length(const Vec2& at, double pixels) const;

    // Drawn only when both ends are on screen.
    void segment(const Vec2& a, const Vec2& b, Stroke stroke) const;
    // Dashes and gaps of `dash` sketch units.
    void dashed(const Vec2& a, const Vec2& b, Stroke stroke, double dash) const;
    // Consecutive points joined (and the last to the first when closed); a dashed polyline
    // leaves out every odd segment.
    void polyline(const std::vector<Vec2>& points, bool closed, bool dash, Stroke stroke) const;
    // From `start` to `end` (radians) about `centre`, as many segments as `arc_segment_count` gives
    // for its screen radius.
    void arc(const Vec2& centre, double radius, double start, double end, bool dash, Stroke stroke) const;
    void ellipse(const sketch::Ellipse& e, bool dash, Stroke stroke) const;
    void conic(const sketch::Conic& c, bool dash, Stroke stroke) const;
    // The curve through the control points; fewer than two draw nothing.
    void spline(const std::vector<Vec2>& control, bool dash, Stroke stroke) const;
    void text(const sketch::Text& t, Stroke stroke) const;

private:
    Painter& painter_;
    const Camera& camera_;
    Rect view_;
    ViewProjector project_;
    Plane plane_;
};

// How a point entity is drawn: a filled dot, or a ring of that radius.
struct PointLook {
    float radius = 3.0f;
    bool ring = false;
};

// The entity's curve by kind in one stroke; a point as `point` says.
void paint_entity_geometry(const SketchPen& pen, const sketch::EntityGeo& geo, Stroke stroke, bool dash,
                           PointLook point);

}  // namespace cad::ui
