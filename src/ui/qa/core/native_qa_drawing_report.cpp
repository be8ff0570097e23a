/*
 * Builds a JSON tree from the active drawing page and its views. qa_drawing_json is the outer
 * step: it reads the working page, fills one object member by member and calls
 * qa_drawing_view_json for each view. Records that have a file form go through file_value, while a
 * view's box, point counts and straight-edge ends are computed here from its edges. What is absent
 * is written as null instead of being left out, so the page and view objects keep the same keys.
 */
#include "ui/qa/core/native_qa_drawing_report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_ir_json.h"
#include "drawing/drawing_layout.h"
#include "json/io.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Points closer than this count as one vertex.
constexpr double kSameVertexMm = 1e-6;

// The record's value as the drawing file writes it; null when it cannot be written.
template <class T>
json::JsonValue file_value(const T& record) {
    auto value = json::to_value(record);
    // A record that fails to convert costs only its own member; the rest of the report is still
    // built.
    return value ? std::move(*value) : json::JsonValue();
}

json::JsonValue point_json(const Point2& p) {
    json::JsonValue out = json::JsonValue::array();
    out.push_back(json::float_value(p.x));
    out.push_back(json::float_value(p.y));
    return out;
}

// The box of the finite points of every edge; null when there is none.
json::JsonValue bounds_json(const DrawingView& view) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The corners start inverted, so the first finite point sets both. Points (2, 5) and (4, 1)
    // give lo (2, 1) and hi (4, 5).
    Point2 lo{inf, inf};
    Point2 hi{-inf, -inf};
    bool any = false;
    // Hidden edges widen the box too, unlike in straight_edge_vertices.
    for (const ViewEdge& edge : view.edges) {
        for (const Point2& p : edge.points) {
            // One NaN or infinite coordinate drops the whole point, since a single infinity would
            // stretch the box without end.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            any = true;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    if (!any) return nullptr;
    json::JsonValue out = json::JsonValue::object();
    out["max"] = point_json(hi);
    out["min"] = point_json(lo);
    return out;
}

// The distinct ends of the visible straight (two-point) edges, in the order met: a point joins
// unless one already kept lies nearer than kSameVertexMm.
std::vector<Point2> straight_edge_vertices(const DrawingView& view) {
    std::vector<Point2> kept;
    for (const ViewEdge& edge : view.edges) {
        if (!edge.visible || edge.points.size() != 2) continue;
        for (const Point2& p : edge.points) {
            // Each end is compared with the kept points only, so the order matters: ends at 0,
            // 0.8e-6 and 1.6e-6 along a line keep the first and the third. The test is strict; two
            // points exactly kSameVertexMm apart both stay.
            const bool seen = std::ranges::any_of(
                kept, [&](const Point2& q) { return std::hypot(p.x - q.x, p.y - q.y) < kSameVertexMm; });
            if (!seen) kept.push_back(p);
        }
    }
    return kept;
}

json::JsonValue dimension_json(const Dimension& dimension, std::span<const DrawingView> views) {
    json::JsonValue out = file_value(dimension);
    // The measured value is added to the file form as one more key, which needs an object to hold
    // it.
    if (!out.is_object()) return nullptr;
    const auto measured = dimension_value(views, dimension);
    // A dimension that cannot be measured keeps its other fields and gets a null value.
    out["value"] = measured ? json::float_value(*measured) : json::JsonValue();
    return out;
}

json::JsonValue bom_json(const std::optional<DrawingBom>& bom) {
    if (!bom) return nullptr;
    json::JsonValue out = json::JsonValue::object();
    // The rows are reported whether or not the list has an origin, so a list that is not placed
    // can still be read.
    out["placed"] = bom->origin.has_value();
    out["rows"] = file_value(bom->rows);
    return out;
}

}  // namespace

json::JsonValue qa_drawing_view_json(const DrawingView& view, std::span<const DrawingView> views) {
    json::JsonValue out = json::JsonValue::object();
    out["bounds"] = bounds_json(view);
    out["edge_count"] = std::uint64_t{view.edges.size()};
    out["name"] = view.name;
    out["projected_direction"] = view.projected ? file_value(view.projected->direction) : json::JsonValue();
    out["projected_parent"] = nullptr;
    if (view.projected) {
        // The parent is found by id among the page's views but reported by name. When no view has
        // that id, the null set above stays.
        const auto parent = std::ranges::find(views, view.projected->parent, &DrawingView::id);
        if (parent != views.end()) out["projected_parent"] = parent->name;
    }
    std::uint64_t points = 0;
    std::uint64_t visible = 0;
    for (const ViewEdge& edge : view.edges) {
        // Shared ends are counted once per edge here, so vertex_count is not the length of
        // `vertices`: a visible square drawn as four two-point edges gives 8 points but 4
        // vertices.
        points += edge.points.size();
        if (edge.visible) ++visible;
    }
    out["vertex_count"] = points;
    json::JsonValue vertices = json::JsonValue::array();
    for (const Point2& p : straight_edge_vertices(view)) vertices.push_back(point_json(p));
    out["vertices"] = std::move(vertices);
    out["visible_edges"] = visible;
    return out;
}

json::JsonValue qa_drawing_json(ConstDrawingContext context, DrawingViewCommands& commands) {
    // The mode is checked first, so no drawing state is read while another editor is active.
    if (context.session.editor_mode != EditorMode::Drawing) return nullptr;
    // The working copy holds every field of the active page but its name.
    const DrawingSheetPage& page = drawing_mode_state(context.session).working;
    json::JsonValue out = json::JsonValue::object();

    out["annotations"] = file_value(page.annotations);
    out["bom"] = bom_json(page.bom);
    // The table as the page stores it: its rows (tag, size, where the tag stands, X and Y).
    out["hole_table"] = page.hole_table ? file_value(page.hole_table->table) : json::JsonValue();
    // How the canvas shows the sheet: zoom 1 and no pan show the whole paper.
    json::JsonValue canvas = json::JsonValue::object();
    canvas["pan"] = point_json(
        {drawing_mode_state(context.session).canvas_pan_x, drawing_mode_state(context.session).canvas_pan_y});
    canvas["zoom"] = json::float_value(drawing_mode_state(context.session).canvas_zoom);
    out["canvas"] = std::move(canvas);
    json::JsonValue dimensions = json::JsonValue::array();
    // A dimension gets the views of the whole page, as it is measured against them.
    for (const Dimension& dimension : page.dimensions) dimensions.push_back(dimension_json(dimension, page.views));
    out["dimensions"] = std::move(dimensions);
    out["scale"] = format_scale_label(page.pdf_options.scale);
    const std::optional<std::string> refusal = commands.section_unavailable_reason(context);
    out["section_unavailable_reason"] = refusal ? json::JsonValue(*refusal) : json::JsonValue();
    // The same flag is written again inside source_state below; both come from one field and must
    // stay equal.
    out["source_stale"] = page.source_stale;
    json::JsonValue source = json::JsonValue::object();
    source["has_source"] = page.source.has_value();
    source["stale"] = page.source_stale;
    out["source_state"] = std::move(source);
    out["title_block"] = file_value(page.title_block);
    json::JsonValue views = json::JsonValue::array();
    for (const DrawingView& view : page.views) views.push_back(qa_drawing_view_json(view, page.views));
    out["views"] = std::move(views);
    return out;
}

}  // namespace cad::ui
