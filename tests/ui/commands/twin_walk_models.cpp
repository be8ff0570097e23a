#include "twin_walk_models.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "document/rebuild_planes.h"
#include "features/part_harness.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/sheet_part.h"

namespace cad::test {

namespace {

bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; }

// The circle edge of the description with this centre and radius.
std::uint32_t circle_edge(const TopologyDescription& topology, const Vec3& centre, double radius) {
    return first_index(topology.edges, [&](const EdgeInfo& e) {
        return e.circle && std::abs(e.circle->radius - radius) < 1e-6 && near(e.circle->center, centre);
    });
}

// The straight edge of the description with this midpoint.
std::uint32_t line_edge(const TopologyDescription& topology, const Vec3& midpoint) {
    return first_index(topology.edges,
                       [&](const EdgeInfo& e) { return e.curve == CurveKind::Line && near(e.midpoint, midpoint); });
}

// The planar face of the description with this normal whose centroid lies at `level` along it.
std::uint32_t plane_face(const TopologyDescription& topology, const Vec3& normal, double level) {
    return first_index(topology.faces, [&](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999 &&
               std::abs(dot(f.centroid, normal) - level) < 1e-6;
    });
}

sketch::Sketch points_at(const std::vector<Vec2>& points, sketch::Sketch s = sketch::new_sketch()) {
    for (const Vec2& p : points) sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{p}});
    return s;
}

// A circle with its diameter dimension, and the dimension's id.
std::pair<sketch::Sketch, ConstraintId> dimensioned_circle(Vec2 centre, double diameter,
                                                           sketch::Sketch s = sketch::new_sketch()) {
    const SketchEntityId circle = sketch::add_entity(s, sketch::Entity{.geo = sketch::Circle{centre, diameter / 2}});
    const ConstraintId dimension = sketch::add_constraint(s, sketch::Diameter{circle, diameter});
    return {std::move(s), dimension};
}

template <class Kind, class Field>
WalkedValue field_of(const FeatureId& feature, std::string label, std::vector<double> values, Field field) {
    return WalkedValue{.kind = WalkedValue::Kind::Feature,
                       .label = std::move(label),
                       .feature = feature,
                       .values = std::move(values),
                       .set = [field](FeatureDef& def, double value) {
                           Kind* kind = std::get_if<Kind>(&def);
                           if (!kind) return false;
                           field(*kind, value);
                           return true;
                       }};
}

WalkedValue hole_diameter(const FeatureId& feature, std::string label, std::vector<double> values) {
    return field_of<Hole>(feature, std::move(label), std::move(values),
                          [](Hole& h, double v) { std::get<hole_kind::Through>(h.kind).diameter = v; });
}

WalkedValue sketch_dimension(const SketchId& sketch, const ConstraintId& dimension, std::string label,
                             std::vector<double> values) {
    return WalkedValue{.kind = WalkedValue::Kind::SketchDimension,
                       .label = std::move(label),
                       .sketch = sketch,
                       .dimension = dimension,
                       .values = std::move(values)};
}

}  // namespace

WalkedPart walked_plate() {
    PartHarness h;
    const PlaneRef top = offset_plane(xy_plane(), 10);
    const FeatureId extrude = h.block({-60, -40}, {60, 40}, 10, "Extrude1");
    const FeatureId fillet1 =
        h.add("Fillet1", Fillet{.edges = vertical_edge_refs(extrude, h.topology_of(extrude)), .radius = 8});
    h.build(fillet1);
    const FeatureId hole1 =
        h.add("Hole1", Hole{.sketch = h.sketch_on(top, points_at({{-40, -25}, {40, -25}, {-40, 25}, {40, 25}})),
                            .kind = hole_kind::Through{.diameter = 10}});
    h.build(hole1);

    const PlaneRef top_face =
        plane_ref::Face{face_ref(hole1, h.topology_of(hole1), face_with_normal(h.topology_of(hole1), {0, 0, 1}))};
    auto [pocket, pocket_diameter] = dimensioned_circle({0, 0}, 16, new_sketch_for_plane(h.doc, top_face));
    const SketchId pocket_sketch = h.sketch_on(top_face, std::move(pocket));
    const FeatureId cut1 = h.add("Cut1", ExtrudeCut{.sketch = pocket_sketch, .distance = 3, .reverse = true});
    h.build(cut1);
    const FeatureId chamfer2 =
        h.add("Chamfer2",
              Chamfer{.edges = {edge_ref(cut1, h.topology_of(cut1), circle_edge(h.topology_of(cut1), {0, 0, 10}, 8))},
                      .distance = 0.5});
    h.build(chamfer2);

    // On the top face as it is after the pocket, in the axes and origin of a new sketch there: the
    // part's, projected.
    const PlaneRef boss_face = plane_ref::Face{
        face_ref(chamfer2, h.topology_of(chamfer2), plane_face(h.topology_of(chamfer2), {0, 0, 1}, 10))};
    sketch::Sketch circle = new_sketch_for_plane(h.doc, boss_face);
    sketch::add_entity(circle, sketch::Entity{.geo = sketch::Circle{{-25, 20}, 6}});
    const FeatureId boss1 =
        h.add("Boss1", ExtrudeBoss{.sketch = h.sketch_on(boss_face, std::move(circle)), .distance = 5});
    h.build(boss1);
    const FeatureId pattern =
        h.add("LPattern1", LinearPattern{.feature = boss1, .direction = {1, 0, 0}, .count = 3, .spacing = 25});
    h.build(pattern);
    const FeatureId chamfer1 = h.add(
        "Chamfer1",
        Chamfer{.edges = {edge_ref(boss1, h.topology_of(boss1), circle_edge(h.topology_of(boss1), {-25, 20, 15}, 6))},
                .distance = 1});
    h.build(chamfer1);
    const FeatureId fillet2 = h.add(
        "Fillet2",
        Fillet{.edges = {edge_ref(extrude, h.topology_of(extrude), line_edge(h.topology_of(extrude), {0, -40, 0}))},
               .radius = 2});
    h.build(fillet2);

    h.doc.globals["D"] = "16";
    h.doc.dimension_equations[pocket_sketch][pocket_diameter] = "D";

    WalkedPart out{"plate", std::move(h.doc), {}};
    out.values = {
        field_of<ExtrudeBoss>(extrude, "Extrude1 depth", {8, 10, 12}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<Fillet>(fillet1, "Fillet1 radius", {4, 8, 12}, [](Fillet& f, double v) { f.radius = v; }),
        hole_diameter(hole1, "Hole1 diameter", {6, 10, 12}),
        field_of<ExtrudeCut>(cut1, "Cut1 depth", {2, 3, 5}, [](ExtrudeCut& c, double v) { c.distance = v; }),
        field_of<Chamfer>(chamfer2, "Chamfer2 distance", {0.5, 1}, [](Chamfer& c, double v) { c.distance = v; }),
        field_of<ExtrudeBoss>(boss1, "Boss1 height", {3, 5, 8}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<LinearPattern>(pattern, "LPattern1 count", {2, 3, 4},
                                [](LinearPattern& p, double v) { p.count = static_cast<std::uint32_t>(v); }),
        field_of<LinearPattern>(pattern, "LPattern1 spacing", {20, 25, 28},
                                [](LinearPattern& p, double v) { p.spacing = v; }),
        field_of<Chamfer>(chamfer1, "Chamfer1 distance", {0.5, 1, 2}, [](Chamfer& c, double v) { c.distance = v; }),
        field_of<Fillet>(fillet2, "Fillet2 radius", {1, 2, 3}, [](Fillet& f, double v) { f.radius = v; }),
        WalkedValue{.kind = WalkedValue::Kind::Global, .label = "global D", .global = "D", .values = {12, 16, 20}},
        sketch_dimension(pocket_sketch, pocket_diameter, "Cut1 sketch diameter", {14, 18}),
    };
    return out;
}

WalkedPart walked_bracket() {
    PartHarness h;
    const FeatureId extrude = h.block({-50, -25}, {50, 25}, 8, "Extrude1");
    const FeatureId wall =
        h.add("Wall1",
              ExtrudeBoss{.sketch = h.rect_sketch(offset_plane(xy_plane(), 8), {30, -25}, {40, 25}), .distance = 30});
    h.build(wall);
    // The wall's outer face in the axes of a new sketch there: y along the part's y, up along z,
    // the origin the part's projected, so the wall's middle is at (0, 23).
    const PlaneRef outer =
        plane_ref::Face{face_ref(wall, h.topology_of(wall), plane_face(h.topology_of(wall), {1, 0, 0}, 40))};
    const FeatureId hole1 =
        h.add("Hole1", Hole{.sketch = h.sketch_on(outer, points_at({{0, 23}}, new_sketch_for_plane(h.doc, outer))),
                            .kind = hole_kind::Through{.diameter = 8}});
    h.build(hole1);
    const FeatureId fillet1 = h.add(
        "Fillet1", Fillet{.edges = {edge_ref(hole1, h.topology_of(hole1), line_edge(h.topology_of(hole1), {30, 0, 8}))},
                          .radius = 3});
    h.build(fillet1);
    const FeatureId mirror = h.add("Mirror1", Mirror{.features = {wall, hole1},
                                                     .plane = RefPlane::YZ,
                                                     .plane_ref = std::nullopt,
                                                     .target_body = std::nullopt,
                                                     .plane_face = std::nullopt});
    h.build(mirror);
    const FeatureId cut1 =
        h.add("Cut1", ExtrudeCut{.sketch = h.rect_sketch(offset_plane(xy_plane(), 8), {-10, -15}, {10, 15}),
                                 .distance = 5,
                                 .reverse = true});
    h.build(cut1);
    const FeatureId fillet2 = h.add(
        "Fillet2", Fillet{.edges = {edge_ref(wall, h.topology_of(wall), line_edge(h.topology_of(wall), {40, 0, 38}))},
                          .radius = 2});
    h.build(fillet2);

    WalkedPart out{"bracket", std::move(h.doc), {}};
    out.values = {
        field_of<ExtrudeBoss>(extrude, "Extrude1 depth", {6, 8, 10}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<ExtrudeBoss>(wall, "Wall1 height", {20, 30, 40}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        hole_diameter(hole1, "Hole1 diameter", {6, 8, 10}),
        field_of<Fillet>(fillet1, "Fillet1 radius", {2, 3, 5}, [](Fillet& f, double v) { f.radius = v; }),
        field_of<ExtrudeCut>(cut1, "Cut1 depth", {3, 5}, [](ExtrudeCut& c, double v) { c.distance = v; }),
        field_of<Fillet>(fillet2, "Fillet2 radius", {1, 2, 3}, [](Fillet& f, double v) { f.radius = v; }),
    };
    return out;
}

WalkedPart walked_shaft() {
    PartHarness h;
    const PlaneRef front = plane_ref::Reference{RefPlane::XZ};
    sketch::Sketch profile = sketch::new_sketch();
    sketch::entities_from_segments(
        profile, {{0, 0}, {20, 0}, {20, 20}, {15, 20}, {15, 50}, {10, 50}, {10, 75}, {0, 75}, {0, 0}});
    const FeatureId revolve = h.add("Revolve1", Revolve{.sketch = h.sketch_on(front, std::move(profile)),
                                                        .axis_origin = {0, 0},
                                                        .axis_dir = {0, 1},
                                                        .angle = 2 * std::numbers::pi,
                                                        .merge_result = true,
                                                        .cut = false,
                                                        .direction = {},
                                                        .axis_ref = std::nullopt});
    h.build(revolve);
    const FeatureId fillet1 =
        h.add("Fillet1", Fillet{.edges = {edge_ref(revolve, h.topology_of(revolve),
                                                   circle_edge(h.topology_of(revolve), {0, 0, 20}, 15))},
                                .radius = 2});
    h.build(fillet1);
    const FeatureId chamfer1 =
        h.add("Chamfer1", Chamfer{.edges = {edge_ref(revolve, h.topology_of(revolve),
                                                     circle_edge(h.topology_of(revolve), {0, 0, 75}, 10))},
                                  .distance = 1});
    h.build(chamfer1);
    auto [hole, hole_diameter] = dimensioned_circle({0, 35}, 6);
    const SketchId hole_sketch = h.sketch_on(front, std::move(hole));
    const FeatureId cut1 = h.add("Cut1", ExtrudeCut{.sketch = hole_sketch, .end = extrude_end::ThroughAll{}});
    h.build(cut1);

    WalkedPart out{"shaft", std::move(h.doc), {}};
    out.values = {
        field_of<Revolve>(revolve, "Revolve1 angle", {360, 270, 180},
                          [](Revolve& r, double v) { r.angle = v * std::numbers::pi / 180; }),
        field_of<Fillet>(fillet1, "Fillet1 radius", {1, 2, 3}, [](Fillet& f, double v) { f.radius = v; }),
        field_of<Chamfer>(chamfer1, "Chamfer1 distance", {0.5, 1, 1.5}, [](Chamfer& c, double v) { c.distance = v; }),
        sketch_dimension(hole_sketch, hole_diameter, "Cut1 sketch diameter", {4, 6, 8}),
    };
    return out;
}

WalkedPart walked_sheet() {
    WalkedPart out{"sheet", new_part_document("Sheet"), {}};
    Document& part = out.part;
    part.sheet_params = sheet_params();
    const FeatureId base = add_base_flange(part, {0, 0}, {100, 60});
    const auto flange = [&](const char* name, const Vec3& midpoint) {
        return insert_feature_node(part, name,
                                   outside_edge_flange(edge_hint(base, midpoint, 100), FlangeRelief::FromSheet));
    };
    const FeatureId front = flange("Edge-Flange1", {50, 0, 2});
    const FeatureId back = flange("Edge-Flange2", {50, 60, 2});
    const FeatureId hem = insert_feature_node(part, "Hem1",
                                              Hem{.edge = edge_hint(base, {0, 30, 2}, 60),
                                                  .length_mm = 10,
                                                  .gap_mm = 1,
                                                  .hem_type = hem_type::Open{},
                                                  .position = HemPosition::BendOutside});
    add_hole_grid(part, 4, {45, 27}, 2);
    out.values = {
        field_of<EdgeFlange>(front, "Edge-Flange1 length", {6, 10, 15},
                             [](EdgeFlange& f, double v) { f.length_mm = v; }),
        field_of<EdgeFlange>(front, "Edge-Flange1 angle", {60, 90, 120},
                             [](EdgeFlange& f, double v) { f.angle_deg = v; }),
        field_of<EdgeFlange>(back, "Edge-Flange2 length", {6, 10, 15},
                             [](EdgeFlange& f, double v) { f.length_mm = v; }),
        field_of<Hem>(hem, "Hem1 length", {6, 10}, [](Hem& h, double v) { h.length_mm = v; }),
        field_of<Hem>(hem, "Hem1 gap", {0.5, 1, 2}, [](Hem& h, double v) { h.gap_mm = v; }),
        WalkedValue{.kind = WalkedValue::Kind::SheetThickness, .label = "sheet thickness", .values = {1.5, 2, 2.5}},
    };
    return out;
}

}  // namespace cad::test
