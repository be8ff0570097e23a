#include "ui/sketch/sketch_measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "cad_core/vec_checks.h"
#include "sketch/intersect.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/state/sketch_mode_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

std::vector<sketch::EntityGeo> offset_session_preview(ConstSketchContext state) {
    std::vector<sketch::EntityGeo> out;
    if (const auto& session = sketch_tab_state(state.session).modify.offset_session)
        for (const sketch::Entity& e : session->preview) out.push_back(e.geo);
    return out;
}
std::vector<sketch::EntityGeo> transform_session_preview(ConstSketchContext state) {
    const auto& session = sketch_tab_state(state.session).modify.transform_session;
    return session ? transform_preview_geometry(*session) : std::vector<sketch::EntityGeo>{};
}

void append(std::vector<Vec2>& out, const std::vector<Vec2>& points) {
    out.insert(out.end(), points.begin(), points.end());
}

Vec2 on_circle(const Vec2& center, double r, double a) {
    return {center[0] + r * std::cos(a), center[1] + r * std::sin(a)};
}

}  // namespace

std::vector<Vec2> sketch_fit_points(ConstSketchContext state) {
    const SketchModeState& mode = state.sketch_mode;
    std::vector<Vec2> out;
    if (state.session.sketch_mode->first_point) out.push_back(*state.session.sketch_mode->first_point);
    if (mode.polyline_last_point) out.push_back(*mode.polyline_last_point);
    for (const auto* list : {&mode.polyline_points, &mode.spline_points, &mode.arc_points, &mode.ellipse_points,
                             &mode.three_point_rect_points, &mode.conic_points})
        append(out, *list);
    for (const sketch::EntityGeo& geo : offset_session_preview(state)) append(out, entity_outline_points(geo));
    for (const sketch::EntityGeo& geo : transform_session_preview(state)) append(out, entity_outline_points(geo));
    std::erase_if(out, [](const Vec2& p) { return !finite(p); });
    return out;
}

std::vector<Vec2> entity_outline_points(const sketch::EntityGeo& geo) {
    constexpr double kTurn = 2 * std::numbers::pi;
    std::vector<Vec2> out;
    if (const auto* c = std::get_if<sketch::Circle>(&geo)) {
        out.reserve(32);
        for (int k = 0; k < 32; ++k) out.push_back(on_circle(c->center, c->radius, kTurn * k / 32));
        return out;
    }
    if (const auto* a = std::get_if<sketch::Arc>(&geo)) {
        const auto [a0, a1] = sketch::arc_angle_range(a->center, a->start, a->end);
        const double r = norm(a->start - a->center);
        out.reserve(33);
        for (int k = 0; k <= 32; ++k) out.push_back(on_circle(a->center, r, a0 + (a1 - a0) * k / 32));
        return out;
    }
    return entity_sample_points(geo);
}

double screen_direction_step(ConstSketchContext state) { return std::max(0.01 * state.session.camera.distance, 1e-6); }

std::optional<Pos2> screen_direction_at(const ViewProjector& project, const Plane& frame, double step, Pos2 at, Vec2 p,
                                        Vec2 d) {
    const auto b = project(frame.to_3d(p + d * step));
    if (!b) return std::nullopt;
    const Pos2 v{b->x - at.x, b->y - at.y};
    if (!(std::hypot(v.x, v.y) > 0.001f)) return std::nullopt;
    return v;
}

std::optional<double> entity_size(const sketch::EntityGeo& geo) {
    return std::visit(
        [](const auto& g) -> std::optional<double> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::Line>) {
                return norm(g.start - g.end);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                return g.radius;
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                return norm(g.start - g.center);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                const double major = norm(g.major_axis);
                const double smaller = std::min(major, g.minor_radius);
                return std::isnan(smaller) ? major : smaller;
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return norm(g.end - g.start);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                double far = 0.0;
                for (const Vec2& p : g.control) far = std::max(far, norm(p - g.control.front()));
                return far;
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                return g.height;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind has its size");
            }
        },
        geo);
}

}  // namespace cad::ui
