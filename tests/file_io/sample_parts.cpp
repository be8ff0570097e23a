/*
 * Builds a part document filled with varied values in three layers: a face reference, a sketch
 * that uses such a face, and a document that uses both. Ids set here are made from fixed bytes, so
 * repeated calls give the same ids and texts built from them stay comparable. Many entries refer
 * to others by id or by name, such as a constraint to its entities or the active configuration to
 * its entry, so a changed id or name must be changed at each place that uses it. Nothing is shared
 * between calls.
 */
#include "sample_parts.h"

#include <string>

namespace cad::test {

GeometryRef sample_face(std::uint8_t owner) {
    GeometryRef g;
    g.owning_feature = fixed_id<FeatureId>(owner, 1);
    g.kind = TopoKind::Face;
    g.hint.point = {0, 0, 10};
    g.hint.direction = Vec3{0, 0, 1};
    g.hint.measure = 100;
    g.hint.index_at_creation = 5;
    return g;
}

sketch::Sketch sample_sketch(std::uint8_t tag) {
    using namespace sketch;
    Sketch s;
    // Entities and constraints of a sketch share the same bytes: e(4) and c(4) differ in type
    // alone. The tag keeps the ids of two sketches apart.
    auto e = [&](std::uint8_t n) { return fixed_id<SketchEntityId>(tag, n); };
    auto c = [&](std::uint8_t n) { return fixed_id<ConstraintId>(tag, n); };
    // The origin is an id, so the point stored under e(0) on the next line has to exist.
    s.origin = e(0);
    s.entities[e(0)] = Entity{Point{{0, 0}}, true, true};
    s.entities[e(1)] = Entity{Line{{0, 0}, {40, 0}}, false, false};
    s.entities[e(2)] = Entity{Circle{{20, 10}, 5}, false, false};
    s.entities[e(3)] = Entity{Arc{{0, 0}, {1, 0}, {0, 1}}, false, false};
    s.entities[e(4)] = Entity{Ellipse{{5, 5}, {3, 0}, 1.5}, true, false};
    s.entities[e(5)] = Entity{Spline{{{0, 0}, {1, 2.5}, {3, 0.125}}}, false, false};
    s.entities[e(6)] = Entity{Conic{{0, 0}, {1, 1}, {2, 0}, 0.75}, false, false};
    // The quotes in the text have to be escaped when it is written to a file.
    s.entities[e(7)] = Entity{Text{{1, 1}, 3.5, "M8 \"x\""}, false, false};
    s.constraints[c(1)] = Horizontal{{e(1), PointRoleKind::Start}, {e(1), PointRoleKind::End}};
    s.constraints[c(2)] = PointOnLine{{e(2), PointRoleKind::Center}, e(1)};
    s.constraints[c(3)] = Distance{{e(1), PointRoleKind::End}, {e(2), PointRoleKind::Center}, 12.5};
    s.constraints[c(4)] = Radius{e(2), 5};
    s.constraints[c(5)] = Coincident{{e(5), PointRole::control(2)}, {e(0), PointRoleKind::Position}};
    // The driver of circle e(2) is c(4), the radius constraint set on that same circle.
    s.dimension_drivers[e(2)] = c(4);
    s.driven.insert(c(3));
    s.revolve_axis = e(1);
    s.projected_sources[e(3)] = sample_face(0x30);
    // The vertex belongs to the same feature as the projected face above, both using the bytes
    // 0x30 and 1.
    VertexRef v;
    v.owning_feature = fixed_id<FeatureId>(0x30, 1);
    v.position = {40, 0, 0};
    v.index_at_creation = 2;
    v.faces = {VertexFace{SurfaceKind::Plane, Vec3{0, 0, 1}}, VertexFace{SurfaceKind::Cylinder, std::nullopt}};
    v.edges = {VertexEdge{CurveKind::Line, Vec3{1, 0, 0}}};
    s.vertex_links[e(1)] = v;
    s.label_offsets[c(3)] = {1.5, -2};
    s.plane_basis = PlaneBasis::Canonical;
    s.plane_origin = PlaneOrigin::ProjectedPartOrigin;
    return s;
}

Document sample_document() {
    Document d = new_part_document("Bracket");
    d.meta.description = "plate \"A\"\nrev 2";
    d.units = UnitSystem::Inches;
    // By byte value "B" comes before "a", which alphabetical order would reverse, and "a" is a
    // prefix of "ab".
    d.custom_properties = {{"B", "1"}, {"a", "2"}, {"ab", "3"}};
    d.revision_table = {RevisionRow{"A", "first issue", "2026-01-02", "JS"}};
    d.material = material::Custom{7.85};
    d.custom_materials = {CustomMaterial{"Blue", {0.62f, 0.64f, 0.68f}, 2.7}};
    // This must match the name of the entry in `custom_materials` above.
    d.assigned_custom_material = "Blue";
    d.parameters[fixed_id<ParameterId>(0x20, 1)] = Parameter{"width", 40};
    // The sketch with the higher id goes in first and 0x2c follows, so order of insertion and
    // order of ids differ.
    d.sketches[fixed_id<SketchId>(0xb1)] = SketchNode{
        "Sketch2", sample_sketch(0xb1), plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10}, true};
    sketch::Sketch bare;
    bare.origin = fixed_id<SketchEntityId>(0x2c, 9);
    bare.entities[bare.origin] = sketch::Entity{sketch::Point{{0, 0}}, true, true};
    SketchNode plain{"Sketch1", bare, plane_ref::Reference{RefPlane::XZ}, false};
    d.sketches[fixed_id<SketchId>(0x2c)] = plain;
    sketch::Sketch3d s3;
    s3.entities[fixed_id<SketchEntityId>(0x40, 1)] = sketch::Line3d{{0, 0, 0}, {0, 0, 5}};
    s3.active_plane = sketch::ActivePlane::YZ;
    d.sketches_3d[fixed_id<SketchId>(0x40)] = Sketch3dNode{"3DSketch1", s3, true};
    d.reference_meshes[fixed_id<MeshRefId>(0x50)] = MeshRef{"scan", "meshes/scan.stl", true};
    const BodyId b1 = fixed_id<BodyId>(0xb1), b2 = fixed_id<BodyId>(0x2c);
    d.body_names = {{b1, "Body B"}, {b2, "Body A"}};
    d.body_visibility = {{b1, false}};
    d.datum_visibility = {{fixed_id<FeatureId>(0x60), false}};
    d.standard_plane_visibility.xz = true;
    d.body_appearances[b2] = Appearance{{0.25f, 0.5f, 1}, 0.45f};
    d.body_materials = {{b1, material::Aluminum6061{}}, {b2, material::Custom{2.5}}};
    d.body_appearance_overrides = {b2};
    d.sheet_bodies = {b1, b2};
    d.surface_bodies = {b2};
    d.curve_bodies = {b1};
    d.sheet_params = SheetParams{2, 1, 0.44, Relief::Obround, 1, 1.5};
    d.gauge_table = {GaugeRow{10, 3.4}};
    d.bend_allowance_table = {BendAllowanceRow{2, 1, 0, 90, 3.5, false}};
    d.bend_deduction_table = {BendDeductionRow{2, 1, 0, 90, 1.25, true}};
    // The last field is empty in the first record and set in the second, so both forms occur. The
    // first angle is pi / 2.
    d.bends = {BendRecord{fixed_id<FeatureId>(0x70), sample_face(0x70), 1.5707963267948966, 1, 0.44, std::nullopt},
               BendRecord{fixed_id<FeatureId>(0x71), sample_face(0x71), 0.5, 2, 0.5, 0.25}};
    Configuration def;
    def.suppressed = {fixed_id<FeatureId>(0xa0), fixed_id<FeatureId>(0x10)};
    def.overrides[fixed_id<FeatureId>(0xa0)] = {param_override::Distance{12.5}, param_override::FilletRadius{2.5}};
    // An entry with an empty list is not the same as no entry, and the difference has to survive
    // saving.
    def.overrides[fixed_id<FeatureId>(0x10)] = {};
    def.global_overrides = {{"w", "50"}};
    // The three names differ by case or by a suffix, so the active configuration is found by an
    // exact match alone.
    d.configurations = {{"default", {}}, {"Default 2", {}}, {"Default", def}};
    d.active_config = "Default";
    d.named_views["Iso"] = NamedView{{0, 0, 0}, {100, -100, 100}, {0, 0, 1}, NamedViewProjection::Orthographic, 0.5};
    d.globals = {{"w", "40"}, {"h", "w / 2"}};
    // The id is that of c(4), the radius in sketch 0xb1. The expression contains quotes, a
    // backslash and a line break, each needing an escape.
    d.dimension_equations[fixed_id<SketchId>(0xb1)] = {{fixed_id<ConstraintId>(0xb1, 4), "\"w\" \\ 8\nmm"}};
    d.dimension_equations[fixed_id<SketchId>(0x2c)] = {};
    return d;
}

}  // namespace cad::test
