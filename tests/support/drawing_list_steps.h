#pragma once
// List steps of the drawing tables and views that the tests check alone: deviation texts, component parts, view
// triangles, moved and mapped polylines, BOM row keys, flagged numbers, hole centres and the standard-view projections
// and bounds, each as the tests check it alone.

#include "drawing/drawing_tables_lists.h"

namespace cad {

// Each value's magnitude with `decimals` decimals and its sign ("+0.02", "-0.01"); a value that
// rounds to nothing but zeros is "0", without sign or decimals.
std::vector<std::string> signed_deviation_texts(const std::array<double, 2>& deviations, int decimals);

// Every component with its loaded part; a suppressed component is never looked up.
std::vector<ComponentPart> component_parts(const std::vector<ComponentInstance>& components,
                                           const std::filesystem::path& assembly_folder, const LoadedParts& parts);

// u = (p - o)·a1, v = (p - o)·a2, depth = (p - o)·a3 for every corner.
std::vector<ViewTriangle> triangles_to_view(const std::vector<std::array<Vec3, 3>>& triangles, const Vec3& origin,
                                            const Vec3& a1, const Vec3& a2, const Vec3& a3);

// Every point p as p·scale + position (a drawing view's scale and its place on the sheet); a
// scale of exactly 1 leaves p + position bit for bit.
std::vector<std::vector<Vec2>> scale_offset_polylines(const std::vector<std::vector<Vec2>>& polylines, double scale,
                                                      Vec2 position);

// Every point plus the offset (section geometry moved next to its parent view).
std::vector<std::vector<Vec2>> offset_polylines(const std::vector<std::vector<Vec2>>& polylines, Vec2 offset);

// Every point (x, y) as (r11·x + r12·y, r21·x + r22·y).
std::vector<std::vector<Vec2>> map_polylines_linear(const std::vector<std::vector<Vec2>>& polylines, Vec2 row1,
                                                    Vec2 row2);

std::vector<BomRowKey> bom_row_keys(const std::vector<BomRow>& rows);

// The numbers whose flag is set.
std::map<ComponentId, std::uint64_t> flagged_numbers(const std::map<ComponentId, FlaggedNumber>& entries);

// The centres of the sketch's non-construction circles, in entity order.
std::vector<Vec2> hole_centres(const std::map<SketchEntityId, sketch::Entity>& entities);

// Every finite point plus the offset; the others are left out.
std::vector<Point2> finite_points_offset(const std::vector<Point2>& points, Point2 offset);

// The hidden-line projection of the shape for each request; a request that projects to nothing
// is left out, and the first projection that fails ends the list with its error.
std::expected<std::vector<ProjectedStandardView>, CadError> standard_view_projections(
    GeometryKernel& kernel, ShapeHandle shape, const std::vector<StandardViewRequest>& requests);

// For every view with a finite point, in list order; the cell comes from its name, or from its
// place in the list (at most 3) for other names.
std::vector<StandardViewBounds> standard_view_bounds(const std::vector<ProjectedStandardView>& views);

}  // namespace cad
