/*
 * Builds sheet-metal parts by writing sketches and feature nodes straight into a Document, without
 * calling a geometry kernel. Later features therefore pick their edges and faces through hints,
 * whose midpoints, centroids, lengths and areas are worked out by hand from the dimensions used
 * here. Each builder stores a sketch first and then inserts the feature that names it by id; the
 * Base Flange builders also register the resulting body as sheet. Parameters already set on the
 * part are kept, so hints that count on a given thickness or bend radius hold only when those
 * match.
 */
#include "support/sheet_part.h"

namespace cad::test {

SheetParams sheet_params(double thickness, double bend_radius, double k_factor, Relief relief, double relief_width,
                         double relief_depth) {
    return SheetParams{.thickness_mm = thickness,
                       .bend_radius_mm = bend_radius,
                       .k_factor = k_factor,
                       .relief = relief,
                       .relief_width_mm = relief_width,
                       .relief_depth_mm = relief_depth};
}

SketchId add_top_sketch(Document& part, const std::vector<Vec2>& points, std::string name) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, points);
    const SketchId sketch = SketchId::new_id();
    // The name and the sketch are moved into the node, which leaves the id as the caller's way
    // back to them. The sketch is stored hidden, like the others built here.
    part.sketches.emplace(sketch, SketchNode{.name = std::move(name),
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = false});
    return sketch;
}

FeatureId add_base_flange(Document& part, Vec2 corner_a, Vec2 corner_b, FlangeDirection direction) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    const FeatureId id = insert_feature_node(part, "Base-Flange1",
                                             BaseFlange{.sketch = sketch, .direction = direction, .open_profile = {}});
    // The body takes its id from the bytes of the feature that creates it, so this entry can be
    // made before any geometry exists.
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

EdgeFlange outside_edge_flange(const GeometryRef& edge, FlangeRelief relief) {
    return EdgeFlange{.edge = edge,
                      .angle_deg = 90,
                      .length_mm = 10,
                      .position = EdgeFlangePosition::BendOutside,
                      .relief = relief,
                      .length_reference = FlangeLengthReference::StraightWall,
                      .options = {}};
}

// The measure of an edge hint is its length, and no direction is given; face_hint fills the same
// fields with an area and a normal.
GeometryRef edge_hint(const FeatureId& owner, const Vec3& midpoint, double length) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{.point = midpoint, .direction = std::nullopt, .measure = length, .index_at_creation = 0}};
}

SketchId add_sketch_at(Document& part, std::string name, double height, std::vector<sketch::EntityGeo> geos) {
    sketch::Sketch s = sketch::new_sketch();
    // Each entity gets a fresh id, so callers cannot refer to a single one afterwards; they work
    // with the sketch as a whole.
    for (sketch::EntityGeo& geo : geos)
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = std::move(geo)});
    const SketchId id = SketchId::new_id();
    PlaneRef plane = plane_ref::Reference{RefPlane::XY};
    // At height 0 the sketch sits directly on the XY reference plane; any other height wraps that
    // plane as the base of an offset.
    if (height != 0) plane = plane_ref::Offset{.base = Box<PlaneRef>(std::move(plane)), .distance = height};
    part.sketches.emplace(
        id, SketchNode{.name = std::move(name), .sketch = std::move(s), .plane = std::move(plane), .visible = false});
    return id;
}

FeatureId add_hole_grid(Document& part, std::size_t count, Vec2 first, std::size_t columns, std::string name) {
    std::vector<sketch::EntityGeo> circles;
    // The remainder gives the column and the quotient the row, so `columns` must not be zero. With
    // first = (70, 26) and 10 columns, i = 23 falls in column 3 of row 2, with its centre at (88,
    // 38).
    for (std::size_t i = 0; i < count; ++i)
        circles.emplace_back(sketch::Circle{.center = {first[0] + 6.0 * static_cast<double>(i % columns),
                                                       first[1] + 6.0 * static_cast<double>(i / columns)},
                                            .radius = 2});
    // The sketch's name is built from `name` here, before the last line moves `name` into the
    // feature.
    const SketchId sketch = add_sketch_at(part, name + "-sketch", 0, std::move(circles));
    ExtrudeCut cut;
    cut.sketch = sketch;
    cut.through_all = true;
    return insert_feature_node(part, std::move(name), std::move(cut));
}

// Right is taken along the line's own direction, so the order of its end points decides which side
// stays fixed and which is lifted.
SketchedJog lifting_jog(const SketchId& line) {
    return SketchedJog{.sketch = line,
                       .fixed_side = JogFixedSide::Right,
                       .offset_mm = 10,
                       .offset_measure = JogOffsetMeasure::Outside,
                       .position = JogPosition::BendCenterline,
                       .angle_deg = 90,
                       .reverse_direction = false,
                       .fix_projected_length = true};
}

FoldedPart add_every_fold(Document& part, std::size_t holes) {
    FoldedPart out;
    out.base = add_base_flange(part, {0, 0}, {200, 100});
    // Drawn from y = 100 down to y = 0, the line has x > 170 on its left, so the fixed right side
    // is the rest of the plate. Its height of 2 is the top face of a sheet 2 thick.
    const SketchId jog_line = add_sketch_at(part, "JogLine", 2, {sketch::Line{{170, 100}, {170, 0}}});
    out.sketched_jog = insert_feature_node(part, "Sketched-Jog1", lifting_jog(jog_line));
    // This line runs the other way, towards larger y, which puts the end x < 30 on its left.
    const SketchId bend_line = add_sketch_at(part, "BendLine", 2, {sketch::Line{{30, 0}, {30, 100}}});
    out.sketched_bend = insert_feature_node(
        part, "Sketched-Bend1",
        SketchedBend{.sketch = bend_line, .angle_deg = 90, .relief = FlangeRelief::None, .options = {}});
    // The allowance is about 2.953, so the middle edge is 140 - 1.477 = 138.523 long and its
    // midpoint lies at x = 99.262. A midpoint of the whole plate's edge would miss the panel that
    // the two sketched folds leave.
    out.edge_flange = insert_feature_node(
        part, "Edge-Flange1",
        outside_edge_flange(edge_hint(out.base, {kFoldedMiddleX, 0, 2}, kFoldedMiddleLength), FlangeRelief::FromSheet));
    out.miter_flange =
        insert_feature_node(part, "Miter-Flange1",
                            MiterFlange{.edges = {edge_hint(out.base, {kFoldedMiddleX, 100, 2}, kFoldedMiddleLength)},
                                        .angle_deg = 90,
                                        .length_mm = 10,
                                        .relief = FlangeRelief::None,
                                        .length_reference = FlangeLengthReference::StraightWall,
                                        .position = EdgeFlangePosition::BendOutside,
                                        .radius_mm = std::nullopt});
    // The lifted end still reaches x = 200 because the jog keeps the projected length, and its top
    // face is at 2 + 10 = 12.
    out.hem = insert_feature_node(part, "Hem1",
                                  Hem{.edge = edge_hint(out.base, {200, 50, 12}, 100),
                                      .length_mm = 10,
                                      .gap_mm = 1,
                                      .hem_type = hem_type::Open{},
                                      .position = HemPosition::BendOutside});
    // The standing top comes to 33 - 2.953 = 30.047, and x = 29 picks the edge on the inner face
    // of the standing panel.
    out.jog = insert_feature_node(part, "Jog1",
                                  Jog{.edge = edge_hint(out.base, {29, 50, kFoldedStandingTop}, 100),
                                      .angle_deg = 90,
                                      .offset_mm = 10,
                                      .length_mm = 20});
    // The default 40 holes make four rows of ten, with centres from (70, 26) to (124, 44), clear
    // of the folds on both sides.
    out.holes = add_hole_grid(part, holes, {70, 26}, 10);
    return out;
}

FeatureId add_open_channel(Document& part) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    // The last point differs from the first, so the chain stays open, and the flange needs an
    // open_profile with a depth.
    const SketchId sketch = add_top_sketch(part, {{0, 30}, {0, 0}, {60, 0}, {60, 30}}, "Channel");
    const FeatureId id =
        insert_feature_node(part, "Base-Flange1",
                            BaseFlange{.sketch = sketch,
                                       .direction = FlangeDirection::Up,
                                       .open_profile = OpenProfileFlange{.depth_mm = 40, .reverse_thickness = false}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

FeatureId add_open_strip(Document& part, FlangeDirection direction, double depth) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    // The runs develop to 20, 30 and 40 only with thickness 2 and bend radius 1; the web, for
    // example, gives 36 - 3 - 3 = 30.
    const SketchId sketch = add_top_sketch(part, {{0, 23}, {0, 0}, {36, 0}, {36, 43}}, "Strip");
    const FeatureId id = insert_feature_node(
        part, "Base-Flange1",
        BaseFlange{.sketch = sketch,
                   .direction = direction,
                   .open_profile = OpenProfileFlange{.depth_mm = depth, .reverse_thickness = false}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

FlangedPlate add_flanged_plate(Document& part, std::size_t flanges, std::size_t holes) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    std::vector<Vec2> outline(std::begin(kPlusOutline), std::end(kPlusOutline));
    // kPlusOutline lists each corner once, so the first point is repeated to close the loop.
    outline.push_back(outline.front());
    FlangedPlate out;
    const SketchId sketch = add_top_sketch(part, outline, "Plate");
    out.base = insert_feature_node(part, "Base-Flange1",
                                   BaseFlange{.sketch = sketch, .direction = FlangeDirection::Up, .open_profile = {}});
    part.sheet_bodies.insert(BodyId(out.base.bytes()));
    // Flange k uses outline points 2k and 2k + 1, which skips every second edge; the cap of 6
    // keeps the last index at 11, the end of the array. For k = 1 the points (150, 50) and (200,
    // 50) give the midpoint (175, 50, 2) and length 50, with z = 2 on the top face.
    for (std::size_t k = 0; k < flanges && k < 6; ++k) {
        const Vec2 a = kPlusOutline[2 * k];
        const Vec2 b = kPlusOutline[2 * k + 1];
        const Vec3 midpoint{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 2};
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        out.flanges.push_back(
            insert_feature_node(part, "Edge-Flange" + std::to_string(k + 1),
                                outside_edge_flange(edge_hint(out.base, midpoint, length), FlangeRelief::None)));
    }
    // With 15 columns the 225th hole is centred at (140, 140), still inside the centre square. For
    // zero holes no cut is added and the optional stays empty.
    if (holes > 0) out.holes = add_hole_grid(part, holes, {56, 56}, 15);
    return out;
}

GeometryRef face_hint(const FeatureId& owner, const Vec3& centroid, const Vec3& normal, double area) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{.point = centroid, .direction = normal, .measure = area, .index_at_creation = 0}};
}

ShelledBoxPart add_shelled_box(Document& part, BoxRips rips) {
    if (!part.sheet_params) part.sheet_params = sheet_params(1, 1, 0.44);
    ShelledBoxPart out;
    const SketchId sketch = add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Box");
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 40;
    out.block = insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    Shell shell;
    // The hint is the centre of the block's top face, 100 x 60 = 6000 in area, with its normal
    // pointing up.
    shell.faces = {face_hint(out.block, {50, 30, 40}, {0, 0, 1}, 6000)};
    shell.thickness = 1;
    out.shell = insert_feature_node(part, "Shell1", std::move(shell));
    std::vector<GeometryRef> corners;
    // The corners are owned by the shell because the later features work on its result. Each hint
    // is the middle of a vertical edge 40 long, hence z = 20.
    for (const Vec3 corner : {Vec3{0, 0, 20}, Vec3{100, 0, 20}, Vec3{100, 60, 20}, Vec3{0, 60, 20}})
        corners.push_back(edge_hint(out.shell, corner, 40));
    // The corners are copied here and moved into the bends below; at most one of the two branches
    // runs. The rip goes in ahead of Insert Bends so that the corners are already open when the
    // walls bend.
    if (rips == BoxRips::RipFeature) out.rip = insert_feature_node(part, "Rip1", Rip{.edges = corners, .gap_mm = 0.1});
    InsertBends bends;
    // The downward normal and z = 0 tell the outer bottom face from the inner one, which faces up.
    bends.fixed_face = face_hint(out.shell, {50, 30, 0}, {0, 0, -1}, 6000);
    if (rips == BoxRips::EdgesToRip) bends.rip_edges = std::move(corners);
    out.insert_bends = insert_feature_node(part, "Insert-Bends1", std::move(bends));
    return out;
}

}  // namespace cad::test
