#include "drawing/view_placement.h"
#include "drawing/view_vectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/drawing_sheets.h"
#include "drawing/view_broken.h"

namespace cad {

namespace {

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool valid_scale(double s) { return std::isfinite(s) && s > 0; }
const DrawingView* find(std::span<const DrawingView> views, ViewId id) {
    for (const DrawingView& v : views)
        if (v.id == id) return &v;
    return nullptr;
}

struct Box {
    Point2 min;
    Point2 max;
};

std::optional<Box> view_box(const DrawingView& view) {
    Box box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    bool any = false;
    for (const ViewEdge& e : view.edges)
        for (const Point2& p : e.points) {
            if (!finite(p)) continue;
            any = true;
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    if (!any) return std::nullopt;
    return box;
}

bool in_standard_views(const DrawingSheetPage& page, ViewId id) {
    if (!page.standard_views) return false;
    return std::ranges::any_of(page.standard_views->views, [id](const auto& entry) { return entry.second == id; });
}

}  // namespace

double effective_view_scale(const DrawingSheetPage& page, const DrawingView& view) {
    if (in_standard_views(page, view.id)) return valid_scale(view.scale) ? view.scale : 1.0;
    ViewId current = view.id;
    for (std::size_t step = 0; step <= page.views.size(); ++step) {
        const DrawingView* v = find(page.views, current);
        if (!v) return 1.0;
        if (v->model_view) return valid_scale(view.scale) ? view.scale : 1.0;
        if (v->projected) current = v->projected->parent;
        else if (v->auxiliary) current = v->auxiliary->parent;
        else return 1.0;
    }
    return 1.0;
}

const DrawingView* root_model_view(std::span<const DrawingView> views, ViewId id) {
    ViewId current = id;
    for (std::size_t step = 0; step <= views.size(); ++step) {
        const DrawingView* v = find(views, current);
        if (!v) return nullptr;
        if (v->model_view) return v;
        if (v->projected) current = v->projected->parent;
        else if (v->auxiliary) current = v->auxiliary->parent;
        else return nullptr;
    }
    return nullptr;
}

std::optional<StandardViewOrientation> standard_view_orientation(const DrawingSheetPage& page, ViewId id) {
    if (!page.standard_views) return std::nullopt;
    for (const auto& [orientation, view_id] : page.standard_views->views)
        if (view_id == id) return orientation;
    return std::nullopt;
}

std::optional<Point2> view_sheet_origin(const DrawingSheetPage& page, const DrawingView& view) {
    if (const auto it = page.view_origins.find(view.id); it != page.view_origins.end()) {
        if (finite(it->second)) return it->second;
        return std::nullopt;
    }
    if (!page.standard_views || page.standard_views->frames != ViewFrames::Eye) return std::nullopt;
    const auto orientation = standard_view_orientation(page, view.id);
    if (!orientation) return std::nullopt;
    const auto min = page.standard_views->model_min.find(*orientation);
    if (min == page.standard_views->model_min.end()) return std::nullopt;
    const auto box = view_box(view);
    if (!box) return std::nullopt;
    const double s = effective_view_scale(page, view);
    const Point2 origin{box->min.x - s * min->second.x, box->min.y - s * min->second.y};
    if (!finite(origin)) return std::nullopt;
    return origin;
}

std::optional<Point2> view_sheet_origin_by_id(const DrawingSheetPage& page, ViewId id) {
    const DrawingView* view = find(page.views, id);
    if (!view || view->broken) return std::nullopt;
    return view_sheet_origin(page, *view);
}

std::optional<ViewAlignment> view_alignment_axis(const DrawingSheetPage& page, ViewId id) {
    const DrawingView* view = find(page.views, id);
    if (!view) return std::nullopt;
    if (const auto orientation = standard_view_orientation(page, id)) {
        const auto& views = page.standard_views->views;
        const auto front = views.find(StandardViewOrientation::Front);
        if (front == views.end() || front->second == id || !find(page.views, front->second)) return std::nullopt;
        if (*orientation == StandardViewOrientation::Top) return ViewAlignment{{0, 1}, front->second};
        if (*orientation == StandardViewOrientation::Right) return ViewAlignment{{1, 0}, front->second};
        return std::nullopt;
    }
    if (view->projected) {
        const ViewId parent = view->projected->parent;
        if (parent == id || !find(page.views, parent)) return std::nullopt;
        switch (view->projected->direction) {
            case ProjectionSide::Up:
            case ProjectionSide::Down: return ViewAlignment{{0, 1}, parent};
            case ProjectionSide::Left:
            case ProjectionSide::Right: return ViewAlignment{{1, 0}, parent};
            case ProjectionSide::Diagonal: return std::nullopt;
        }
        return std::nullopt;
    }
    if (view->auxiliary) {
        const ViewId parent_id = view->auxiliary->parent;
        const DrawingView* parent = find(page.views, parent_id);
        if (!parent || parent_id == id) return std::nullopt;
        const std::uint64_t k = view->auxiliary->edge_index;
        if (k >= parent->edges.size() || parent->edges[k].points.empty()) return std::nullopt;
        const Point2 a = parent->edges[k].points.front();
        const Point2 b = parent->edges[k].points.back();
        const Point2 c{b.x - a.x, b.y - a.y};
        const double inv = 1.0 / std::hypot(c.x, c.y);
        if (!std::isfinite(inv) || !(inv > 0)) return std::nullopt;
        const Point2 u{c.x * inv, c.y * inv};
        if (u.x == 0 && u.y == 0) return std::nullopt;
        return ViewAlignment{{-u.y, u.x}, parent_id};
    }
    if (view->section) {
        const auto a = section_view_alignment(page, id, view->name, *view->section);
        if (!a) return std::nullopt;
        const auto o = view_sheet_origin_by_id(page, id);
        if (!o) return std::nullopt;
        if (std::abs(a->n.x * (o->x - a->anchor.x) + a->n.y * (o->y - a->anchor.y)) <= 1e-6)
            return ViewAlignment{a->d, a->parent};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SectionAlignment> section_view_alignment(const DrawingSheetPage& page, ViewId id, std::string_view name,
                                                       const SectionViewSpec& section_def) {
    const auto line = section_cutting_line(page, id, name, section_def);
    if (!line) return std::nullopt;
    const double len = std::hypot(line->start_direction.x, line->start_direction.y);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    const Point2 d{line->start_direction.x / len, line->start_direction.y / len};
    const DrawingView* parent = line->parent != id ? find(page.views, line->parent) : nullptr;
    if (!parent) return std::nullopt;
    const auto frame = section_view_frame(section_def);
    if (!frame) return std::nullopt;
    const auto basis =
        compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, parent->id);
    if (!basis) return std::nullopt;
    const double s = effective_view_scale(page, *parent);
    if (!(std::abs(s - 1) < 1e-9)) return std::nullopt;
    const Point2 n{-d.y, d.x};
    const Vec3 w = unit_or_zero(basis->up * d.x - basis->right * d.y);
    Point2 r{dot(frame->right, w), dot(frame->up, w)};
    const double rl = std::hypot(r.x, r.y);
    r = rl > 0 && std::isfinite(rl) ? Point2{r.x / rl, r.y / rl} : Point2{0, 0};
    if (!(n.x * r.x + n.y * r.y > 0.999999)) return std::nullopt;
    if (parent->broken) return std::nullopt;
    const auto p = view_sheet_origin(page, *parent);
    if (!p) return std::nullopt;
    const Vec3& o = section_def.plane.origin;
    const Point2 anchor{p->x + s * dot(basis->right, o), p->y + s * dot(basis->up, o)};
    const auto box = view_box(*parent);
    if (!box) return std::nullopt;
    return SectionAlignment{box->min, box->max, d, n, anchor, parent->id};
}

Point2 section_view_offset(const DrawingSheetPage& page, std::string_view name, const SectionViewSpec& section_def,
                           Point2 b, Point2 c, PlacementTarget target) {
    const Point2 e{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const auto a = section_view_alignment(page, std::numeric_limits<ViewId>::max(), name, section_def);
    Point2 t{target.x, target.y};
    if (target.kind == 1) {
        const double x = target.x + (c.x - b.x) / 2;
        if (!a) return {x - e.x, (c.y - b.y) / 2 - e.y};
        t = {x, (a->parent_min.y + a->parent_max.y) / 2};
    } else if (!a) {
        return {t.x - e.x, t.y - e.y};
    }
    Point2 l{t.x - e.x, t.y - e.y};
    double lo = INFINITY;
    double hi = -INFINITY;
    for (const Point2 corner : {a->parent_min, Point2{a->parent_max.x, a->parent_min.y},
                                Point2{a->parent_min.x, a->parent_max.y}, a->parent_max}) {
        const double v = corner.x * a->n.x + corner.y * a->n.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double nt = a->n.x * t.x + a->n.y * t.y;
    if (lo <= nt && nt <= hi) {
        const double k = (a->anchor.x - l.x) * a->n.x + (a->anchor.y - l.y) * a->n.y;
        l = {l.x + k * a->n.x, l.y + k * a->n.y};
    }
    return l;
}

std::optional<Point2> view_anchor_offset(const DrawingView& view, std::span<const HlrPolyline> polylines) {
    std::optional<Vec2> q;
    for (const HlrPolyline& line : polylines) {
        if (line.points.size() < 2) continue;
        const auto finite_count = std::ranges::count_if(
            line.points, [](const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); });
        if (finite_count < 2) continue;
        q = *std::ranges::find_if(line.points,
                                  [](const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); });
        break;
    }
    if (!q || view.edges.empty() || view.edges.front().points.empty()) return std::nullopt;
    const Point2 first = view.edges.front().points.front();
    const Point2 offset{first.x - (*q)[0], first.y - (*q)[1]};
    if (!finite(offset)) return std::nullopt;
    return offset;
}

std::optional<CuttingLine> section_cutting_line(const DrawingSheetPage& page, ViewId section_id,
                                                std::string_view section_name, const SectionViewSpec& section_def) {
    const Vec3 n = unit_or_zero(cross(section_def.plane.x_axis, section_def.plane.y_axis));
    const Vec3 x = unit_or_zero(section_def.plane.x_axis);
    if (!finite3(n) || !finite3(x) || dot(n, n) < 0.5 || dot(x, x) < 0.5) return std::nullopt;
    const Vec3& origin = section_def.plane.origin;
    if (section_def.line) {
        const ViewId parent_id = section_def.line->parent;
        if (parent_id == section_id) return std::nullopt;
        const DrawingView* parent = find(page.views, parent_id);
        if (!parent) return std::nullopt;
        const auto basis =
            compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, parent_id);
        if (!basis) return std::nullopt;
        const Vec3 d = unit_or_zero(basis->sight);
        if (dot(d, d) < 0.5 || !(std::abs(dot(n, d)) < 1e-6) || !(std::abs(dot(x, d)) < 1e-6)) return std::nullopt;
        const auto [whole, breaks] = unbroken_view(*parent);
        const auto sheet_origin = view_sheet_origin(page, *parent);
        if (!sheet_origin) return std::nullopt;
        const double s = effective_view_scale(page, *parent);
        const Point2 anchor{sheet_origin->x + s * dot(basis->right, origin),
                            sheet_origin->y + s * dot(basis->up, origin)};
        return build_cutting_line(whole, breaks, basis->right, basis->up, x, n, anchor, section_def.segments,
                                  section_name);
    }
    for (const DrawingView& view : page.views) {
        if (view.id == section_id) continue;
        const auto basis =
            compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, view.id);
        if (!basis) continue;
        const Vec3 d = unit_or_zero(basis->sight);
        if (!(std::abs(dot(n, d)) < 1e-6)) continue;
        Vec3 direction = x;
        if (!(std::abs(dot(x, d)) < 1e-6)) {
            if (!section_def.segments.empty()) return std::nullopt;
            direction = unit_or_zero(cross(n, d));
        }
        const auto [whole, breaks] = unbroken_view(view);
        std::optional<Point2> anchor;
        if (const auto orientation = standard_view_orientation(page, view.id)) {
            const auto min = page.standard_views->model_min.find(*orientation);
            const auto box = view_box(whole);
            if (min != page.standard_views->model_min.end() && valid_scale(view.scale) && box) {
                const Point2 a{box->min.x + view.scale * (dot(basis->right, origin) - min->second.x),
                               box->min.y + view.scale * (dot(basis->up, origin) - min->second.y)};
                if (finite(a)) anchor = a;
            }
        }
        return build_cutting_line(whole, breaks, basis->right, basis->up, direction, n, anchor, section_def.segments,
                                  section_name);
    }
    return std::nullopt;
}

}  // namespace cad
