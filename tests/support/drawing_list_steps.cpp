/*
 * Builds the small lists behind drawing tables and views: texts, keys, component lookups, moved
 * points and projected views. The polyline functions all run through one point mapper, so they
 * keep the number and order of polylines and points, while the filtering functions may return
 * fewer entries than they get. Standard views take two steps: the kernel's projections come first,
 * then their bounds are computed from that list, where a view's position can decide its cell.
 */
#include "support/drawing_list_steps.h"

#include <algorithm>
#include <cmath>
#include "cad_core/format.h"
#include "document/relative_paths.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

// Every point of every polyline through `f`, keeping both orders.
template <class F>
std::vector<std::vector<Vec2>> map_points(const std::vector<std::vector<Vec2>>& polylines, F f) {
    std::vector<std::vector<Vec2>> out;
    out.reserve(polylines.size());
    for (const auto& polyline : polylines) {
        std::vector<Vec2>& mapped = out.emplace_back();
        mapped.reserve(polyline.size());
        for (const Vec2& p : polyline) mapped.push_back(f(p));
    }
    return out;
}

}  // namespace

std::vector<std::string> signed_deviation_texts(const std::array<double, 2>& deviations, int decimals) {
    std::vector<std::string> texts;
    texts.reserve(deviations.size());
    for (double value : deviations) {
        const std::string magnitude = format_fixed(std::abs(value), decimals);
        // Looks at the rounded text, not the value, so that -0.004 with two decimals, which is
        // "0.00" here, becomes "0" and not "-0.00".
        if (magnitude.find_first_not_of("0.") == std::string::npos) {
            texts.emplace_back("0");
        } else {
            texts.push_back((value >= 0 ? "+" : "-") + magnitude);
        }
    }
    return texts;
}

std::vector<ComponentPart> component_parts(const std::vector<ComponentInstance>& components,
                                           const std::filesystem::path& assembly_folder, const LoadedParts& parts) {
    std::vector<ComponentPart> out;
    out.reserve(components.size());
    for (const ComponentInstance& component : components) {
        ComponentPart entry{component.id, nullptr};
        // A suppressed component still gets its entry, with a null part, so the result lines up
        // with the components one to one.
        if (!component.suppressed) {
            const std::filesystem::path resolved =
                resolve_relative_path(component.part_path.path.native(), assembly_folder);
            // Path and configuration must both equal the key, and a component without a
            // configuration finds only a key without one. The stored pointer leads into `parts`,
            // so that map must outlive the result and keep the entry.
            if (auto found = parts.find(LoadedPartKey{resolved, component.configuration}); found != parts.end())
                entry.part = &found->second;
        }
        out.push_back(entry);
    }
    return out;
}

std::vector<ViewTriangle> triangles_to_view(const std::vector<std::array<Vec3, 3>>& triangles, const Vec3& origin,
                                            const Vec3& a1, const Vec3& a2, const Vec3& a3) {
    std::vector<ViewTriangle> out;
    out.reserve(triangles.size());
    for (const auto& triangle : triangles) {
        ViewTriangle t;
        for (std::size_t i = 0; i < 3; ++i) {
            // The axes are used at their given length. With origin (1, 0, 0) and the x, y and z
            // axes, corner (3, 4, 5) becomes (2, 4) at depth 5.
            const Vec3 d = triangle[i] - origin;
            t.corners[i] = {dot(d, a1), dot(d, a2)};
            t.depths[i] = dot(d, a3);
        }
        out.push_back(t);
    }
    return out;
}

std::vector<std::vector<Vec2>> scale_offset_polylines(const std::vector<std::vector<Vec2>>& polylines, double scale,
                                                      Vec2 position) {
    return map_points(polylines, [&](const Vec2& p) {
        // Scaled first, then moved, so the position itself is not scaled: (2, 3) at scale 0.5 and
        // position (10, 10) lands on (11, 11.5).
        return Vec2{p[0] * scale + position[0], p[1] * scale + position[1]};
    });
}

std::vector<std::vector<Vec2>> offset_polylines(const std::vector<std::vector<Vec2>>& polylines, Vec2 offset) {
    return scale_offset_polylines(polylines, 1.0, offset);
}

std::vector<std::vector<Vec2>> map_polylines_linear(const std::vector<std::vector<Vec2>>& polylines, Vec2 row1,
                                                    Vec2 row2) {
    // The two vectors are the rows of a 2 x 2 matrix, not its columns: rows (0, -1) and (1, 0)
    // take (1, 0) to (0, 1), a quarter turn.
    return map_points(polylines, [&](const Vec2& p) { return Vec2{dot(row1, p), dot(row2, p)}; });
}

std::vector<BomRowKey> bom_row_keys(const std::vector<BomRow>& rows) {
    std::vector<BomRowKey> out;
    out.reserve(rows.size());
    for (const BomRow& row : rows) out.push_back({row.resolved_part_path, row.configuration, row.index});
    return out;
}

std::map<ComponentId, std::uint64_t> flagged_numbers(const std::map<ComponentId, FlaggedNumber>& entries) {
    std::map<ComponentId, std::uint64_t> out;
    for (const auto& [id, entry] : entries) {
        // The flag alone decides, so a flagged zero is kept.
        if (entry.flag) out.emplace(id, entry.number);
    }
    return out;
}

std::vector<Vec2> hole_centres(const std::map<SketchEntityId, sketch::Entity>& entities) {
    std::vector<Vec2> out;
    for (const auto& [id, entity] : entities) {
        if (entity.construction) continue;
        // Other geometry is passed over, and concentric circles give their centre once per circle.
        if (const auto* circle = std::get_if<sketch::Circle>(&entity.geo)) out.push_back(circle->center);
    }
    return out;
}

std::vector<Point2> finite_points_offset(const std::vector<Point2>& points, Point2 offset) {
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point2& p : points) {
        // Dropped points leave no gap, so later ones move up and indices into the input no longer
        // fit.
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back({p.x + offset.x, p.y + offset.y});
    }
    return out;
}

std::expected<std::vector<ProjectedStandardView>, CadError> standard_view_projections(
    GeometryKernel& kernel, ShapeHandle shape, const std::vector<StandardViewRequest>& requests) {
    std::vector<ProjectedStandardView> views;
    for (const StandardViewRequest& request : requests) {
        auto polylines = kernel.hlr_project(shape, request.view);
        // The views projected so far are discarded with the error; an empty projection, by
        // contrast, is only skipped.
        if (!polylines) return std::unexpected(polylines.error().to_cad_error());
        if (polylines->empty()) continue;
        views.push_back({request.name, std::move(*polylines)});
    }
    return views;
}

std::vector<StandardViewBounds> standard_view_bounds(const std::vector<ProjectedStandardView>& views) {
    std::vector<StandardViewBounds> bounds;
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Starts empty and takes the first finite point as both corners. Starting from zero would
        // stretch the box to the origin: (5, 5) and (7, 6) must give min (5, 5) and max (7, 6).
        std::optional<StandardViewBounds> box;
        for (const HlrPolyline& polyline : views[i].polylines)
            for (const Vec2& p : polyline.points) {
                if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
                if (!box) {
                    // Uses the position in the full list, so a view left out for having no finite
                    // point still counts for those after it.
                    box = StandardViewBounds{parse_view_orientation(views[i].name, i), p, p};
                    continue;
                }
                box->min = {std::min(box->min[0], p[0]), std::min(box->min[1], p[1])};
                box->max = {std::max(box->max[0], p[0]), std::max(box->max[1], p[1])};
            }
        if (box) bounds.push_back(*box);
    }
    return bounds;
}

}  // namespace cad
