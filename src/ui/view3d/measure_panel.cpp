#include "ui/view3d/measure_panel.h"

#include "ui/kit/input_hash.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "document/mass_report.h"
#include "geometry/measure_geometry.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/text_lines.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/measure_state.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

namespace {

using cad::operator-;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kParallelTolerance = 1e-6;

std::string fixed3(double value) { return fmt::format("{:.3f}", value); }

std::string length_unit(UnitSystem units) { return std::string(unit_suffix(units)); }

// ---- looking items up in the last rebuild ---------------------------------------------------

const FeatureOutcome* outcome_of(const DocumentSession& state, const FeatureId& feature) {
    const auto& results = state.rebuild_result().feature_results;
    auto it = results.find(feature);
    return it == results.end() ? nullptr : &it->second;
}

// The feature whose result holds a picked face, edge or vertex: its instance key.
const FeatureOutcome* element_outcome(const DocumentSession& state, const SelectionItem& item) {
    return outcome_of(state, FeatureId(item.id));
}

const TopologyDescription* element_topology(const DocumentSession& state, const SelectionItem& item) {
    const FeatureOutcome* outcome = element_outcome(state, item);
    return outcome ? outcome->topology.get() : nullptr;
}

const FaceInfo* picked_face(const DocumentSession& state, const SelectionItem& item) {
    if (item.kind != SelectionKind::Face) return nullptr;
    const TopologyDescription* topology = element_topology(state, item);
    return topology && item.index < topology->faces.size() ? &topology->faces[item.index] : nullptr;
}

const EdgeInfo* picked_edge(const DocumentSession& state, const SelectionItem& item) {
    if (item.kind != SelectionKind::Edge) return nullptr;
    const TopologyDescription* topology = element_topology(state, item);
    return topology && item.index < topology->edges.size() ? &topology->edges[item.index] : nullptr;
}

std::optional<Vec3> picked_vertex(const DocumentSession& state, const SelectionItem& item) {
    if (item.kind != SelectionKind::Vertex) return std::nullopt;
    const TopologyDescription* topology = element_topology(state, item);
    if (!topology || item.index >= topology->vertices.size()) return std::nullopt;
    return topology->vertices[item.index];
}

// A reference point's position or a coordinate system's origin.
std::optional<Vec3> feature_point(const DocumentSession& state, const SelectionItem& item) {
    if (item.kind != SelectionKind::Feature) return std::nullopt;
    const FeatureOutcome* outcome = outcome_of(state, FeatureId(item.id));
    if (!outcome) return std::nullopt;
    if (outcome->point) return outcome->point;
    if (outcome->frame) return outcome->frame->origin;
    return std::nullopt;
}

// The feature whose result a whole-body measure looks at: a body's current owner (the body id
// names the feature that first made it), or the feature the item names.
std::optional<FeatureId> item_target(const DocumentSession& state, const SelectionItem& item) {
    switch (item.kind) {
        case SelectionKind::Body: {
            const PartRebuildResult& result = state.rebuild_result();
            for (const BodyEntry& body : result.bodies) {
                if (body.body.bytes() != item.id) continue;
                if (auto owner = result.body_owners.find(body.key); owner != result.body_owners.end())
                    return owner->second;
            }
            return FeatureId(item.id);
        }
        case SelectionKind::Face:
        case SelectionKind::Edge:
        case SelectionKind::Vertex:
        case SelectionKind::Feature: return FeatureId(item.id);
        case SelectionKind::Sketch:
        case SelectionKind::SketchEntity:
        case SelectionKind::ReferencePlane:
        case SelectionKind::None: return std::nullopt;
    }
    return std::nullopt;
}

// ---- boxes of the bodies ----------------------------------------------------------------------

// The kernel's exact boxes, not the display meshes': a mesh's vertices lie on the faces but miss
// a cylinder's extremes between them, and a box read off them is short.
struct Box {
    Vec3 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};
    bool empty = true;

    // A shape the kernel cannot bound (or no kernel) adds nothing.
    void add(ConstViewContext state, std::optional<ShapeHandle> shape) {
        if (!shape || !state.services.kernel) return;
        const auto bounds = state.kernel().exact_bounds(*shape);
        if (!bounds) return;
        for (std::size_t k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], bounds->min[k]);
            max[k] = std::max(max[k], bounds->max[k]);
        }
        empty = false;
    }
};

// Every body of the part.
Box part_box(ConstViewContext state) {
    Box box;
    for (const BodyEntry& body : state.session.rebuild_result().bodies) box.add(state, body.shape);
    return box;
}

// The bodies the target feature owns; its own result when it owns none; else the part's last body.
Box target_box(ConstViewContext state, const std::optional<FeatureId>& target) {
    const PartRebuildResult& result = state.session.rebuild_result();
    Box box;
    if (target) {
        for (const BodyEntry& body : result.bodies) {
            auto owner = result.body_owners.find(body.key);
            if (owner == result.body_owners.end() || owner->second != *target) continue;
            box.add(state, body.shape);
        }
        if (!box.empty) return box;
        if (const FeatureOutcome* outcome = outcome_of(state.session, *target)) {
            box.add(state, outcome->body);
            if (!box.empty) return box;
        }
    }
    if (!result.bodies.empty()) box.add(state, result.bodies.back().shape);
    return box;
}

// ---- the report's steps ----------------------------------------------------------------------

void item_rows(const DocumentSession& state, const SelectionItem& item, std::vector<MeasureRow>& rows) {
    const UnitSystem units = state.part.units;
    if (item.kind == SelectionKind::Feature) {
        const FeatureOutcome* outcome = outcome_of(state, FeatureId(item.id));
        if (!outcome) return;
        std::optional<Vec3> at;
        std::string_view prefix;
        if (outcome->point) {
            at = outcome->point;
            prefix = "Reference point";
        } else if (outcome->frame) {
            at = outcome->frame->origin;
            prefix = "Coordinate origin";
        }
        if (!at) return;
        constexpr std::array<std::string_view, 3> kAxes{"X", "Y", "Z"};
        for (std::size_t k = 0; k < 3; ++k)
            rows.push_back(measure_length_row(fmt::format("{} {}", prefix, kAxes[k]), (*at)[k], units));
        return;
    }
    if (const EdgeInfo* edge = picked_edge(state, item); edge && edge->curve == CurveKind::Circle && edge->circle) {
        rows.push_back(measure_length_row("Radius (circular edge)", edge->circle->radius, units));
        rows.push_back(measure_length_row("Diameter (circular edge)", 2 * edge->circle->radius, units));
        return;
    }
    if (const FaceInfo* face = picked_face(state, item); face && face->surface == SurfaceKind::Cylinder) {
        const TopologyDescription& topology = *element_topology(state, item);
        for (const std::uint32_t e : face->edges) {
            if (e >= topology.edges.size() || !topology.edges[e].circle) continue;
            const double radius = topology.edges[e].circle->radius;
            rows.push_back(measure_length_row("Radius (cylindrical face)", radius, units));
            rows.push_back(measure_length_row("Diameter (cylindrical face)", 2 * radius, units));
            return;
        }
    }
}

// A line edge's direction from its first vertex to its second, when that is not degenerate.
std::optional<Vec3> line_direction(const DocumentSession& state, const SelectionItem& item) {
    const EdgeInfo* edge = picked_edge(state, item);
    if (!edge || edge->curve != CurveKind::Line || edge->vertices.size() < 2) return std::nullopt;
    const TopologyDescription& topology = *element_topology(state, item);
    if (edge->vertices[0] >= topology.vertices.size() || edge->vertices[1] >= topology.vertices.size())
        return std::nullopt;
    const Vec3 direction = unit_or_zero(topology.vertices[edge->vertices[1]] - topology.vertices[edge->vertices[0]]);
    if (!(dot(direction, direction) > 0.5)) return std::nullopt;
    return direction;
}

// A vertex to a face: a plane is measured to its plane; a curved face by the kernel to its
// surface, since the plane through its sample point says little about it.
std::optional<double> vertex_face_distance(ConstViewContext state, const Vec3& vertex, const SelectionItem& face_item) {
    const FaceInfo* face = picked_face(state.session, face_item);
    if (!face) return std::nullopt;
    if (face->surface == SurfaceKind::Plane) return std::abs(dot(unit_or_zero(face->normal), vertex - face->centroid));
    const FeatureOutcome* outcome = element_outcome(state.session, face_item);
    if (!outcome || !outcome->body || !state.services.kernel) return std::nullopt;
    auto distance = state.kernel().point_face_distance(*outcome->body, face_item.index, vertex);
    if (!distance) return std::nullopt;
    return *distance;
}

void pair_rows(ConstViewContext state, const SelectionItem& a, const SelectionItem& b, std::vector<MeasureRow>& rows) {
    const UnitSystem units = state.session.part.units;
    if (a.kind == SelectionKind::Feature || b.kind == SelectionKind::Feature) {
        auto point = [&](const SelectionItem& item) {
            return item.kind == SelectionKind::Vertex ? picked_vertex(state.session, item)
                                                      : feature_point(state.session, item);
        };
        const auto pa = point(a);
        const auto pb = point(b);
        if (pa && pb) rows.push_back(measure_length_row("Distance (point-point)", norm(*pa - *pb), units));
        return;
    }
    if (a.kind == SelectionKind::Face && b.kind == SelectionKind::Face) {
        const FaceInfo* fa = picked_face(state.session, a);
        const FaceInfo* fb = picked_face(state.session, b);
        if (!fa || !fb || fa->surface != SurfaceKind::Plane || fb->surface != SurfaceKind::Plane) return;
        rows.push_back(measure_angle_row("Angle (face-face)", face_face_angle(fa->normal, fb->normal)));
        if (auto gap = parallel_face_distance(fa->centroid, fa->normal, fb->centroid, fb->normal, kParallelTolerance))
            rows.push_back(measure_length_row("Distance (parallel faces)", *gap, units));
        return;
    }
    if (a.kind == SelectionKind::Edge && b.kind == SelectionKind::Edge) {
        const auto da = line_direction(state.session, a);
        const auto db = line_direction(state.session, b);
        if (da && db) rows.push_back(measure_angle_row("Angle (edge-edge)", edge_edge_angle(*da, *db)));
        return;
    }
    if (a.kind == SelectionKind::Vertex && b.kind == SelectionKind::Vertex) {
        const auto va = picked_vertex(state.session, a);
        const auto vb = picked_vertex(state.session, b);
        if (va && vb) rows.push_back(measure_length_row("Distance (vertex-vertex)", norm(*va - *vb), units));
        return;
    }
    const bool vertex_face = a.kind == SelectionKind::Vertex && b.kind == SelectionKind::Face;
    const bool face_vertex = a.kind == SelectionKind::Face && b.kind == SelectionKind::Vertex;
    if (vertex_face || face_vertex) {
        const SelectionItem& vertex_item = vertex_face ? a : b;
        const SelectionItem& face_item = vertex_face ? b : a;
        const auto vertex = picked_vertex(state.session, vertex_item);
        if (!vertex) return;
        if (auto distance = vertex_face_distance(state, *vertex, face_item))
            rows.push_back(measure_length_row("Distance (vertex-face)", *distance, units));
    }
}

// The box, volume, area and centre of one shape: the target's result, else the part's last
// solid. `with_box` is false where the whole part's box was already given.
void shape_rows(ConstViewContext state, const std::optional<FeatureId>& target, bool with_box, MeasureReport& report) {
    const UnitSystem units = state.session.part.units;
    std::optional<ShapeHandle> shape;
    if (target)
        if (const FeatureOutcome* outcome = outcome_of(state.session, *target)) shape = outcome->body;
    if (!shape && !state.session.rebuild_result().shapes.empty()) shape = state.session.rebuild_result().shapes.back();
    if (!shape) return;
    if (with_box) {
        const Box box = target_box(state, target);
        if (!box.empty) report.rows.push_back(measure_bounding_box_row(box.min, box.max, units));
    }
    if (!state.services.kernel) return;
    auto properties = state.kernel().mass_properties(*shape);
    if (!properties) {
        report.message = fmt::format("Mass properties unavailable: {}", properties.error().to_string());
        return;
    }
    report.rows.push_back(measure_volume_row(properties->volume, units));
    report.rows.push_back(measure_area_row(properties->area, units));
    report.rows.push_back(measure_point_row("Center of mass", properties->center, units));
}

void whole_body_rows(ConstViewContext state, std::span<const SelectionItem> selection, MeasureReport& report) {
    std::optional<FeatureId> target;
    for (const SelectionItem& item : selection) {
        if ((target = item_target(state.session, item))) break;
    }
    if (!target && state.services.kernel) {
        auto mass = part_mass_report(state.session.part, state.session.rebuild_result().bodies, state.kernel());
        if (mass) {
            report.centre_of_mass = mass->centre_of_mass;
            for (MeasureRow& row : measure_mass_rows(*mass, state.session.part.units))
                report.rows.push_back(std::move(row));
            return;
        }
    }
    shape_rows(state, target, !selection.empty(), report);
}

MeasureReport part_report(ConstViewContext state) {
    MeasureReport report;
    const std::span<const SelectionItem> selection = state.session.selection;
    if (selection.empty()) {
        const Box box = part_box(state);
        if (!box.empty) report.rows.push_back(measure_bounding_box_row(box.min, box.max, state.session.part.units));
        whole_body_rows(state, selection, report);
        if (report.rows.empty()) report.message = std::string(kMeasureNothingYet);
        return report;
    }
    for (const SelectionItem& item : selection) item_rows(state.session, item, report.rows);
    for (std::size_t i = 1; i < selection.size(); ++i) pair_rows(state, selection[i - 1], selection[i], report.rows);
    whole_body_rows(state, selection, report);
    if (report.rows.empty() && !report.message) report.message = std::string(kMeasureNothingMeasurable);
    return report;
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------

MeasureRow measure_length_row(std::string label, double length_mm, UnitSystem units) {
    return {std::move(label), fixed3(length_mm / mm_per_unit(units)), length_unit(units)};
}

MeasureRow measure_angle_row(std::string label, double radians) {
    return {std::move(label), fixed3(radians * kDegreesPerRadian), "\u00b0"};
}

MeasureRow measure_area_row(double area_mm2, UnitSystem units) {
    const double f = mm_per_unit(units);
    return {"Surface area", fixed3(area_mm2 / (f * f)), length_unit(units) + "\u00b2"};
}

MeasureRow measure_volume_row(double volume_mm3, UnitSystem units) {
    const double f = mm_per_unit(units);
    return {"Volume", fixed3(volume_mm3 / (f * f * f)), length_unit(units) + "\u00b3"};
}

MeasureRow measure_bounding_box_row(const Vec3& min_mm, const Vec3& max_mm, UnitSystem units) {
    const double f = mm_per_unit(units);
    return {"Bounding box",
            fmt::format("{} x {} x {}", fixed3((max_mm[0] - min_mm[0]) / f), fixed3((max_mm[1] - min_mm[1]) / f),
                        fixed3((max_mm[2] - min_mm[2]) / f)),
            length_unit(units)};
}

MeasureRow measure_point_row(std::string label, const Vec3& point_mm, UnitSystem units) {
    const double f = mm_per_unit(units);
    return {std::move(label),
            fmt::format("{}, {}, {}", fixed3(point_mm[0] / f), fixed3(point_mm[1] / f), fixed3(point_mm[2] / f)),
            length_unit(units)};
}

std::vector<MeasureRow> measure_mass_rows(const MassReport& report, UnitSystem units) {
    const auto& m = report.principal_moments;
    return {
        measure_volume_row(report.volume_mm3, units),
        measure_area_row(report.area_mm2, units),
        {"Mass", fixed3(report.mass_g), "g"},
        measure_point_row("Center of mass", report.centre_of_mass, units),
        {"Principal inertia", fmt::format("{}, {}, {}", fixed3(m[0]), fixed3(m[1]), fixed3(m[2])), "g\u00b7mm\u00b2"}};
}

// ---- the rows ---------------------------------------------------------------------------------

void measure_value_copy_row(const MeasureRow& row, UiContext& ctx) {
    ImGui::PushID(row.label.c_str());
    label(ctx, row.label);
    ImGui::SameLine();
    const std::string hover = fmt::format("Copy {}", row.label);
    const Response copy = button(ctx, "Copy");
    widget_hover_text(ctx, copy, hover, hover);
    if (copy.clicked) ImGui::SetClipboardText((row.value + row.unit).c_str());
    ImGui::PopID();
}

void measure_value_row(const MeasureRow& row, UiContext& ctx) {
    measure_value_copy_row(row, ctx);
    // Broken at spaces with the suffix kept on the last number's line, and still read whole.
    const std::string text = text_broken_at_spaces(row.value, ImGui::GetContentRegionAvail().x, row.unit);
    const Response shown = label(ctx, text);
    const std::string whole = row.value + row.unit;
    if (AccessNode* n = text != whole && ctx.access().active() ? ctx.access().find(shown.id) : nullptr)
        n->label = whole;
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
}

// ---- the report and the panel ------------------------------------------------------------------

MeasureReport measure_panel(ConstViewContext state) {
    // A mode that measures its own model reports it (the assembly: its mass properties).
    if (auto report = viewport_mode(state.session.editor_mode).measure_report(state)) return std::move(*report);
    return part_report(state);
}

std::uint64_t measure_input_hash(ConstViewContext state) {
    InputHash h;
    h.value(static_cast<std::uint8_t>(state.session.editor_mode));
    if (state.session.editor_mode == EditorMode::Assembly)
        h.value(viewport_mode(state.session.editor_mode).measure_input_hash(state.session));
    h.value(state.session.selection.size());
    for (const SelectionItem& item : state.session.selection) {
        h.value(static_cast<std::uint8_t>(item.kind));
        h.bytes(item.id.data(), item.id.size());
        h.bytes(item.entity.data(), item.entity.size());
        h.value(item.index);
        h.value(item.plane);
        h.separator();
    }
    h.value(static_cast<std::uint8_t>(state.session.part.units));
    const PartRebuildResult& result = state.session.rebuild_result();
    h.value(result.bodies.size());
    for (const BodyEntry& body : result.bodies) {
        h.bytes(body.body.bytes().data(), body.body.bytes().size());
        h.value(body.shape.raw());
        h.value(body_density_g_cm3(state.session.part, body.body));
    }
    // Every feature result: its shape, and the point or origin a reference feature reports (a
    // reference point can move while every body keeps its shape). The map's order is not stable
    // between copies, so each entry is hashed alone and the entries are summed.
    std::uint64_t results = 0;
    for (const auto& [id, outcome] : result.feature_results) {
        const Vec3* point = outcome.point ? &*outcome.point : outcome.frame ? &outcome.frame->origin : nullptr;
        if (!outcome.body && !point) continue;
        InputHash entry;
        entry.bytes(id.bytes().data(), id.bytes().size());
        entry.value(outcome.body ? outcome.body->raw() : 0);
        if (point) entry.bytes(point->data(), sizeof(double) * 3);
        results += entry.result();
    }
    h.value(results);
    return h.result();
}

void assembly_measure_panel(UiContext& ctx, ViewContext state) {
    const std::uint64_t hash = measure_input_hash(state);
    MeasureCache& cache = view3d_app_state(state).measure;
    if (!cache.valid || cache.hash != hash) {
        cache.report = measure_panel(state);
        cache.hash = hash;
        cache.valid = true;
    }
    const MeasureReport& report = cache.report;
    label(ctx, "Measure", kHeadingStyle);
    // The panel is narrow beside the view: its sentences go on below rather than past its edge.
    if (report.message) wrapped_label(ctx, *report.message);
    if (!report.message && report.rows.empty()) wrapped_label(ctx, kMeasureHint);
    for (const MeasureRow& row : report.rows) measure_value_row(row, ctx);
}

}  // namespace cad::ui
