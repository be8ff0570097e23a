#pragma once
// The planes of the 3D view: the standard planes (Top, Right, Front) and the part's reference
// planes drawn as translucent squares in the scene with their names painted over the view, and the plane under a
// pointer ray. The viewport panel calls these each frame on the user-interface thread; everything is projected
// through the camera for the view rectangle.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/view_context.h"
#include "viewport/camera.h"

namespace cad {
struct ScenePlane;  // viewport/scene_plane.h
}  // namespace cad

namespace cad::ui {

struct AppState;

struct PlaneOverlay {
    Vec3 origin{0, 0, 0};
    Vec3 u{1, 0, 0};  // unit in-plane axes
    Vec3 v{0, 1, 0};
    double half_size = 200;  // millimetres
    std::string name;
    std::array<std::uint8_t, 3> color{255, 190, 90};
    bool highlighted = false;
};

// What a pickable plane names: a standard plane (0 Top, 1 Right, 2 Front) or a plane feature.
struct PlaneCandidate {
    PlaneOverlay overlay;
    std::optional<std::uint8_t> standard;
    std::optional<FeatureId> feature;
};

struct PlanePick {
    PlaneCandidate candidate;
    Vec3 point{0, 0, 0};
};

// World points on the screen of the view rectangle for one camera, its matrices made once for
// the many points a frame's overlays project; the same answers as camera_world_to_screen: none
// behind the eye.
class ViewProjector {
public:
    ViewProjector(const Camera& camera, const Rect& viewport);
    std::optional<Pos2> operator()(const Vec3& p) const;

private:
    Matrix4 clip_{};
    Matrix4 view_{};
    Rect viewport_;
    bool orthographic_ = false;
    bool valid_ = false;
};

// One point through a projector of its own.
std::optional<Pos2> view_point(const Camera& camera, const Rect& viewport, const Vec3& p);

// The standard plane of an index with its colour and label ("Top", "Right", "Front").
PlaneOverlay standard_plane_overlay(std::uint8_t index);

// The four corners (origin -/+ h u -/+ h v) projected; corners behind the eye dropped.
std::vector<Pos2> plane_overlay_outline(const Camera& camera, const Rect& viewport, const PlaneOverlay& plane);
// The plane's square as the 3D view draws it, behind the solids that lie nearer the eye: fill at
// alpha 30 (48 highlighted), the outline three (four) times as opaque.
ScenePlane scene_plane(const PlaneOverlay& plane);
// A preview's square (a plane being placed or dragged) painted over the view as the scene would
// draw it, then its name; nothing when seen edge-on.
void draw_reference_plane_overlay(Painter& painter, const Camera& camera, const Rect& viewport,
                                  const PlaneOverlay& plane, bool dark);
// The name near the corner between -u and +v, at most 80 pixels from the origin, painted over the
// view. Nothing when fewer than three corners project apart (the square is seen edge-on).
void draw_reference_plane_label(Painter& painter, const Camera& camera, const Rect& viewport, const PlaneOverlay& plane,
                                bool dark);

// The planes a pick may hit, in order: the standard planes shown (or the selected one), then the
// visible reference-plane features whose rebuilt result holds a plane.
std::vector<PlaneCandidate> plane_candidates(ConstViewContext context);
// The nearest candidate the ray meets inside its square; the earlier one on equal distance.
std::optional<PlanePick> pick_plane_overlay(std::span<const PlaneCandidate> candidates, const Ray& ray);

// The squares of the planes shown this frame, in candidate order, for the view's scene.
std::vector<ScenePlane> reference_plane_scene(ConstViewContext context);
// Their names, painted in candidate order.
void draw_reference_planes(Painter& painter, ConstViewContext context, const Rect& viewport);

}  // namespace cad::ui
