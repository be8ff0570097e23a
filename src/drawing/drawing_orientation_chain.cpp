/*
 * Works out the right and sight axes of drawing views. A projected view is resolved by climbing
 * its parents to a model or standard view, then replaying the collected steps downwards through
 * project_view_basis. Section and auxiliary views instead turn the parent's axes about a line in
 * its view plane, and camera views build theirs from eye, target and up. Directions too short or
 * not finite to normalise give an empty result in the point-based and camera paths, while the
 * projection step expects usable axes from its caller.
 */
#include "drawing/drawing_orientation_chain.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

// Divides without a check, so the caller must pass a vector of nonzero, finite length.
Vec3 unit(const Vec3& v) { return v * (1.0 / norm(v)); }

// |v| finite and clearly above zero relative to the vector's own size.
std::optional<double> usable_length(const Vec3& v, double reference) {
    // The limit is relative, so model scale does not matter: a remainder of 1e-6 is usable from a
    // vector of length 1 but not from one of length 10000. The tiny floor on the reference still
    // rejects a zero vector.
    const double n = norm(v);
    if (!std::isfinite(n) || !(n > 1e-9 * std::max(reference, 1e-300))) return std::nullopt;
    return n;
}

// The right of a sight that its up hint runs along: the horizontal direction square to it, or
// the world x axis for a sight straight up or down.
Vec3 horizontal_right(const Vec3& sight) {
    // This is the cross product of the sight with world z, so a sight of (0, 1, 0) gives (1, 0,
    // 0).
    const Vec3 flat{sight[1], -sight[0], 0};
    const double length_squared = dot(flat, flat);
    return length_squared > 1e-12 ? flat * (1.0 / std::sqrt(length_squared)) : Vec3{1, 0, 0};
}

}  // namespace

ProjectionStep project_view_basis(ViewFrames frames, const Vec3& r, const Vec3& s, ProjectionSide side,
                                  ProjectionConvention convention) {
    // The cross product order depends on the frame convention; swapping it would flip up and
    // exchange the Up and Down views.
    const Vec3 u = frames == ViewFrames::Eye ? cross(r, s) : cross(s, r);
    const bool third = convention == ProjectionConvention::ThirdAngle;
    Vec3 right = r;
    Vec3 sight = s;
    Point2 offset;
    switch (side) {
        case ProjectionSide::Up:
            // With Eye frames, r = (1, 0, 0) and s = (0, 1, 0), u is (0, 0, 1): third angle looks
            // along (0, 0, -1) and first angle along (0, 0, 1). The sheet offset is the same for
            // both.
            sight = third ? -u : u;
            offset = {0, 1};
            break;
        case ProjectionSide::Down:
            sight = third ? u : -u;
            offset = {0, -1};
            break;
        case ProjectionSide::Left:
            right = third ? -s : s;
            sight = third ? r : -r;
            offset = {-1, 0};
            break;
        case ProjectionSide::Right:
            right = third ? s : -s;
            sight = third ? -r : r;
            offset = {1, 0};
            break;
        case ProjectionSide::Diagonal:
            // The diagonal view ignores the convention. For orthonormal r, s and u these two sums
            // are square to each other but have lengths of sqrt 2 and sqrt 3, hence the scaling at
            // the return.
            right = r + s;
            sight = s - r - u;
            offset = {0.7071067811865475, 0.7071067811865475};
            break;
    }
    return ProjectionStep{unit(right), unit(sight), offset};
}

ProjectionStep project_model_view_basis(const Vec3& right, const Vec3& sight, ProjectionSide side,
                                        ProjectionConvention convention) {
    return project_view_basis(ViewFrames::Eye, right, sight, side, convention);
}

// Each round tries the current id as a model view, then as a standard view, and only then as a
// projected one, so stored axes win over a parent link. An id listed in the standard-view metadata
// resolves even if the list has no view for it.
std::optional<StandardViewBasis> compose_view_transform_chain(const std::vector<DrawingView>& views,
                                                              const std::optional<StandardViews>& standard_views,
                                                              ProjectionConvention convention, ViewId view) {
    std::vector<ProjectionSide> pending;
    ViewId current = view;
    Vec3 right{};
    Vec3 sight{};
    ViewFrames frames = ViewFrames::Eye;
    for (;;) {
        auto found = std::ranges::find(views, current, &DrawingView::id);
        const DrawingView* v = found == views.end() ? nullptr : &*found;
        if (v && v->model_view) {
            right = v->model_view->right;
            sight = v->model_view->sight;
            frames = ViewFrames::Eye;
            break;
        }
        const StandardViewOrientation* orientation = nullptr;
        if (standard_views) {
            for (const auto& [o, id] : standard_views->views) {
                if (id == current) {
                    orientation = &o;
                    break;
                }
            }
        }
        if (orientation) {
            // The frame convention of the root holds for the whole chain, both in the replayed
            // steps and in the final up.
            frames = standard_views->frames;
            const StandardViewBasis base = standard_view_basis(frames, *orientation);
            right = base.right;
            sight = base.sight;
            break;
        }
        if (!v || !v->projected) return std::nullopt;
        // One link more than there are views can only come from a loop.
        if (pending.size() >= views.size()) return std::nullopt;
        pending.push_back(v->projected->direction);
        current = v->projected->parent;
    }
    // Links were gathered from the child upwards, so they are applied in reverse. For a view left
    // of one that is above the root, pending holds Left, Up, and Up must run first because Left is
    // relative to its result.
    for (auto side = pending.rbegin(); side != pending.rend(); ++side) {
        const ProjectionStep step = project_view_basis(frames, right, sight, *side, convention);
        right = step.right;
        sight = step.sight;
    }
    const Vec3 up = frames == ViewFrames::Eye ? cross(right, sight) : cross(sight, right);
    return StandardViewBasis{right, up, sight};
}

std::optional<ViewAxes> view_transform(const std::vector<DrawingView>& views,
                                       const std::optional<StandardViews>& standard_views,
                                       ProjectionConvention convention, ViewId view) {
    auto basis = compose_view_transform_chain(views, standard_views, convention, view);
    if (!basis) return std::nullopt;
    return ViewAxes{basis->right, basis->sight};
}

// Only the sight and right of the parent are read, not its up.
std::optional<ViewAxes> view_basis_from_points(const StandardViewBasis& parent, const Vec3& line, const Vec3& side) {
    const auto sight_length = usable_length(parent.sight, norm(parent.sight));
    if (!sight_length) return std::nullopt;
    const Vec3 s = parent.sight * (1.0 / *sight_length);
    // Drops the part of the line along the sight, leaving its direction in the view plane; a line
    // along the sight leaves nothing to normalise.
    const Vec3 f = line - dot(line, s) * s;
    const auto f_length = usable_length(f, norm(line));
    if (!f_length) return std::nullopt;
    Vec3 e = f * (1.0 / *f_length);
    // Removing both the sight and line parts leaves the one direction across the line, so side
    // only decides which of its two ends the viewer is on.
    const Vec3 g = side - dot(side, s) * s - dot(side, e) * e;
    const auto g_length = usable_length(g, norm(side));
    if (!g_length) return std::nullopt;
    const Vec3 n = g * (1.0 / *g_length);
    // Orients e so that a positive quarter turn about it carries the parent's sight onto -n. The
    // result then does not depend on which way the line was drawn.
    if (!(dot(cross(s, e), n) > 0)) e = -e;
    // The right axis is the parent's right given that same quarter turn about e. With right (1, 0,
    // 0), sight (0, 1, 0), line (1, 0, 0) and side (0, 0, 1), e flips to (-1, 0, 0), right stays
    // (1, 0, 0) and sight becomes (0, 0, -1).
    return ViewAxes{unit(dot(e, parent.right) * e + cross(e, parent.right)), -n};
}

std::optional<ViewAxes> auxiliary_view_basis(const StandardViewBasis& parent, const Vec3& edge_direction,
                                             Point2 sheet_direction) {
    // Sheet x and y are weights on the parent's right and up, so (0, 1) means the side its up
    // points to.
    const Vec3 side = sheet_direction.x * parent.right + sheet_direction.y * parent.up;
    if (!finite(side) || !finite(edge_direction)) return std::nullopt;
    return view_basis_from_points(parent, edge_direction, side);
}

std::optional<ViewAxes> basis_from_eye(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 forward = target - eye;
    const double length = norm(forward);
    if (!std::isfinite(length) || !(length > 0)) return std::nullopt;
    const Vec3 sight = forward * (1.0 / length);
    // The reciprocal of an extremely small length can overflow, so the scaled sight is checked
    // again before use.
    if (!finite(sight) || !(dot(sight, sight) >= 0.5)) return std::nullopt;
    Vec3 right = cross(sight, up);
    // Also taken for an up that is not finite: its cross product is not finite either.
    if (!(finite(right) && dot(right, right) > 1e-12)) right = horizontal_right(sight);
    // Takes out any leftover part along the sight, so the returned pair is square to within
    // rounding.
    right = right - dot(right, sight) * sight;
    const double right_length = norm(right);
    if (!std::isfinite(right_length) || !(right_length > 1e-12)) return std::nullopt;
    return ViewAxes{right * (1.0 / right_length), sight};
}

// Standard orientations return before either camera source is read. Named views are looked up by
// exact key, and both Current and Named go through basis_from_eye, so they share its fallback for
// an up along the sight.
std::expected<ViewAxes, std::string> model_view_axes(const ModelViewOrientation& orientation, const NamedView& current,
                                                     const std::map<std::string, NamedView>& named_views) {
    if (const std::optional<ModelViewBasis> fixed = model_view_basis(orientation)) return *fixed;
    if (std::holds_alternative<model_view_orientation::Current>(orientation)) {
        auto axes = basis_from_eye(current.eye, current.target, current.up);
        if (!axes)
            return std::unexpected(std::string("Model View: the model's current view has no usable orientation"));
        return *axes;
    }
    const std::string& name = std::get<model_view_orientation::Named>(orientation).name;
    const auto found = named_views.find(name);
    if (found == named_views.end())
        return std::unexpected(fmt::format("Model View: the model has no named view '{}'", name));
    const NamedView& view = found->second;
    auto axes = basis_from_eye(view.eye, view.target, view.up);
    if (!axes) return std::unexpected(fmt::format("Model View: the named view '{}' has no usable orientation", name));
    return *axes;
}

}  // namespace cad
