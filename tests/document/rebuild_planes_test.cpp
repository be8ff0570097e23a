/*
 * Checks how a plane reference turns into a concrete plane, and what rests on that plane: sketch
 * placement, the options of a new sketch, the bend line of a sketched bend and the rings of
 * cosmetic threads. No geometry kernel runs here. Outcomes holds hand-written rebuild results, and
 * its context() wraps them in the lookup callback that the resolver asks for each feature it
 * meets. The callback reads the maps when it is called, so an Outcomes must outlive its contexts,
 * and later changes to it show through them.
 */
#include "document/rebuild_planes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "fixtures.h"

namespace cad {
namespace {

using test::id_n;
using test::offset_chain;
using test::ref_of;

const FeatureId F1 = id_n<FeatureId>(1);
const FeatureId F2 = id_n<FeatureId>(2);
// Has no node in the documents built here and no outcome, except where a test puts it into `bare`.
const FeatureId Missing = id_n<FeatureId>(0x77);

PlaneRef xy() { return plane_ref::Reference{RefPlane::XY}; }
PlaneRef face_of(FeatureId owner) { return plane_ref::Face{ref_of(owner, TopoKind::Face)}; }
// Takes the base by value and moves it into the box, so calls nest freely: offset(offset(xy(), a),
// b) owns the whole chain.
PlaneRef offset(PlaneRef base, double d) { return plane_ref::Offset{Box<PlaneRef>(std::move(base)), d}; }

// Outcomes of a rebuild: a body with one face, and recorded datum planes.
struct Outcomes {
    std::unordered_map<FeatureId, TopologyDescription> topology;
    std::unordered_map<FeatureId, Plane> planes;
    // Only the key counts: context() asks contains() and does not read the bool.
    std::unordered_map<FeatureId, bool> bare;  // an outcome without topology or plane

    // Replaces the whole face list of the owner, so a second call for the same feature overwrites
    // the first face. The tests use this to try one bad face after another on F1.
    void face(FeatureId owner, Vec3 centroid, Vec3 normal, SurfaceKind kind = SurfaceKind::Plane) {
        FaceInfo info;
        info.centroid = centroid;
        info.normal = normal;
        info.surface = kind;
        topology[owner].faces = {info};
    }
    // Captures `this`, not a copy of the maps. The second member stays empty, so a context made
    // here has no resolver for constructed planes.
    PlaneResolution context() const {
        // Three answers are possible: nullopt for a feature with no result, an empty outcome for
        // one listed only in `bare`, and an outcome with topology, plane or both. The resolver
        // words its error differently for the first two, so they must stay apart.
        return PlaneResolution{[this](const FeatureId& id) -> std::optional<PlaneRefOutcome> {
                                   PlaneRefOutcome out;
                                   bool found = bare.contains(id);
                                   if (auto t = topology.find(id); t != topology.end()) {
                                       // A pointer into the map, not a copy. It holds as long as
                                       // the entry does, since unordered_map does not move its
                                       // elements when it grows.
                                       out.topology = &t->second;
                                       found = true;
                                   }
                                   if (auto p = planes.find(id); p != planes.end()) {
                                       out.plane = p->second;
                                       found = true;
                                   }
                                   if (!found) return std::nullopt;
                                   return out;
                               },
                               {}};
    }
};

// The tolerance is absolute, which suits the small coordinates used in these tests.
void expect_near(const Vec3& got, const Vec3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "component " << i;
}

// Origin and both axes fix the plane completely, since its normal is x cross y. The ASSERT leaves
// only this helper, not the calling test, but it does keep the lines below from reading a plane
// that is not there.
void expect_plane(const std::expected<Plane, CadError>& got, const Vec3& origin, const Vec3& x, const Vec3& y) {
    ASSERT_TRUE(got.has_value()) << got.error().to_string();
    expect_near(got->origin, origin);
    expect_near(got->x_axis, x);
    expect_near(got->y_axis, y);
}

// A result that unexpectedly succeeds becomes "<plane>", so the comparison fails with readable
// text instead of reading an error that does not exist.
std::string error_text(const std::expected<Plane, CadError>& got) {
    return got ? std::string("<plane>") : got.error().to_string();
}

TEST(PlaneRefResolutionTest, StandardPlanesOffsetsAndNesting) {
    const Outcomes none;
    const auto ctx = none.context();
    expect_plane(resolve_plane_ref(ctx, plane_ref::Reference{RefPlane::XZ}), {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    expect_plane(resolve_plane_ref(ctx, plane_ref::Reference{RefPlane::YZ}), {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    expect_plane(resolve_plane_ref(ctx, offset(xy(), 10)), {0, 0, 10}, {1, 0, 0}, {0, 1, 0});
    // XZ's normal is -Y, so an offset moves towards -Y.
    expect_plane(resolve_plane_ref(ctx, offset(plane_ref::Reference{RefPlane::XZ}, 2)), {0, -2, 0}, {1, 0, 0},
                 {0, 0, 1});

    // The distance is checked before the base, so a bad distance wins over a failing base.
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, offset(face_of(Missing), NAN))), "sketch plane offset must be finite");
    // 1e308 * 10 overflows to infinity, so this covers the infinite case next to the NaN above.
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, offset(xy(), 1e308 * 10))), "sketch plane offset must be finite");
    // Each distance is finite by itself, as 1.7e308 is below the largest double of about 1.8e308.
    // Their sum of 3.4e308 is not, so the failure shows up only in the moved origin and has its
    // own message.
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, offset(offset(xy(), 1.7e308), 1.7e308))),
              "sketch plane offset is out of range");

    // 64 offsets over XY are 65 levels (depths 0 to 64) and resolve; one more fails.
    expect_plane(resolve_plane_ref(ctx, offset_chain(64, xy())), {0, 0, 64}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, offset_chain(65, xy()))), "plane reference nesting too deep (cycle?)");
}

TEST(PlaneRefResolutionTest, FacesAndDatums) {
    Outcomes out;
    // The normal has length 2 on purpose: axes of unit length can only come out if it is
    // normalised first.
    out.face(F1, {1, 2, 3}, {0, 0, 2});
    out.planes[F2] = Plane{{5, 5, 5}, {0, 1, 0}, {0, 0, 1}};
    out.bare[Missing] = true;
    const auto ctx = out.context();

    // The face's normal is normalised; +Z gives x = -Y, y = +X.
    expect_plane(resolve_plane_ref(ctx, face_of(F1)), {1, 2, 3}, {0, -1, 0}, {1, 0, 0});
    // A datum's recorded plane is returned as it stands, with its own origin and axes.
    expect_plane(resolve_plane_ref(ctx, plane_ref::Datum{F2}), {5, 5, 5}, {0, 1, 0}, {0, 0, 1});

    // Feature 9 is in none of the maps, so the lookup gives nullopt. Missing, just below, does
    // have an outcome, only without topology, and F1 has topology but no plane.
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, face_of(id_n<FeatureId>(9)))),
              "reference could not be resolved: face reference: feature " + id_n<FeatureId>(9).debug() +
                  " has no rebuild result");
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, face_of(Missing))),
              "reference could not be resolved: sketch support has no resolved topology");
    EXPECT_EQ(error_text(resolve_plane_ref(ctx, plane_ref::Datum{F1})),
              "reference could not be resolved: the datum plane has no resolved plane");

    Outcomes bad;
    bad.face(F1, {0, 0, 0}, {0, 0, 1}, SurfaceKind::Cylinder);
    EXPECT_EQ(error_text(resolve_plane_ref(bad.context(), face_of(F1))), "selected face is not planar");
    // The surface kind is a plane again, so the kind check passes and the NaN centroid is what
    // fails.
    bad.face(F1, {NAN, 0, 0}, {0, 0, 1});
    EXPECT_EQ(error_text(resolve_plane_ref(bad.context(), face_of(F1))), "sketch support has an invalid plane");
    // A normal of length 1e-10 is finite but too short to give a direction, so it counts as
    // invalid like the NaN centroid.
    bad.face(F1, {0, 0, 0}, {0, 0, 1e-10});
    EXPECT_EQ(error_text(resolve_plane_ref(bad.context(), face_of(F1))), "sketch support has an invalid plane");
    // The topology entry stays but lists no face. That is a lost face, not a feature without
    // topology, and the message says so.
    bad.topology[F1].faces.clear();
    EXPECT_EQ(error_text(resolve_plane_ref(bad.context(), face_of(F1))),
              "reference could not be resolved: sketch support face no longer resolves");

    // Constructed planes need the resolver of the layer that owns the constructions.
    const PlaneRef mid = plane_ref::MidPlane{Box<PlaneRef>(xy()), Box<PlaneRef>(offset(xy(), 4))};
    EXPECT_FALSE(resolve_plane_ref(ctx, mid).has_value());
    PlaneResolution with_constructions = ctx;
    // Captures with_constructions by reference, so nested references are resolved with this same
    // function installed. Passing depth + 1 keeps the nesting limit counting through
    // constructions; restarting at 0 would let a cycle run on.
    with_constructions.constructed = [&](const PlaneRef& r, std::size_t depth) -> std::expected<Plane, CadError> {
        const auto& m = std::get<plane_ref::MidPlane>(r.as_variant());
        auto second = resolve_plane_ref_depth(with_constructions, *m.second, depth + 1);
        if (!second) return second;
        // Halving the second origin gives the middle only because the first plane is XY through
        // the origin: (0, 0, 4) becomes (0, 0, 2).
        return Plane{second->origin * 0.5, {1, 0, 0}, {0, 1, 0}};
    };
    expect_plane(resolve_plane_ref(with_constructions, mid), {0, 0, 2}, {1, 0, 0}, {0, 1, 0});
}

TEST(PlaneRefResolutionTest, SketchPlacementOptions) {
    Outcomes out;
    out.face(F1, {7, 8, 9}, {0, 0, 2});
    out.face(F2, {3, 4, 0}, {0, 0.6, 0.8});
    const auto ctx = out.context();

    SketchNode node;
    node.plane = face_of(F1);
    node.sketch.plane_basis = sketch::PlaneBasis::Canonical;
    // The same kind of face gave x = -Y and y = +X in the test before; the canonical basis turns
    // that into +X and +Y. The origin stays at the centroid.
    expect_plane(resolve_sketch_plane_spec(ctx, node), {7, 8, 9}, {1, 0, 0}, {0, 1, 0});

    // |n_z| = 0.8: the x axis comes from (0, 0, 1) x n.
    node.plane = face_of(F2);
    const auto tilted = resolve_sketch_plane_spec(ctx, node);
    ASSERT_TRUE(tilted.has_value());
    // (0, 0, 1) x (0, 0.6, 0.8) is (-0.6, 0, 0), which normalises to -X. The next check makes sure
    // that y completes a right-handed frame, so that x cross y gives back the face normal.
    expect_near(tilted->x_axis, {-1, 0, 0});
    expect_near(cross(tilted->x_axis, tilted->y_axis), {0, 0.6, 0.8});

    // The projected origin on an offset of a face lying in z = 5 is (0, 0, 5).
    out.face(F1, {7, 8, 4}, {0, 0, 1});
    // The face now lies in z = 4 and the offset adds 1, which makes the plane z = 5. The part
    // origin projected onto it is (0, 0, 5), while the centroid would have given (7, 8, 5).
    node.plane = offset(face_of(F1), 1);
    node.sketch.plane_basis = sketch::PlaneBasis::Legacy;
    node.sketch.plane_origin = sketch::PlaneOrigin::ProjectedPartOrigin;
    expect_plane(resolve_sketch_plane_spec(out.context(), node), {0, 0, 5}, {0, -1, 0}, {1, 0, 0});

    // On a standard plane (even offset) both options change nothing.
    node.plane = offset(xy(), 3);
    node.sketch.plane_basis = sketch::PlaneBasis::Canonical;
    expect_plane(resolve_sketch_plane_spec(ctx, node), {0, 0, 3}, {1, 0, 0}, {0, 1, 0});

    // Degenerate axes leave the plane as it is.
    const Plane flat{{1, 1, 1}, {0, 0, 0}, {0, 1, 0}};
    // The x axis is zero, so there is no normal to build a basis from or to project along.
    // node.sketch still asks for both the canonical basis and the projected origin, and neither
    // may be applied.
    const Plane same = apply_plane_options(flat, face_of(F1), node.sketch);
    EXPECT_EQ(same.origin, flat.origin);
    EXPECT_EQ(same.x_axis, flat.x_axis);
}

TEST(PlaneRefResolutionTest, NewSketchOptionsFollowWhatThePlaneRestsOn) {
    Document doc = new_part_document("planes");
    doc.features.push_back(FeatureNode{F1, "OnYZ", ReferencePlane{plane_ref::Reference{RefPlane::YZ}}, false, {}});
    doc.features.push_back(FeatureNode{F2, "OnFace", ReferencePlane{offset(face_of(F1), 2)}, false, {}});
    // Reduces the new sketch to its two placement options, so that one comparison checks both.
    auto options = [&](const PlaneRef& r) {
        const auto s = new_sketch_for_plane(doc, r);
        return std::pair{s.plane_basis, s.plane_origin};
    };
    const auto modern = std::pair{sketch::PlaneBasis::Canonical, sketch::PlaneOrigin::ProjectedPartOrigin};
    const auto legacy = std::pair{sketch::PlaneBasis::Legacy, sketch::PlaneOrigin::FaceCentroid};
    EXPECT_EQ(options(xy()), modern);
    EXPECT_EQ(options(face_of(F1)), modern);
    // A datum is followed to the plane it was defined on. F1 leads to YZ and gets the legacy pair,
    // although a direct reference to XY gets the modern one; F2 leads through an offset to a face.
    // An unknown datum leads nowhere and falls back to legacy.
    EXPECT_EQ(options(plane_ref::Datum{F1}), legacy);
    EXPECT_EQ(options(plane_ref::Datum{F2}), modern);
    EXPECT_EQ(options(plane_ref::Datum{Missing}), legacy);

    // The same depth limit as in resolving: the face at depth 64 is still found. One level deeper
    // the answer is plain false, not an error.
    EXPECT_TRUE(plane_ref_rests_on_face(doc, offset_chain(64, face_of(F1))));
    EXPECT_FALSE(plane_ref_rests_on_face(doc, offset_chain(65, face_of(F1))));
}

// The id comes from n alone, so using an n twice replaces the earlier entity instead of adding
// one.
void add_entity(SketchNode& node, std::uint8_t n, sketch::EntityGeo geo, bool construction = false) {
    sketch::Entity entity;
    entity.geo = std::move(geo);
    entity.construction = construction;
    node.sketch.entities[id_n<SketchEntityId>(n)] = std::move(entity);
}

TEST(SketchBendLineTest, OneDrawnLineGivesTheBendEdge) {
    Document doc = new_part_document("bend");
    const SketchId s1 = id_n<SketchId>(1);
    SketchNode node;
    node.plane = offset(xy(), 2);
    // The only entity that counts as the bend line: entity 2 is construction geometry and entity 3
    // is a point.
    add_entity(node, 1, sketch::Line{{0, 0}, {10, 0}});
    add_entity(node, 2, sketch::Line{{0, 5}, {0, 9}}, true);
    add_entity(node, 3, sketch::Point{{3, 3}});
    doc.sketches[s1] = node;
    doc.features.push_back(FeatureNode{F1, "Bend", SketchedBend{}, false, {}});
    const Outcomes none;

    const auto hint = sketch_bend_line(doc, none.context(), F1, s1, true);
    ASSERT_TRUE(hint.has_value());
    ASSERT_TRUE(hint->direction.has_value());
    expect_near(*hint->direction, {1, 0, 0});
    // The line's midpoint (5, 0) in sketch coordinates, lifted to z = 2 by the plane's offset. The
    // measure is the line's length.
    expect_near(hint->point, {5, 0, 2});
    EXPECT_DOUBLE_EQ(hint->measure, 10);
    EXPECT_EQ(hint->index_at_creation, 0u);

    // A second drawn line makes the bend line ambiguous; a missing sketch gives nothing.
    add_entity(doc.sketches[s1], 2, sketch::Line{{0, 5}, {0, 9}});
    EXPECT_FALSE(sketch_bend_line(doc, none.context(), F1, s1, true).has_value());
    EXPECT_FALSE(sketch_bend_line(doc, none.context(), F1, id_n<SketchId>(9), true).has_value());
}

TEST(SketchBendLineTest, DirectionFollowsTheBaseFlangeAbove) {
    // Bend sketch above XY (n = +Z) with a line along +X, so q = n x d = +Y; the base flange's
    // sketch on XY has N = +Z and N x d = +Y: the line keeps its direction for a positive bend
    // and is turned round for a negative one.
    Document doc = new_part_document("bend");
    const SketchId flange_sketch = id_n<SketchId>(1);
    const SketchId bend_sketch = id_n<SketchId>(2);
    // The flange's sketch needs only its plane here, since the direction rule reads the plane's
    // normal N.
    doc.sketches[flange_sketch].plane = xy();
    SketchNode node;
    node.plane = offset(xy(), 2);
    add_entity(node, 1, sketch::Line{{0, 0}, {10, 0}});
    doc.sketches[bend_sketch] = node;
    BaseFlange flange;
    flange.sketch = flange_sketch;
    doc.features.push_back(FeatureNode{F1, "Base", flange, false, {}});
    doc.features.push_back(FeatureNode{F2, "Bend", SketchedBend{}, false, {}});
    const Outcomes none;
    // A missing hint or direction becomes the zero vector, which cannot match the unit vectors
    // expected below.
    auto direction = [&](const FeatureId& feature, bool positive) {
        const auto hint = sketch_bend_line(doc, none.context(), feature, bend_sketch, positive);
        return hint ? hint->direction.value_or(Vec3{}) : Vec3{};
    };
    expect_near(direction(F2, true), {1, 0, 0});
    expect_near(direction(F2, false), {-1, 0, 0});
    // The base flange itself has none above it, and neither does a feature not in the history.
    expect_near(direction(F1, false), {1, 0, 0});
    expect_near(direction(Missing, false), {1, 0, 0});
}

TEST(CosmeticThreadRingTest, OneRingPerDrawnPoint) {
    Document doc = new_part_document("threads");
    const SketchId s1 = id_n<SketchId>(1);
    SketchNode node;
    node.plane = offset(xy(), 5);
    add_entity(node, 1, sketch::Point{{0, 0}});
    add_entity(node, 2, sketch::Point{{10, 0}});
    add_entity(node, 3, sketch::Point{{0, 10}});
    // Construction points and lines give no ring, so three of the five entities remain.
    add_entity(node, 4, sketch::Point{{5, 5}}, true);
    add_entity(node, 5, sketch::Line{{0, 0}, {1, 1}});
    doc.sketches[s1] = node;
    hole_kind::Tapped tapped;
    tapped.cosmetic = true;
    tapped.thread.major_diameter = 6;
    Hole hole;
    hole.sketch = s1;
    hole.kind = tapped;
    doc.features.push_back(FeatureNode{F1, "Tapped", hole, false, {}});
    // The first feature holds its own copy of the hole, so this change reaches only F2, which must
    // add no rings.
    tapped.cosmetic = false;
    hole.kind = tapped;
    doc.features.push_back(FeatureNode{F2, "Plain", hole, false, {}});
    const Outcomes none;

    auto rings = cosmetic_thread_rings(doc, none.context());
    ASSERT_EQ(rings.size(), 3u);
    for (const auto& ring : rings) {
        EXPECT_EQ(ring.feature, F1);
        EXPECT_EQ(ring.segments.size(), 32u);
        EXPECT_DOUBLE_EQ(ring.radius, 3);
        // The axis runs against the sketch normal, down into the part.
        expect_near(ring.axis, {0, 0, -1});
        // The ring closes on itself and lies at the radius around the point.
        expect_near(ring.segments.back().second, ring.segments.front().first);
        EXPECT_NEAR(norm(ring.segments[7].first - ring.center), 3, 1e-12);
    }
    expect_near(rings[1].center, {10, 0, 5});

    std::get<hole_kind::Tapped>(std::get<Hole>(doc.features[0].def).kind).thread_depth = 4;
    rings = cosmetic_thread_rings(doc, none.context());
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0].segments.size(), 64u);
    EXPECT_EQ(rings[0].thread_depth, 4.0);
    // A thread depth adds a second ring of 32 segments, so index 32 is its first. It lies 4 along
    // the axis from z = 5, at z = 1, and starts at radius 3 on +X like the first ring.
    expect_near(rings[0].segments[32].first, {3, 0, 1});

    doc.features[0].suppressed = true;
    EXPECT_TRUE(cosmetic_thread_rings(doc, none.context()).empty());
}

}  // namespace
}  // namespace cad
