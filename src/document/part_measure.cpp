/*
 * Turns the user's picks and the last rebuild's results into text rows for a measure panel,
 * reading its inputs without changing them. The report is built in a fixed order: rows for single
 * picks, rows for neighbouring picks, then box, volume and mass rows for a whole shape. A pick is
 * resolved through the feature result map and a bounds-checked index, so one that no longer
 * matches the rebuild gives no row instead of an error. Lengths stay in millimetres throughout and
 * are converted to the part's units only where a row's text is made. The kernel is optional, and
 * rows that need it are left out without one.
 */
#include "document/part_measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "document/mass_report.h"
#include "geometry/kernel.h"
#include "geometry/measure_geometry.h"

namespace cad {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Handed to parallel_face_distance, whose answer decides whether two planar faces get a distance
// row besides their angle.
constexpr double kParallelTolerance = 1e-6;

// Rounding happens only here, in the text; calculations before it keep full precision.
std::string fixed3(double value) { return fmt::format("{:.3f}", value); }

std::string length_unit(UnitSystem units) { return std::string(unit_suffix(units)); }

// ---- looking items up in the last rebuild ---------------------------------------------------

std::optional<FeatureId> body_owner(const PartMeasureInputs& in, std::size_t body) {
    // body_owners runs parallel to bodies by index but may be shorter; a body past its end counts
    // as having no owner.
    return body < in.body_owners.size() ? in.body_owners[body] : std::nullopt;
}

// The pointer refers into in.feature_results, so it must not outlive that map's entry. Null means
// the last rebuild has no result for the feature.
const FeatureOutcome* outcome_of(const PartMeasureInputs& in, const FeatureId& feature) {
    const auto& results = in.feature_results;
    auto it = results.find(feature);
    return it == results.end() ? nullptr : &it->second;
}

// The feature whose result holds a picked face, edge or vertex: its instance key.
const FeatureOutcome* element_outcome(const PartMeasureInputs& in, const MeasurePick& item) {
    return outcome_of(in, FeatureId(item.id));
}

// Null both when the feature has no result and when its result carries no topology. The pointer is
// borrowed from the outcome, which keeps ownership.
const TopologyDescription* element_topology(const PartMeasureInputs& in, const MeasurePick& item) {
    const FeatureOutcome* outcome = element_outcome(in, item);
    return outcome ? outcome->topology.get() : nullptr;
}

const FaceInfo* picked_face(const PartMeasureInputs& in, const MeasurePick& item) {
    // The kind must be checked before the index is used: an index counts within its own list, so
    // index 2 of an edge pick would otherwise fetch face 2.
    if (item.kind != MeasurePick::Kind::Face) return nullptr;
    const TopologyDescription* topology = element_topology(in, item);
    // An index past the end, as from a pick on a shape that had more faces, gives null.
    return topology && item.index < topology->faces.size() ? &topology->faces[item.index] : nullptr;
}

const EdgeInfo* picked_edge(const PartMeasureInputs& in, const MeasurePick& item) {
    if (item.kind != MeasurePick::Kind::Edge) return nullptr;
    const TopologyDescription* topology = element_topology(in, item);
    return topology && item.index < topology->edges.size() ? &topology->edges[item.index] : nullptr;
}

std::optional<Vec3> picked_vertex(const PartMeasureInputs& in, const MeasurePick& item) {
    if (item.kind != MeasurePick::Kind::Vertex) return std::nullopt;
    const TopologyDescription* topology = element_topology(in, item);
    if (!topology || item.index >= topology->vertices.size()) return std::nullopt;
    return topology->vertices[item.index];
}

// A reference point's position or a coordinate system's origin.
std::optional<Vec3> feature_point(const PartMeasureInputs& in, const MeasurePick& item) {
    if (item.kind != MeasurePick::Kind::Feature) return std::nullopt;
    const FeatureOutcome* outcome = outcome_of(in, FeatureId(item.id));
    if (!outcome) return std::nullopt;
    // A point wins over a frame when a result has both; item_rows tests them in the same order, so
    // single and pair rows speak of the same position.
    if (outcome->point) return outcome->point;
    if (outcome->frame) return outcome->frame->origin;
    return std::nullopt;
}

// The feature whose result a whole-body measure looks at: a body's current owner (the body id
// names the feature that first made it), or the feature the item names.
std::optional<FeatureId> item_target(const PartMeasureInputs& in, const MeasurePick& item) {
    switch (item.kind) {
        case MeasurePick::Kind::Body: {
            for (std::size_t i = 0; i < in.bodies.size(); ++i) {
                if (in.bodies[i].body.bytes() != item.id) continue;
                // A matching body without a recorded owner does not end the search; when no match
                // has one, the fallback below is used.
                if (const std::optional<FeatureId> owner = body_owner(in, i)) return owner;
            }
            // The body's own id bytes are reused as a feature id, which works because a body is
            // named after the feature that first made it.
            return FeatureId(item.id);
        }
        case MeasurePick::Kind::Face:
        case MeasurePick::Kind::Edge:
        case MeasurePick::Kind::Vertex:
        case MeasurePick::Kind::Feature: return FeatureId(item.id);
        // No target, so whole_body_rows moves on to the next pick.
        case MeasurePick::Kind::Other: return std::nullopt;
    }
    return std::nullopt;
}

// ---- boxes of the bodies ----------------------------------------------------------------------

// The kernel's exact boxes, not the display meshes': a mesh's vertices lie on the faces but miss
// a cylinder's extremes between them, and a box read off them is short.
struct MeasuredBox {
    // The corners start inverted, so the first box added replaces them without a special case.
    // Adding 3..7 and then 5..12 on one axis gives min 3, max 12. While empty is true the corners
    // are still infinite and must not be shown.
    Vec3 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity()};
    bool empty = true;

    // A shape the kernel cannot bound (or no kernel) adds nothing.
    void add(const PartMeasureInputs& in, std::optional<ShapeHandle> shape) {
        if (!shape || !in.kernel) return;
        const auto bounds = (*in.kernel).exact_bounds(*shape);
        // Leaving before the flag is cleared keeps a box with no bounded shape marked empty, which
        // target_box relies on to try its next source.
        if (!bounds) return;
        for (std::size_t k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], bounds->min[k]);
            max[k] = std::max(max[k], bounds->max[k]);
        }
        empty = false;
    }
};

// Every body of the part.
MeasuredBox part_box(const PartMeasureInputs& in) {
    MeasuredBox box;
    for (const BodyEntry& body : in.bodies) box.add(in, body.shape);
    return box;
}

// The bodies the target feature owns; its own result when it owns none; else the part's last body.
MeasuredBox target_box(const PartMeasureInputs& in, const std::optional<FeatureId>& target) {
    MeasuredBox box;
    if (target) {
        for (std::size_t i = 0; i < in.bodies.size(); ++i)
            if (body_owner(in, i) == target) box.add(in, in.bodies[i].shape);
        // Tests the box and not whether a body was owned, so owned bodies that could not be
        // bounded also fall through to the feature's own result.
        if (!box.empty) return box;
        if (const FeatureOutcome* outcome = outcome_of(in, *target)) {
            box.add(in, outcome->body);
            if (!box.empty) return box;
        }
    }
    if (!in.bodies.empty()) box.add(in, in.bodies.back().shape);
    return box;
}

// ---- the report's steps ----------------------------------------------------------------------

void item_rows(const PartMeasureInputs& in, const MeasurePick& item, std::vector<MeasureRow>& rows) {
    const UnitSystem units = in.part.units;
    if (item.kind == MeasurePick::Kind::Feature) {
        const FeatureOutcome* outcome = outcome_of(in, FeatureId(item.id));
        // A feature absent from the last rebuild gives no rows.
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
        // A feature with neither point nor frame, such as one that only makes a solid, has no
        // position to list; whole_body_rows still covers its shape.
        if (!at) return;
        constexpr std::array<std::string_view, 3> kAxes{"X", "Y", "Z"};
        for (std::size_t k = 0; k < 3; ++k)
            rows.push_back(measure_length_row(fmt::format("{} {}", prefix, kAxes[k]), (*at)[k], units));
        return;
    }
    // The curve kind alone is not enough: circle is optional and is dereferenced below, so both
    // are tested.
    if (const EdgeInfo* edge = picked_edge(in, item); edge && edge->curve == CurveKind::Circle && edge->circle) {
        rows.push_back(measure_length_row("Radius (circular edge)", edge->circle->radius, units));
        rows.push_back(measure_length_row("Diameter (circular edge)", 2 * edge->circle->radius, units));
        return;
    }
    if (const FaceInfo* face = picked_face(in, item); face && face->surface == SurfaceKind::Cylinder) {
        // Dereferenced without a test because picked_face returns non-null only when this same
        // lookup found a topology.
        const TopologyDescription& topology = *element_topology(in, item);
        // The radius is read off the first boundary edge that carries a circle, so a radius of 5
        // mm there gives a diameter of 10 mm. Indices outside the edge list are skipped, and a
        // cylinder with no circular edge gives no rows.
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
std::optional<Vec3> line_direction(const PartMeasureInputs& in, const MeasurePick& item) {
    const EdgeInfo* edge = picked_edge(in, item);
    if (!edge || edge->curve != CurveKind::Line || edge->vertices.size() < 2) return std::nullopt;
    const TopologyDescription& topology = *element_topology(in, item);
    if (edge->vertices[0] >= topology.vertices.size() || edge->vertices[1] >= topology.vertices.size())
        return std::nullopt;
    // The order of the vertices sets the sign of the direction; edge_edge_angle receives it as it
    // is.
    const Vec3 direction = unit_or_zero(topology.vertices[edge->vertices[1]] - topology.vertices[edge->vertices[0]]);
    // The squared length of the result is about 1 for a real direction and 0 for coincident ends,
    // so 0.5 separates the two without a fine tolerance. Writing the test negated also rejects
    // NaN, for which every comparison is false.
    if (!(dot(direction, direction) > 0.5)) return std::nullopt;
    return direction;
}

// A vertex to a face: a plane is measured to its plane; a curved face by the kernel to its
// surface, since the plane through its sample point says little about it.
std::optional<double> vertex_face_distance(const PartMeasureInputs& in, const Vec3& vertex,
                                           const MeasurePick& face_item) {
    const FaceInfo* face = picked_face(in, face_item);
    if (!face) return std::nullopt;
    // Projects the offset from the centroid onto the unit normal: normal (0,0,1), centroid
    // (5,5,10) and vertex (0,0,13) give 3. The plane counts as unbounded, so a vertex beside the
    // face is still measured, and the absolute value drops which side it is on.
    if (face->surface == SurfaceKind::Plane) return std::abs(dot(unit_or_zero(face->normal), vertex - face->centroid));
    const FeatureOutcome* outcome = element_outcome(in, face_item);
    if (!outcome || !outcome->body || !in.kernel) return std::nullopt;
    // The face is addressed by its index in the outcome's topology, so the body passed along must
    // come from that same outcome.
    auto distance = (*in.kernel).point_face_distance(*outcome->body, face_item.index, vertex);
    if (!distance) return std::nullopt;
    return *distance;
}

void pair_rows(const PartMeasureInputs& in, const MeasurePick& a, const MeasurePick& b, std::vector<MeasureRow>& rows) {
    const UnitSystem units = in.part.units;
    // This branch comes first and ends every pair with a feature in it. A face or edge as the
    // other pick yields no point, so such a pair gives no row.
    if (a.kind == MeasurePick::Kind::Feature || b.kind == MeasurePick::Kind::Feature) {
        auto point = [&](const MeasurePick& item) {
            return item.kind == MeasurePick::Kind::Vertex ? picked_vertex(in, item) : feature_point(in, item);
        };
        const auto pa = point(a);
        const auto pb = point(b);
        if (pa && pb) rows.push_back(measure_length_row("Distance (point-point)", norm(*pa - *pb), units));
        return;
    }
    if (a.kind == MeasurePick::Kind::Face && b.kind == MeasurePick::Kind::Face) {
        const FaceInfo* fa = picked_face(in, a);
        const FaceInfo* fb = picked_face(in, b);
        if (!fa || !fb || fa->surface != SurfaceKind::Plane || fb->surface != SurfaceKind::Plane) return;
        // Two planar faces get an angle in any position; the distance row follows only when
        // parallel_face_distance returns a value.
        rows.push_back(measure_angle_row("Angle (face-face)", face_face_angle(fa->normal, fb->normal)));
        if (auto gap = parallel_face_distance(fa->centroid, fa->normal, fb->centroid, fb->normal, kParallelTolerance))
            rows.push_back(measure_length_row("Distance (parallel faces)", *gap, units));
        return;
    }
    if (a.kind == MeasurePick::Kind::Edge && b.kind == MeasurePick::Kind::Edge) {
        const auto da = line_direction(in, a);
        const auto db = line_direction(in, b);
        if (da && db) rows.push_back(measure_angle_row("Angle (edge-edge)", edge_edge_angle(*da, *db)));
        return;
    }
    if (a.kind == MeasurePick::Kind::Vertex && b.kind == MeasurePick::Kind::Vertex) {
        const auto va = picked_vertex(in, a);
        const auto vb = picked_vertex(in, b);
        if (va && vb) rows.push_back(measure_length_row("Distance (vertex-vertex)", norm(*va - *vb), units));
        return;
    }
    const bool vertex_face = a.kind == MeasurePick::Kind::Vertex && b.kind == MeasurePick::Kind::Face;
    const bool face_vertex = a.kind == MeasurePick::Kind::Face && b.kind == MeasurePick::Kind::Vertex;
    // The picks may come in either order; they are sorted into vertex and face here so the
    // distance is worked out in one place. Pairs that match no branch, such as an edge with a
    // face, give no row.
    if (vertex_face || face_vertex) {
        const MeasurePick& vertex_item = vertex_face ? a : b;
        const MeasurePick& face_item = vertex_face ? b : a;
        const auto vertex = picked_vertex(in, vertex_item);
        if (!vertex) return;
        if (auto distance = vertex_face_distance(in, *vertex, face_item))
            rows.push_back(measure_length_row("Distance (vertex-face)", *distance, units));
    }
}

// The box, volume, area and centre of one shape: the target's result, else the part's last
// solid. `with_box` is false where the whole part's box was already given.
void shape_rows(const PartMeasureInputs& in, const std::optional<FeatureId>& target, bool with_box,
                MeasureReport& report) {
    const UnitSystem units = in.part.units;
    std::optional<ShapeHandle> shape;
    if (target)
        if (const FeatureOutcome* outcome = outcome_of(in, *target)) shape = outcome->body;
    // Also reached when the target has a result without a body, such as a reference point, so the
    // values then describe the part's last solid.
    if (!shape && !in.shapes.empty()) shape = in.shapes.back();
    if (!shape) return;
    if (with_box) {
        const MeasuredBox box = target_box(in, target);
        if (!box.empty) report.rows.push_back(measure_bounding_box_row(box.min, box.max, units));
    }
    if (!in.kernel) return;
    auto properties = (*in.kernel).mass_properties(*shape);
    // The failure becomes the report's message, while rows already added, including the box, stay.
    if (!properties) {
        report.message = fmt::format("Mass properties unavailable: {}", properties.error().to_string());
        return;
    }
    report.rows.push_back(measure_volume_row(properties->volume, units));
    report.rows.push_back(measure_area_row(properties->area, units));
    report.rows.push_back(measure_point_row("Center of mass", properties->center, units));
}

void whole_body_rows(const PartMeasureInputs& in, std::span<const MeasurePick> selection, MeasureReport& report) {
    std::optional<FeatureId> target;
    for (const MeasurePick& item : selection) {
        // The assignment inside the condition is intended: the first pick that names a target
        // decides, and later picks do not affect the whole-shape rows.
        if ((target = item_target(in, item))) break;
    }
    // Without a target, from an empty selection or one of Other picks only, the whole part is
    // weighed. If that report fails, control falls through to shape_rows, which measures the last
    // solid instead.
    if (!target && in.kernel) {
        auto mass = part_mass_report(in.part, in.bodies, (*in.kernel));
        if (mass) {
            report.centre_of_mass = mass->centre_of_mass;
            for (MeasureRow& row : measure_mass_rows(*mass, in.part.units)) report.rows.push_back(std::move(row));
            return;
        }
    }
    // An empty selection means part_measure_report has already added the part's box, so a second
    // box row is suppressed.
    shape_rows(in, target, !selection.empty(), report);
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------

MeasureRow measure_length_row(std::string label, double length_mm, UnitSystem units) {
    // Dividing by the millimetres in one unit converts the length: with a unit of 25.4 mm, 50.8 mm
    // becomes 2.000.
    return {std::move(label), fixed3(length_mm / mm_per_unit(units)), length_unit(units)};
}

MeasureRow measure_angle_row(std::string label, double radians) {
    return {std::move(label), fixed3(radians * kDegreesPerRadian), "\u00b0"};
}

MeasureRow measure_area_row(double area_mm2, UnitSystem units) {
    // An area needs the factor squared: with a unit of 10 mm, 250 mm² becomes 2.500.
    const double f = mm_per_unit(units);
    return {"Surface area", fixed3(area_mm2 / (f * f)), length_unit(units) + "\u00b2"};
}

MeasureRow measure_volume_row(double volume_mm3, UnitSystem units) {
    // A volume needs the factor cubed: with a unit of 10 mm, 2000 mm³ becomes 2.000.
    const double f = mm_per_unit(units);
    return {"Volume", fixed3(volume_mm3 / (f * f * f)), length_unit(units) + "\u00b3"};
}

MeasureRow measure_bounding_box_row(const Vec3& min_mm, const Vec3& max_mm, UnitSystem units) {
    // Shows the extents, not the corners: -5 to 5 on an axis reads as 10 in millimetres. Callers
    // must pass a box that is not empty, or the infinite starting corners reach the text.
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
    // Mass and inertia keep grams and millimetres whatever the display units are, so their unit
    // texts are fixed, unlike the other rows.
    const auto& m = report.principal_moments;
    return {
        measure_volume_row(report.volume_mm3, units),
        measure_area_row(report.area_mm2, units),
        {"Mass", fixed3(report.mass_g), "g"},
        measure_point_row("Center of mass", report.centre_of_mass, units),
        {"Principal inertia", fmt::format("{}, {}, {}", fixed3(m[0]), fixed3(m[1]), fixed3(m[2])), "g\u00b7mm\u00b2"}};
}

MeasureReport part_measure_report(const PartMeasureInputs& in, std::span<const MeasurePick> selection) {
    MeasureReport report;
    if (selection.empty()) {
        // With nothing picked, the box spans all bodies of the part, and it goes in first so that
        // it heads the report.
        const MeasuredBox box = part_box(in);
        if (!box.empty) report.rows.push_back(measure_bounding_box_row(box.min, box.max, in.part.units));
        whole_body_rows(in, selection, report);
        if (report.rows.empty()) report.message = std::string(kMeasureNothingYet);
        return report;
    }
    for (const MeasurePick& item : selection) item_rows(in, item, report.rows);
    // Only neighbours in pick order are compared: picks A, B, C give A-B and B-C but not A-C.
    // Starting at 1 means a single pick makes no pair.
    for (std::size_t i = 1; i < selection.size(); ++i) pair_rows(in, selection[i - 1], selection[i], report.rows);
    whole_body_rows(in, selection, report);
    // A message from shape_rows is kept, since it tells the reason the rows are missing.
    if (report.rows.empty() && !report.message) report.message = std::string(kMeasureNothingMeasurable);
    return report;
}

}  // namespace cad
