/*
 * Builds six small parts for the walk, each returned as a document with the picks and values that
 * random steps may change. The plate, bracket and shaft go through a PartHarness, which builds a
 * feature before a later one takes a reference from its topology. The sheet, box and coil are
 * written straight into a document, their edges and faces told by hints worked out by hand. A pick
 * carries a function that finds its element again by geometry on an edited part, and a feature's
 * value carries a setter. So a feature's dimensions, its pick and its list of values must be
 * changed together.
 */
#include "twin_walk_models.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "document/rebuild_planes.h"
#include "features/part_harness.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/sheet_part.h"

namespace cad::test {

namespace {

// The tolerance is an absolute distance, so it suits coordinates of parts this size and not unit
// directions, which are compared by their dot product below.
bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; }

// The circle edge of the description with this centre and radius.
std::uint32_t circle_edge(const TopologyDescription& topology, const Vec3& centre, double radius) {
    // The circle must be tested for presence before its radius is read, as an edge of another
    // curve has none. These lookups run while a part is first built, so exact starting coordinates
    // can be given.
    return first_index(topology.edges, [&](const EdgeInfo& e) {
        return e.circle && std::abs(e.circle->radius - radius) < 1e-6 && near(e.circle->center, centre);
    });
}

// The straight edge of the description with this midpoint.
std::uint32_t line_edge(const TopologyDescription& topology, const Vec3& midpoint) {
    // Only the midpoint tells the edge, not its direction or length, so the caller must name a
    // point that is the middle of no other straight edge.
    return first_index(topology.edges,
                       [&](const EdgeInfo& e) { return e.curve == CurveKind::Line && near(e.midpoint, midpoint); });
}

// The planar face of the description with this normal whose centroid lies at `level` along it.
std::uint32_t plane_face(const TopologyDescription& topology, const Vec3& normal, double level) {
    // The dot product keeps its sign, so a face looking the opposite way fails, and 0.999999
    // allows a tilt of about 0.08 degrees. The normal must have unit length, as the level is the
    // centroid's distance from the origin measured along it.
    return first_index(topology.faces, [&](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999 &&
               std::abs(dot(f.centroid, normal) - level) < 1e-6;
    });
}

// ---- the picks, told again on a part edited since -------------------------------------------

using Locate = std::function<std::optional<std::uint32_t>(const TopologyDescription&)>;

// The element passing `test` whose `level` is the greatest; none when none passes.
template <class List, class Test, class Level>
std::optional<std::uint32_t> highest(const List& list, Test test, Level level) {
    // The result is an index into the list and not a pointer, and `level` is asked only of
    // elements that passed `test`, so a level may rely on what the test has established.
    std::optional<std::uint32_t> out;
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        if (!test(list[i])) continue;
        // A later element must win by more than 1e-9. Of two at the same level the first in the
        // list stays, even when rounding makes the second one 1e-12 higher.
        if (!out || level(list[i]) > level(list[*out]) + 1e-9) out = i;
    }
    return out;
}

// Tells whether a straight edge runs along `direction`, either way round. The edge's own direction
// comes from its two end vertices, so an edge without exactly two is turned down before they are
// read.
bool along(const EdgeInfo& e, const TopologyDescription& topology, const Vec3& direction) {
    if (e.curve != CurveKind::Line || e.vertices.size() != 2) return false;
    const Vec3 d = topology.vertices[e.vertices[1]] - topology.vertices[e.vertices[0]];
    const double length = norm(d);
    // The length test comes first to keep the division from a zero length. With d = (0, -50, 0)
    // and the direction (0, 1, 0), the dot product is -50, and 50 / 50 - 1 = 0 passes; this needs
    // a direction of unit length.
    return length > 1e-9 && std::abs(std::abs(dot(d, direction)) / length - 1) < 1e-9;
}

// The planar face facing along `normal` that lies furthest along it: a block's top, its outer side.
Locate outermost_face(Vec3 normal) {
    // The normal is captured by value, as the returned function is kept in a pick and called long
    // after this one has returned. No level is given, so the face is found at whatever height an
    // edit leaves it.
    return [normal](const TopologyDescription& t) {
        return highest(
            t.faces,
            [&](const FaceInfo& f) { return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999; },
            [&](const FaceInfo& f) { return dot(f.centroid, normal); });
    };
}

// The largest planar face facing along `normal`: a plate's top, however thick the plate and
// whatever stands on it (a boss moved above the pick stands higher, but is not the plate's top).
Locate largest_face(Vec3 normal) {
    // Area tells the plate from what stands on it: a top of 120 by 80 has up to 9600, while the
    // top of a boss of radius 6 has about 113.
    return [normal](const TopologyDescription& t) {
        return highest(
            t.faces,
            [&](const FaceInfo& f) { return f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999; },
            [](const FaceInfo& f) { return f.area; });
    };
}

// The planar face facing along `normal` at this level along it (a wall's outer side, which no
// walked value moves).
Locate face_at(Vec3 normal, double level) {
    // The level matters where another face looks the same way. On the bracket the base's side at x
    // = 50 lies further out than the wall's at x = 40, so outermost_face would take the base. When
    // nothing lies at the level the answer is none, not the nearest face.
    return [normal, level](const TopologyDescription& t) -> std::optional<std::uint32_t> {
        for (std::uint32_t i = 0; i < t.faces.size(); ++i)
            if (t.faces[i].surface == SurfaceKind::Plane && dot(t.faces[i].normal, normal) > 0.999999 &&
                std::abs(dot(t.faces[i].centroid, normal) - level) < 1e-6)
                return i;
        return std::nullopt;
    };
}

// The circle edge about the vertical line through `axis` (of this radius, when given) that stands
// highest: a pocket's or a boss's top rim, however deep or tall either is made.
Locate top_rim(Vec2 axis, std::optional<double> radius = std::nullopt) {
    // A pocket 3 deep in a plate 10 thick has rims of one radius at z = 10 and z = 7, and ranking
    // by the centre's height takes the one at 10. After the plate is made 12 thick the same
    // function still finds the upper rim.
    return [axis, radius](const TopologyDescription& t) {
        return highest(
            t.edges,
            [&](const EdgeInfo& e) {
                // The circle's presence is checked first here, which also lets the level function
                // below read the centre without a check of its own.
                return e.circle && std::abs(e.circle->center[0] - axis[0]) < 1e-6 &&
                       std::abs(e.circle->center[1] - axis[1]) < 1e-6 &&
                       (!radius || std::abs(e.circle->radius - *radius) < 1e-6);
            },
            [](const EdgeInfo& e) { return e.circle->center[2]; });
    };
}

// The circle edge with this centre and radius (a revolved part's shoulders, which no walked value
// moves).
Locate circle_at(Vec3 centre, double radius) {
    // Both the centre and the radius are needed: the shaft's shoulder at z = 20 has circles of
    // radius 20 and 15 about the same centre.
    return [centre, radius](const TopologyDescription& t) -> std::optional<std::uint32_t> {
        for (std::uint32_t i = 0; i < t.edges.size(); ++i)
            if (t.edges[i].circle && std::abs(t.edges[i].circle->radius - radius) < 1e-6 &&
                near(t.edges[i].circle->center, centre))
                return i;
        return std::nullopt;
    };
}

// The straight edge along `direction` through the line { p : p's coordinates `fixed` } whose
// midpoint lies highest (`top`) or lowest along z: a plate's bottom front edge, a wall's top edge.
Locate line_along(Vec3 direction, std::function<bool(const Vec3&)> on_line, bool top) {
    // Everything is captured by copy, since the function outlives its arguments. For the lowest
    // edge the height is negated: edges at z = 0 and z = 10 rank as 0 and -10, and the greatest is
    // the one at 0.
    return [=](const TopologyDescription& t) {
        return highest(
            t.edges, [&](const EdgeInfo& e) { return along(e, t, direction) && on_line(e.midpoint); },
            [&](const EdgeInfo& e) { return top ? e.midpoint[2] : -e.midpoint[2]; });
    };
}

// The vertical edge at this corner of the plan, however tall.
Locate vertical_at(Vec2 corner) {
    // Every point of a vertical edge has the corner's x and y, so testing the midpoint holds for
    // any height. The final `true` matters only if more than one edge stands at the corner, when
    // the upper one is taken.
    return line_along(
        {0, 0, 1},
        [corner](const Vec3& p) { return std::abs(p[0] - corner[0]) < 1e-6 && std::abs(p[1] - corner[1]) < 1e-6; },
        true);
}

// With at_y, a test for line_along that fixes one coordinate of the midpoint and leaves z free, so
// that the height can choose between the edges that pass.
bool at_x(const Vec3& p, double x) { return std::abs(p[0] - x) < 1e-6; }
bool at_y(const Vec3& p, double y) { return std::abs(p[1] - y) < 1e-6; }

// A pick of one edge of a feature: `slot` is its place in that feature's list of edges, and
// `locate` is meant for the part as `on` leaves it. `made_by` is given when an earlier feature
// than `on` made the edge; the sketch stays empty.
WalkedPick edge_pick(const FeatureId& feature, std::size_t slot, const FeatureId& on, Locate locate,
                     const FeatureId& made_by = {}) {
    return WalkedPick{.feature = feature,
                      .sketch = {},
                      .slot = slot,
                      .on = on,
                      .made_by = made_by,
                      .kind = TopoKind::Edge,
                      .locate = std::move(locate)};
}

// The counterpart of edge_pick for the face a sketch lies on. Here the sketch is set and the
// feature left empty, and the slot is 0 as a sketch has a single plane.
WalkedPick plane_pick(const SketchId& sketch, const FeatureId& on, Locate locate, const FeatureId& made_by = {}) {
    return WalkedPick{.feature = {},
                      .sketch = sketch,
                      .slot = 0,
                      .on = on,
                      .made_by = made_by,
                      .kind = TopoKind::Face,
                      .locate = std::move(locate)};
}

// The sketch is taken by value, so a caller can hand in one made for a face, with that face's
// axes, or leave it out and get a new one on each call.
sketch::Sketch points_at(const std::vector<Vec2>& points, sketch::Sketch s = sketch::new_sketch()) {
    for (const Vec2& p : points) sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{p}});
    return s;
}

// A circle with its diameter dimension, and the dimension's id.
std::pair<sketch::Sketch, ConstraintId> dimensioned_circle(Vec2 centre, double diameter,
                                                           sketch::Sketch s = sketch::new_sketch()) {
    // The circle is drawn at half the diameter the dimension states, 16 giving a radius of 8, so
    // the dimension already holds before anything is solved. The id is returned because an
    // equation or a walked value needs it to reach the dimension.
    const SketchEntityId circle = sketch::add_entity(s, sketch::Entity{.geo = sketch::Circle{centre, diameter / 2}});
    const ConstraintId dimension = sketch::add_constraint(s, sketch::Diameter{circle, diameter});
    return {std::move(s), dimension};
}

// Wraps a setter for one kind of feature as a walked value that works on any feature definition.
// `Kind` has to be named by the caller, while the setter's type is deduced.
template <class Kind, class Field>
WalkedValue field_of(const FeatureId& feature, std::string label, std::vector<double> values, Field field) {
    return WalkedValue{.kind = WalkedValue::Kind::Feature,
                       .label = std::move(label),
                       .feature = feature,
                       .values = std::move(values),
                       .set = [field](FeatureDef& def, double value) {
                           // A definition holding another kind gives a null pointer here, and the
                           // setter then returns false with the definition untouched.
                           Kind* kind = std::get_if<Kind>(&def);
                           if (!kind) return false;
                           field(*kind, value);
                           return true;
                       }};
}

// For through holes only: std::get throws when the hole is of another kind, so a hole walked with
// this must be made as hole_kind::Through.
WalkedValue hole_diameter(const FeatureId& feature, std::string label, std::vector<double> values) {
    return field_of<Hole>(feature, std::move(label), std::move(values),
                          [](Hole& h, double v) { std::get<hole_kind::Through>(h.kind).diameter = v; });
}

// Carries no setter, as the value belongs to a constraint of a sketch and not to a feature; the
// sketch's and the constraint's ids say where it goes.
WalkedValue sketch_dimension(const SketchId& sketch, const ConstraintId& dimension, std::string label,
                             std::vector<double> values) {
    return WalkedValue{.kind = WalkedValue::Kind::SketchDimension,
                       .label = std::move(label),
                       .sketch = sketch,
                       .dimension = dimension,
                       .values = std::move(values)};
}

}  // namespace

// A plate of 120 by 80 by 10 with rounded corners, holes, a dimensioned pocket and a patterned
// boss. Each feature is built before the next one reads its topology, and the coordinates in those
// lookups are the starting sizes, so a changed size here must be followed through the lookups
// after it.
WalkedPart walked_plate() {
    PartHarness h;
    // A plane at a fixed height of 10 and not the plate's face, so the holes' sketch stays there
    // when the depth of Extrude1 is walked.
    const PlaneRef top = offset_plane(xy_plane(), 10);
    const FeatureId extrude = h.block({-60, -40}, {60, 40}, 10, "Extrude1");
    // Kept past Fillet1, as the picks at the end read each corner's place in the plan from these
    // hints.
    const std::vector<GeometryRef> corners = vertical_edge_refs(extrude, h.topology_of(extrude));
    const FeatureId fillet1 = h.add("Fillet1", Fillet{.edges = corners, .radius = 8});
    h.build(fillet1);
    const FeatureId hole1 =
        h.add("Hole1", Hole{.sketch = h.sketch_on(top, points_at({{-40, -25}, {40, -25}, {-40, 25}, {40, 25}})),
                            .kind = hole_kind::Through{.diameter = 10}});
    h.build(hole1);

    // Taken after Hole1 is built, so the pocket's sketch refers to the top face with the holes
    // already in it. The matching pick below names hole1 for the same reason.
    const PlaneRef top_face =
        plane_ref::Face{face_ref(hole1, h.topology_of(hole1), face_with_normal(h.topology_of(hole1), {0, 0, 1}))};
    auto [pocket, pocket_diameter] = dimensioned_circle({0, 0}, 16, new_sketch_for_plane(h.doc, top_face));
    const SketchId pocket_sketch = h.sketch_on(top_face, std::move(pocket));
    const FeatureId cut1 = h.add("Cut1", ExtrudeCut{.sketch = pocket_sketch, .distance = 3, .reverse = true});
    h.build(cut1);
    // The pocket's upper rim: at the plate's top, z = 10, with half the pocket's diameter of 16 as
    // its radius.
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
    const SketchId boss_sketch = h.sketch_on(boss_face, std::move(circle));
    const FeatureId boss1 = h.add("Boss1", ExtrudeBoss{.sketch = boss_sketch, .distance = 5});
    h.build(boss1);
    // The boss stands at x = -25. Two spacings of 25 further on is x = 25, still over the plate,
    // while two of 45 reach x = 65, past its side at 60.
    const FeatureId pattern =
        h.add("LPattern1", LinearPattern{.feature = boss1, .direction = {1, 0, 0}, .count = 3, .spacing = 25});
    h.build(pattern);
    // The rim is at z = 15, the plate's 10 and the boss's 5. It is taken from boss1's own
    // topology, though the pattern has been built since, so the reference is to the first boss and
    // not to a copy.
    const FeatureId chamfer1 = h.add(
        "Chamfer1",
        Chamfer{.edges = {edge_ref(boss1, h.topology_of(boss1), circle_edge(h.topology_of(boss1), {-25, 20, 15}, 6))},
                .distance = 1});
    h.build(chamfer1);
    // This last feature reaches back to the first one: the bottom front edge is looked up on the
    // bare block, where it runs from x = -60 to 60 and so has its middle at x = 0.
    const FeatureId fillet2 = h.add(
        "Fillet2",
        Fillet{.edges = {edge_ref(extrude, h.topology_of(extrude), line_edge(h.topology_of(extrude), {0, -40, 0}))},
               .radius = 2});
    h.build(fillet2);

    // D starts at the diameter the pocket was drawn with, so the equation changes nothing at
    // first. The walk can then reach this one dimension in two ways, through the global and
    // through the sketch. Both entries must be made before the document is moved out below.
    h.doc.globals["D"] = "16";
    h.doc.dimension_equations[pocket_sketch][pocket_diameter] = "D";

    // The harness gives its document away here. What follows uses only the ids and the corner
    // hints copied out earlier, and must not ask the harness for topology again.
    WalkedPart out{"plate", std::move(h.doc), {}};
    // The slot is the corner's index, which is right because Fillet1 was given this same list in
    // this same order.
    for (std::size_t i = 0; i < corners.size(); ++i)
        out.picks.push_back(
            edge_pick(fillet1, i, extrude, vertical_at({corners[i].hint.point[0], corners[i].hint.point[1]})));
    // The face is looked for on the part after Hole1, but the extrude made it and the holes only
    // cut it, hence the extrude as its maker.
    out.picks.push_back(plane_pick(pocket_sketch, hole1, largest_face({0, 0, 1}), extrude));
    out.picks.push_back(edge_pick(chamfer2, 0, cut1, top_rim({0, 0})));
    out.picks.push_back(plane_pick(boss_sketch, chamfer2, largest_face({0, 0, 1}), extrude));
    out.picks.push_back(edge_pick(chamfer1, 0, boss1, top_rim({-25, 20}, 6)));
    out.picks.push_back(edge_pick(fillet2, 0, extrude,
                                  line_along(
                                      {1, 0, 0}, [](const Vec3& p) { return at_y(p, -40); }, false)));
    // Among the values, those that make a feature fail as a user's edits do: a plate made too
    // thin for its bottom round (2) or thinner than its pocket is deep (2, 4), the pattern's
    // copies pushed off the plate (45).
    out.values = {
        field_of<ExtrudeBoss>(extrude, "Extrude1 depth", {2, 4, 8, 10, 12},
                              [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<Fillet>(fillet1, "Fillet1 radius", {4, 8, 12}, [](Fillet& f, double v) { f.radius = v; }),
        hole_diameter(hole1, "Hole1 diameter", {6, 10, 12}),
        field_of<ExtrudeCut>(cut1, "Cut1 depth", {2, 3, 5}, [](ExtrudeCut& c, double v) { c.distance = v; }),
        field_of<Chamfer>(chamfer2, "Chamfer2 distance", {0.5, 1}, [](Chamfer& c, double v) { c.distance = v; }),
        field_of<ExtrudeBoss>(boss1, "Boss1 height", {3, 5, 8}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<LinearPattern>(pattern, "LPattern1 count", {2, 3, 4},
                                [](LinearPattern& p, double v) { p.count = static_cast<std::uint32_t>(v); }),
        field_of<LinearPattern>(pattern, "LPattern1 spacing", {20, 25, 28, 45},
                                [](LinearPattern& p, double v) { p.spacing = v; }),
        field_of<Chamfer>(chamfer1, "Chamfer1 distance", {0.5, 1, 2}, [](Chamfer& c, double v) { c.distance = v; }),
        field_of<Fillet>(fillet2, "Fillet2 radius", {1, 2, 3}, [](Fillet& f, double v) { f.radius = v; }),
        WalkedValue{.kind = WalkedValue::Kind::Global, .label = "global D", .global = "D", .values = {12, 16, 20}},
        sketch_dimension(pocket_sketch, pocket_diameter, "Cut1 sketch diameter", {14, 18}),
    };
    return out;
}

// A base of 100 by 50 by 8 with an upright wall from x = 30 to 40, drilled, rounded at its foot
// and mirrored. The wall rises from z = 8 to 38, and the heights in the lookups below are these
// sums.
WalkedPart walked_bracket() {
    PartHarness h;
    const FeatureId extrude = h.block({-50, -25}, {50, 25}, 8, "Extrude1");
    const FeatureId wall =
        h.add("Wall1",
              ExtrudeBoss{.sketch = h.rect_sketch(offset_plane(xy_plane(), 8), {30, -25}, {40, 25}), .distance = 30});
    // The wall has to be built before its outer face can be found and the hole's sketch laid on
    // it.
    h.build(wall);
    // The wall's outer face in the axes of a new sketch there: y along the part's y, up along z,
    // the origin the part's projected, so the wall's middle is at (0, 23).
    const PlaneRef outer =
        plane_ref::Face{face_ref(wall, h.topology_of(wall), plane_face(h.topology_of(wall), {1, 0, 0}, 40))};
    const SketchId hole_sketch = h.sketch_on(outer, points_at({{0, 23}}, new_sketch_for_plane(h.doc, outer)));
    const FeatureId hole1 = h.add("Hole1", Hole{.sketch = hole_sketch, .kind = hole_kind::Through{.diameter = 8}});
    h.build(hole1);
    // The inner corner where the wall meets the base: x = 30, z = 8, with its middle at y = 0. It
    // is looked up after the hole, and the pick below does the same.
    const FeatureId fillet1 = h.add(
        "Fillet1", Fillet{.edges = {edge_ref(hole1, h.topology_of(hole1), line_edge(h.topology_of(hole1), {30, 0, 8}))},
                          .radius = 3});
    h.build(fillet1);
    // Only the wall and its hole are listed. Fillet1 comes earlier in the part but is not among
    // the features to mirror.
    const FeatureId mirror = h.add("Mirror1", Mirror{.features = {wall, hole1},
                                                     .plane = RefPlane::YZ,
                                                     .plane_ref = std::nullopt,
                                                     .target_body = std::nullopt,
                                                     .plane_face = std::nullopt});
    h.build(mirror);
    // The cut goes 5 down from z = 8 and leaves 3 of the base. It lies between x = -10 and 10,
    // clear of the wall and of its mirror image.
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
    // The heights of both edges change with walked values, so the edges are ranked and not matched
    // at a level: the lowest along y at x = 30 is the wall's foot, the highest at x = 40 its outer
    // top edge.
    out.picks = {
        plane_pick(hole_sketch, wall, face_at({1, 0, 0}, 40)),
        // The corner the wall made with the base, picked on the part as the hole leaves it.
        edge_pick(fillet1, 0, hole1,
                  line_along(
                      {0, 1, 0}, [](const Vec3& p) { return at_x(p, 30); }, false),
                  wall),
        edge_pick(fillet2, 0, wall,
                  line_along(
                      {0, 1, 0}, [](const Vec3& p) { return at_x(p, 40); }, true)),
    };
    // The wall's sketch stays at z = 8 while the base is walked, so a depth of 6 leaves a gap of 2
    // under the wall and a depth of 10 buries its foot by 2. A wall 20 high ends at z = 28, just
    // where a hole of diameter 10 about z = 23 reaches.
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

// A stepped shaft turned about z, of radius 20 up to z = 20, 15 up to 50 and 10 up to 75, with a
// cross hole. The profile is drawn in the XZ plane, so the sketch's second coordinate is the
// part's z.
WalkedPart walked_shaft() {
    PartHarness h;
    const PlaneRef front = plane_ref::Reference{RefPlane::XZ};
    sketch::Sketch profile = sketch::new_sketch();
    // The first point is repeated at the end to close the outline, its last side running down the
    // axis from 75 to 0.
    sketch::entities_from_segments(
        profile, {{0, 0}, {20, 0}, {20, 20}, {15, 20}, {15, 50}, {10, 50}, {10, 75}, {0, 75}, {0, 0}});
    // The angle is in radians here, a full turn, and the axis is the sketch's own vertical through
    // its origin.
    const FeatureId revolve = h.add("Revolve1", Revolve{.sketch = h.sketch_on(front, std::move(profile)),
                                                        .axis_origin = {0, 0},
                                                        .axis_dir = {0, 1},
                                                        .angle = 2 * std::numbers::pi,
                                                        .merge_result = true,
                                                        .cut = false,
                                                        .direction = {},
                                                        .axis_ref = std::nullopt});
    h.build(revolve);
    // The inside corner where the section of radius 15 leaves the first shoulder. This edge and
    // the chamfer's are both taken from the bare revolve, so neither depends on the other
    // feature's result.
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
    // From here on `hole_diameter` is the dimension's id and hides the helper function of that
    // name. The hole is centred at z = 35, halfway along the section that runs from 20 to 50.
    auto [hole, hole_diameter] = dimensioned_circle({0, 35}, 6);
    const SketchId hole_sketch = h.sketch_on(front, std::move(hole));
    const FeatureId cut1 = h.add("Cut1", ExtrudeCut{.sketch = hole_sketch, .end = extrude_end::ThroughAll{}});
    h.build(cut1);

    WalkedPart out{"shaft", std::move(h.doc), {}};
    // Only the two edges are picks; both sketches lie on a reference plane, so there is no face to
    // pick for them.
    out.picks = {
        edge_pick(fillet1, 0, revolve, circle_at({0, 0, 20}, 15)),
        edge_pick(chamfer1, 0, revolve, circle_at({0, 0, 75}, 10)),
    };
    // The listed angles are degrees, for the label's sake, and the setter turns them into the
    // radians the feature holds: 270 becomes 1.5 pi.
    out.values = {
        field_of<Revolve>(revolve, "Revolve1 angle", {360, 270, 180},
                          [](Revolve& r, double v) { r.angle = v * std::numbers::pi / 180; }),
        // The axis moved off the profile's edge into the profile: the revolve fails.
        field_of<Revolve>(revolve, "Revolve1 axis offset", {0, 5},
                          [](Revolve& r, double v) {
                              // The value 0 puts the axis back on the profile's edge, so a later
                              // step can mend the part that 5 broke.
                              r.axis_origin = {v, 0};
                          }),
        field_of<Fillet>(fillet1, "Fillet1 radius", {1, 2, 3}, [](Fillet& f, double v) { f.radius = v; }),
        field_of<Chamfer>(chamfer1, "Chamfer1 distance", {0.5, 1, 1.5}, [](Chamfer& c, double v) { c.distance = v; }),
        sketch_dimension(hole_sketch, hole_diameter, "Cut1 sketch diameter", {4, 6, 8}),
    };
    return out;
}

// A sheet of 100 by 60 with flanges on the two long sides, a hem on a short one and a grid of
// holes. Nothing is built here: `part` refers to the document inside the result, and the edges are
// given as hints.
WalkedPart walked_sheet() {
    WalkedPart out{"sheet", new_part_document("Sheet"), {}};
    Document& part = out.part;
    part.sheet_params = sheet_params();
    const FeatureId base = add_base_flange(part, {0, 0}, {100, 60});
    // The hint's length is fixed at 100, so this helper fits only the sides along x; the hem on
    // the side of 60 writes its own hint. The midpoints at z = 2 are on the upper edges of a sheet
    // 2 thick.
    const auto flange = [&](const char* name, const Vec3& midpoint) {
        return insert_feature_node(part, name,
                                   outside_edge_flange(edge_hint(base, midpoint, 100), FlangeRelief::FromSheet));
    };
    const FeatureId front = flange("Edge-Flange1", {50, 0, 2});
    const FeatureId back = flange("Edge-Flange2", {50, 60, 2});
    // On the side at x = 0, whose middle is at y = 30. The side at x = 100 is left plain.
    const FeatureId hem = insert_feature_node(part, "Hem1",
                                              Hem{.edge = edge_hint(base, {0, 30, 2}, 60),
                                                  .length_mm = 10,
                                                  .gap_mm = 1,
                                                  .hem_type = hem_type::Open{},
                                                  .position = HemPosition::BendOutside});
    add_hole_grid(part, 4, {45, 27}, 2);
    // The upper edges move with the walked sheet thickness, from 1.5 to 8, so each is found as the
    // highest along its side and not at z = 2.
    out.picks = {
        edge_pick(front, 0, base,
                  line_along(
                      {1, 0, 0}, [](const Vec3& p) { return at_y(p, 0); }, true)),
        edge_pick(back, 0, base,
                  line_along(
                      {1, 0, 0}, [](const Vec3& p) { return at_y(p, 60); }, true)),
        edge_pick(hem, 0, base,
                  line_along(
                      {0, 1, 0}, [](const Vec3& p) { return at_x(p, 0); }, true)),
    };
    // Angles are stored in degrees here and pass through unchanged, unlike those of the shaft's
    // revolve and the box's draft. The thickness belongs to the whole sheet, so its entry names no
    // feature and has no setter.
    out.values = {
        field_of<EdgeFlange>(front, "Edge-Flange1 length", {6, 10, 15},
                             [](EdgeFlange& f, double v) { f.length_mm = v; }),
        field_of<EdgeFlange>(front, "Edge-Flange1 angle", {60, 90, 120},
                             [](EdgeFlange& f, double v) { f.angle_deg = v; }),
        field_of<EdgeFlange>(back, "Edge-Flange2 length", {6, 10, 15},
                             [](EdgeFlange& f, double v) { f.length_mm = v; }),
        field_of<Hem>(hem, "Hem1 length", {6, 10}, [](Hem& h, double v) { h.length_mm = v; }),
        field_of<Hem>(hem, "Hem1 gap", {0.5, 1, 2}, [](Hem& h, double v) { h.gap_mm = v; }),
        WalkedValue{.kind = WalkedValue::Kind::SheetThickness, .label = "sheet thickness", .values = {1.5, 2, 2.5, 8}},
    };
    return out;
}

// A block of 80 by 60 by 8 with a drafted back, a shell, a round and a chamfer. All four refer to
// the bare block, so the hints give sizes as they are before the draft changes them.
WalkedPart walked_box() {
    WalkedPart out{"box", new_part_document("Box"), {}};
    Document& part = out.part;
    const FeatureId block = add_named_block(part, "Extrude1", {-40, -30}, {40, 30}, 8);
    // The back face's hint has its middle at half the height and its area, 80 * 8 = 640. The
    // neutral plane is at z = 0, so the foot stays and the top leans in by height * tan(80°): 8
    // high gives about 45 of the 60 available, 12 high gives 68 and fails.
    const FeatureId draft = insert_feature_node(part, "Draft1",
                                                Draft{.faces = {face_hint(block, {0, 30, 4}, {0, 1, 0}, 640)},
                                                      .pull_direction = {0, 0, 1},
                                                      .angle = 80 * std::numbers::pi / 180,
                                                      .neutral_plane_origin = {0, 0, 0},
                                                      .neutral_plane_normal = {0, 0, 1},
                                                      .neutral_plane = std::nullopt});
    // The top face's area is that of the undrafted block, 80 * 60 = 4800. A wall of 2 fits in the
    // height of 8, but not in the walked height of 1.5.
    const FeatureId shell = insert_feature_node(
        part, "Shell1",
        Shell{.faces = {face_hint(block, {0, 0, 8}, {0, 0, 1}, 4800)}, .thickness = 2, .outward = false});
    const FeatureId fillet =
        insert_feature_node(part, "Fillet1", Fillet{.edges = {edge_hint(block, {40, -30, 4}, 8)}, .radius = 3});
    const FeatureId chamfer =
        insert_feature_node(part, "Chamfer1", Chamfer{.edges = {edge_hint(block, {0, -30, 0}, 80)}, .distance = 1});
    // The two face picks are written out because edge_pick makes picks of edges and plane_pick
    // ties a face to a sketch, while these belong to features. The back face keeps its level of 30
    // at any depth; the top does not, so it is found as the outermost.
    out.picks = {
        WalkedPick{.feature = draft,
                   .sketch = {},
                   .slot = 0,
                   .on = block,
                   .kind = TopoKind::Face,
                   .locate = face_at({0, 1, 0}, 30)},
        WalkedPick{.feature = shell,
                   .sketch = {},
                   .slot = 0,
                   .on = block,
                   .kind = TopoKind::Face,
                   .locate = outermost_face({0, 0, 1})},
        edge_pick(fillet, 0, block, vertical_at({40, -30})),
        edge_pick(chamfer, 0, block,
                  line_along(
                      {1, 0, 0}, [](const Vec3& p) { return at_y(p, -30); }, false)),
    };
    // A taller box leaves the 80° draft of the back face no room (its taper crosses the front
    // beyond 10.6 high); a shallower one leaves the shell no room for its floor.
    out.values = {
        field_of<ExtrudeBoss>(block, "Extrude1 depth", {1.5, 8, 12, 20},
                              [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<Draft>(draft, "Draft1 angle", {5, 80},
                        [](Draft& d, double v) { d.angle = v * std::numbers::pi / 180; }),
        field_of<Shell>(shell, "Shell1 thickness", {1, 2, 3}, [](Shell& s, double v) { s.thickness = v; }),
        field_of<Fillet>(fillet, "Fillet1 radius", {2, 3, 5}, [](Fillet& f, double v) { f.radius = v; }),
        field_of<Chamfer>(chamfer, "Chamfer1 distance", {0.5, 1, 2}, [](Chamfer& c, double v) { c.distance = v; }),
    };
    return out;
}

// A plate of 60 by 60 by 4 with a coil swept up from it, holes and one rounded corner. The sweep
// takes its path from the helix and its profile from a sketch, so the two must agree on where the
// coil starts.
WalkedPart walked_coil() {
    WalkedPart out{"coil", new_part_document("Coil"), {}};
    Document& part = out.part;
    const FeatureId plate = add_named_block(part, "Extrude1", {-30, -30}, {30, 30}, 4);
    // Three turns at a pitch of 10 rise 30. With a profile 6 across, a pitch of 10 leaves 4
    // between turns, 8 leaves 2, and 4 makes them overlap by 2.
    const FeatureId helix = insert_feature_node(
        part, "Helix1",
        Helix{.plane = RefPlane::XY, .radius = 15, .pitch = 10, .revolutions = 3, .handedness = Handedness::Right});
    // The circle's centre is at x = 15, the helix's radius, which puts the profile on the path.
    // Neither number is walked; a change to one must be made to the other.
    sketch::Sketch ring = sketch::new_sketch();
    sketch::add_entity(ring, sketch::Entity{.geo = sketch::Circle{{15, 0}, 3}});
    const SketchId profile = add_sketch(
        part, SketchNode{.name = "Sketch2", .sketch = std::move(ring), .plane = plane_ref::Reference{RefPlane::XZ}});
    insert_feature_node(
        part, "Sweep1",
        Sweep{.profile_sketch = profile, .path_sketch = std::nullopt, .helix_path = helix, .merge_result = true});
    const FeatureId holes = add_hole_grid(part, 2, {20, -25}, 2, "Cut1");
    // Picked on the part as the holes leave it, as a pick in the window is.
    const FeatureId fillet =
        insert_feature_node(part, "Fillet1", Fillet{.edges = {edge_hint(holes, {-30, -30, 2}, 4)}, .radius = 2});
    // The corner edge is looked for after the holes, though the plate made it. Its hint has the
    // middle at z = 2 for a depth of 4; at a depth of 8 the middle moves to 4, and vertical_at
    // still finds it as it looks at x and y only.
    out.picks = {edge_pick(fillet, 0, holes, vertical_at({-30, -30}), plate)};
    // Tighter than the Ø6 profile (pitch 4), the coil's turns run into each other.
    out.values = {
        field_of<Helix>(helix, "Helix1 pitch", {4, 8, 10}, [](Helix& h, double v) { h.pitch = v; }),
        field_of<Helix>(helix, "Helix1 revolutions", {2, 3}, [](Helix& h, double v) { h.revolutions = v; }),
        field_of<ExtrudeBoss>(plate, "Extrude1 depth", {4, 8}, [](ExtrudeBoss& e, double v) { e.distance = v; }),
        field_of<Fillet>(fillet, "Fillet1 radius", {1, 2}, [](Fillet& f, double v) { f.radius = v; }),
    };
    return out;
}

}  // namespace cad::test
