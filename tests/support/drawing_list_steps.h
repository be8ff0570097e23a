#pragma once
// List steps of the drawing tables and views that the tests check alone, with their records:
// deviation texts, component parts, view triangles, moved and mapped polylines, BOM row keys,
// flagged numbers, hole centres and the standard-view projections and bounds.

#include "drawing/drawing_tables_lists.h"

namespace cad {

// Loaded part documents by resolved path and configuration (none: the part's default).
using LoadedPartKey = std::pair<std::filesystem::path, std::optional<std::string>>;

using LoadedParts = std::map<LoadedPartKey, Document>;

struct ComponentPart {
    ComponentId id;
    const Document* part = nullptr;  // none: suppressed, or not loaded
    friend bool operator==(const ComponentPart&, const ComponentPart&) = default;
};

struct ViewTriangle {
    std::array<Vec2, 3> corners;  // (u, v) in the view plane
    std::array<double, 3> depths;
    friend bool operator==(const ViewTriangle&, const ViewTriangle&) = default;
};

struct BomRowKey {
    std::filesystem::path resolved_part_path;
    std::optional<std::string> configuration;
    std::uint64_t index = 0;
    friend bool operator==(const BomRowKey&, const BomRowKey&) = default;
};

struct FlaggedNumber {
    bool flag = false;
    std::uint64_t number = 0;
};

// One standard view to project: its name and the direction the model is seen from.
struct StandardViewRequest {
    std::string name;
    HlrView view;
    friend bool operator==(const StandardViewRequest&, const StandardViewRequest&) = default;
};

struct ProjectedStandardView {
    std::string name;
    std::vector<HlrPolyline> polylines;
    friend bool operator==(const ProjectedStandardView&, const ProjectedStandardView&) = default;
};

// The box of a projected view's finite points, with the layout cell its name gives it.
struct StandardViewBounds {
    std::uint32_t cell = 0;  // 0 front, 1 right, 2 top, 3 isometric
    Vec2 min{};
    Vec2 max{};
    friend bool operator==(const StandardViewBounds&, const StandardViewBounds&) = default;
};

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
