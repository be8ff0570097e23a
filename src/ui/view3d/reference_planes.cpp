/*
 * Decides which reference planes the view offers, and projects, draws and hit-tests them as finite
 * squares. plane_candidates builds the list from the session; reference_plane_scene turns it into
 * coloured squares for the scene, draw_reference_planes adds the names with the 2D painter, and
 * pick_plane_overlay tests such a list against a ray. Screen positions come from ViewProjector,
 * which gives no point for what lies behind the eye. Drawing and picking both use half_size along
 * u and v, so these must be perpendicular unit vectors for the visible square and the clickable
 * one to agree.
 */
#include "ui/view3d/reference_planes.h"

#include <algorithm>
#include <cmath>

#include "document/bodies.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/plane_visibility.h"
#include "viewport/scene_plane.h"
#include "viewport/view_math.h"

namespace cad::ui {

// World vectors are cad's; the toolkit's points have operators of their own in this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

constexpr double kFeaturePlaneHalfSize = 150;

// Adding 0.5 before the cast rounds to the nearest step, and the clamp keeps a large factor from
// leaving the range of a byte.
std::uint8_t boosted(std::uint8_t c, float factor) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(c) * factor + 0.5f, 0.0f, 255.0f));
}

bool standard_selected(const DocumentSession& session, std::uint8_t index) {
    return std::any_of(session.selection.begin(), session.selection.end(), [&](const SelectionItem& item) {
        return item.kind == SelectionKind::ReferencePlane && item.plane == index;
    });
}

// A new sketch or profile sketch waiting for its plane offers all three standard planes, hidden
// or not: otherwise a new part, whose planes start hidden, would have nothing to click. The Hole
// Wizard waits for a model face and takes no plane.
bool planes_offered_for_pick(ConstViewContext context) {
    // The null test on part_mode has to come first, because the next line reads through that
    // pointer.
    if (!context.part_mode || context.session.editor_mode != EditorMode::Part) return false;
    const auto& step = context.part_mode->panel_edit.profile_step;
    return step && step->waiting_for_pick() && step->kind != ProfileCommandKind::HoleWizard;
}

// Hovering and selecting count alike here, so a feature's plane lights up in the same way for
// either.
bool feature_highlighted(const DocumentSession& session, const FeatureId& feature) {
    const SelectionItem item = SelectionItem::feature(feature);
    if (session.hovered && same_selection_item(*session.hovered, item)) return true;
    return selection_contains(item, session.selection);
}

// Seen edge-on the square collapses to a segment: fewer than three distinct points, or no area.
bool seen_face_on(const std::vector<Pos2>& points) {
    std::vector<Pos2> distinct;
    for (const Pos2& p : points) {
        // Corners less than half a pixel apart count as one, so a square shrunk to almost a point
        // also fails the test below.
        if (std::none_of(distinct.begin(), distinct.end(), [&](Pos2 q) { return length(p - q) < 0.5f; }))
            distinct.push_back(p);
    }
    if (distinct.size() < 3) return false;
    // Shoelace sum over the closed outline, with the modulo joining the last point to the first. A
    // 10 by 10 pixel square sums to 200 in magnitude, so the limit of 1.0 stands for half a square
    // pixel. The sign depends on which side of the plane faces the viewer, hence the absolute
    // value.
    double twice_area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Pos2 a = points[i], b = points[(i + 1) % points.size()];
        twice_area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice_area) >= 1.0;
}

}  // namespace

ViewProjector::ViewProjector(const Camera& camera, const Rect& viewport)
    : viewport_(viewport),
      orthographic_(camera.projection == Projection::Orthographic),
      valid_(viewport.width() > 0 && viewport.height() > 0) {
    // An empty view would divide by a zero height in the aspect ratio. The matrices are then left
    // unset, and operator() must test valid_ before it touches them.
    if (!valid_) return;
    clip_ = camera_matrices(camera, static_cast<double>(viewport.width()) / viewport.height());
    view_ = camera_view_matrix(camera);
}

std::optional<Pos2> ViewProjector::operator()(const Vec3& p) const {
    if (!valid_) return std::nullopt;
    const auto clip = transform_homogeneous(clip_, {p[0], p[1], p[2], 1});
    // Written as a negated comparison so that a NaN w is rejected together with zero and negative
    // ones, before the division.
    if (!(clip[3] > 1e-12)) return std::nullopt;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // An orthographic view keeps w at 1: what lies behind the eye has a positive view depth.
    if (orthographic_ && transform_homogeneous(view_, {p[0], p[1], p[2], 1})[2] >= 0) return std::nullopt;
    // Maps -1..1 to the view rectangle, with y flipped because screen y grows downwards. In a view
    // 800 wide starting at x = 100, nx = 0.5 lands at 100 + 1.5 * 0.5 * 800 = 700.
    const double w = viewport_.width(), h = viewport_.height();
    return Pos2{viewport_.min.x + static_cast<float>((nx + 1) * 0.5 * w),
                viewport_.min.y + static_cast<float>((1 - ny) * 0.5 * h)};
}

std::optional<Pos2> view_point(const Camera& camera, const Rect& viewport, const Vec3& p) {
    return ViewProjector(camera, viewport)(p);
}

PlaneOverlay standard_plane_overlay(std::uint8_t index) {
    static constexpr std::array<std::string_view, 3> kNames{"Top", "Right", "Front"};
    static constexpr std::array<std::array<std::uint8_t, 3>, 3> kColors{
        {{80, 150, 255}, {255, 120, 110}, {110, 255, 130}}};
    // An index above 2 is treated as 2, which keeps both table lookups in range.
    const std::size_t i = std::min<std::size_t>(index, 2);
    const PlaneFrame frame = standard_plane_at(static_cast<int>(i), 0.0);
    PlaneOverlay p;
    p.u = frame.x_axis;
    p.v = frame.y_axis;
    p.half_size = 200;
    p.name = std::string(kNames[i]);
    p.color = kColors[i];
    return p;
}

// The corners run round the square in order, so the projected points form a polygon without
// crossing edges. A corner that does not project is left out, so the result holds from zero to
// four points and callers must check it before filling.
std::vector<Pos2> plane_overlay_outline(const Camera& camera, const Rect& viewport, const PlaneOverlay& plane) {
    const double h = plane.half_size;
    const std::array<Vec3, 4> corners{
        plane.origin - h * plane.u - h * plane.v, plane.origin + h * plane.u - h * plane.v,
        plane.origin + h * plane.u + h * plane.v, plane.origin - h * plane.u + h * plane.v};
    const ViewProjector project(camera, viewport);
    std::vector<Pos2> points;
    for (const Vec3& c : corners) {
        if (auto p = project(c)) points.push_back(*p);
    }
    return points;
}

ScenePlane scene_plane(const PlaneOverlay& plane) {
    const double h = plane.half_size;
    const std::array<Vec3, 4> corners{
        plane.origin - h * plane.u - h * plane.v, plane.origin + h * plane.u - h * plane.v,
        plane.origin + h * plane.u + h * plane.v, plane.origin - h * plane.u + h * plane.v};
    ScenePlane out;
    for (std::size_t i = 0; i < 4; ++i)
        out.corners[i] = Vec3f{static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]),
                               static_cast<float>(corners[i][2])};
    const auto [r, g, b] = plane.color;
    const Color32 fill = Color32::from_straight(r, g, b, plane.highlighted ? 48 : 30);
    const float k = plane.highlighted ? 4.0f : 3.0f;
    // The straight colour of the fill; the outline as the same colour made k times as opaque.
    out.fill = {r / 255.0f, g / 255.0f, b / 255.0f, fill.a / 255.0f};
    // A highlighted plane gets 48 * 4 = 192 and a plain one 30 * 3 = 90, so the outline stays
    // clearly stronger than the fill in both cases.
    const std::uint8_t outline_alpha = boosted(fill.a, k);
    out.outline = {r / 255.0f, g / 255.0f, b / 255.0f, outline_alpha / 255.0f};
    return out;
}

void draw_reference_plane_label(Painter& painter, const Camera& camera, const Rect& viewport, const PlaneOverlay& plane,
                                bool dark) {
    if (!seen_face_on(plane_overlay_outline(camera, viewport, plane))) return;

    // The label sits towards the square's corner, never farther out than 80 pixels.
    const double pixel = camera_view_height_at(camera, plane.origin, viewport.height());
    // With 0.5 mm to a pixel, 80 pixels are 40 mm, and dividing by the square root of 2 gives a
    // step of 28.3 mm along each axis, 40 mm along the diagonal. Zoomed far out, the cap at
    // half_size takes over: 200 gives 141.4 each way, still inside the square.
    double d = 80.0 * pixel;
    // NaN is handled before std::min, which would return it unchanged when it is the first
    // argument.
    d = std::isnan(d) ? plane.half_size : std::min(d, plane.half_size);
    d = std::max(d, 0.0) / std::sqrt(2.0);
    if (auto at = view_point(camera, viewport, plane.origin + d * plane.v - d * plane.u);
        at && viewport.contains(*at)) {
        const Color32 text = dark ? Color32{190, 200, 215, 255} : Color32{115, 123, 136, 255};
        painter.text(*at, TextAlign::LeftTop, plane.name, FontRequest{14.0f, FontFamily::proportional()}, text);
    }
}

void draw_reference_plane_overlay(Painter& painter, const Camera& camera, const Rect& viewport,
                                  const PlaneOverlay& plane, bool dark) {
    const std::vector<Pos2> points = plane_overlay_outline(camera, viewport, plane);
    if (seen_face_on(points)) {
        const ScenePlane square = scene_plane(plane);
        const auto color = [](const std::array<float, 4>& c) {
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
            };
            return Color32::from_straight(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
        };
        // Corners that project all lie in front of the eye, so the outline stays convex even when
        // one was dropped and a triangle remains.
        painter.convex_fill(points, color(square.fill));
        painter.path(points, true, {plane.highlighted ? 1.5f : 1.0f, color(square.outline)});
    }
    draw_reference_plane_label(painter, camera, viewport, plane, dark);
}

std::vector<PlaneCandidate> plane_candidates(ConstViewContext context) {
    std::vector<PlaneCandidate> out;
    const bool offered = planes_offered_for_pick(context);
    for (std::uint8_t i = 0; i < 3; ++i) {
        const bool selected = standard_selected(context.session, i);
        // Selecting a standard plane is enough to list it while it is hidden; a feature plane
        // further down has to be visible.
        if (!standard_plane_shown(ConstViewContext{context}, i) && !selected && !offered) continue;
        PlaneCandidate c;
        c.overlay = standard_plane_overlay(i);
        c.overlay.highlighted =
            selected || (context.session.hovered &&
                         same_selection_item(*context.session.hovered, SelectionItem::reference_plane(i)));
        c.standard = i;
        out.push_back(std::move(c));
    }
    for (const FeatureNode& node : context.session.part.features) {
        if (!std::holds_alternative<ReferencePlane>(node.def) || !is_datum_visible(context.session.part, node.id))
            continue;
        const auto result = context.session.rebuild_result().feature_results.find(node.id);
        // A feature with no entry in the rebuild results, or an entry without a plane, has no
        // known position and is skipped.
        if (result == context.session.rebuild_result().feature_results.end() || !result->second.plane) continue;
        const Plane& plane = *result->second.plane;
        PlaneCandidate c;
        c.overlay.origin = plane.origin;
        c.overlay.u = normalized(plane.x_axis);
        c.overlay.v = normalized(plane.y_axis);
        c.overlay.half_size = kFeaturePlaneHalfSize;
        c.overlay.name = node.name;
        c.overlay.highlighted = feature_highlighted(context.session, node.id);
        c.feature = node.id;
        out.push_back(std::move(c));
    }
    return out;
}

// Intersects the ray with each plane and keeps the nearest hit inside its square. From (0,0,10)
// along (0,0,-1), a plane at z = 0 gives denom = -1 and t = -10 / -1 = 10. The sign of denom is
// not tested, so a plane can be picked from either side.
std::optional<PlanePick> pick_plane_overlay(std::span<const PlaneCandidate> candidates, const Ray& ray) {
    std::optional<PlanePick> best;
    double best_t = INFINITY;
    for (const PlaneCandidate& c : candidates) {
        const PlaneOverlay& p = c.overlay;
        const Vec3 n = normalized(cross(p.u, p.v));
        const double denom = dot(ray.direction, n);
        // A ray running parallel to the plane would divide by almost zero.
        if (std::abs(denom) < 1e-12) continue;
        const double t = dot(p.origin - ray.origin, n) / denom;
        if (!std::isfinite(t) || t < 0) continue;
        const Vec3 hit = ray.origin + t * ray.direction;
        if (std::abs(dot(hit - p.origin, p.u)) > p.half_size || std::abs(dot(hit - p.origin, p.v)) > p.half_size)
            continue;
        // The strict comparison keeps the earlier candidate on a tie, so in a list from
        // plane_candidates a standard plane wins over a feature plane hit at exactly the same t.
        if (t < best_t) {
            best_t = t;
            best = PlanePick{c, hit};
        }
    }
    return best;
}

std::vector<ScenePlane> reference_plane_scene(ConstViewContext context) {
    std::vector<ScenePlane> out;
    for (const PlaneCandidate& c : plane_candidates(context)) out.push_back(scene_plane(c.overlay));
    return out;
}

// Paints the names only; the squares come from reference_plane_scene. Both walk plane_candidates,
// so with the same context each square has its matching label.
void draw_reference_planes(Painter& painter, ConstViewContext context, const Rect& viewport) {
    const bool dark = context.theme == ThemeMode::dark;
    for (const PlaneCandidate& c : plane_candidates(context)) {
        draw_reference_plane_label(painter, context.session.camera, viewport, c.overlay, dark);
    }
}

}  // namespace cad::ui
