#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "geometry/occt/topology.h"
#include "geometry/reference_resolve.h"
#include "support/faces_in_plane.h"

namespace cad {
namespace {

TopoHint face_hint(const TopologyDescription& t, std::uint32_t i) {
    return TopoHint{t.faces[i].centroid, t.faces[i].normal, t.faces[i].area, i};
}

std::uint32_t top_face(const TopologyDescription& t) {
    std::uint32_t best = 0;
    for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
        if (t.faces[i].centroid[2] > t.faces[best].centroid[2]) best = i;
    }
    return best;
}

TEST(ReferenceResolveTest, GrownBoxKeepsItsTopFace) {
    const TopologyDescription before = describe_topology(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    const TopologyDescription after = describe_topology(BRepPrimAPI_MakeBox(10, 10, 12).Shape());
    const GeometryRef ref{FeatureId::new_id(), TopoKind::Face, face_hint(before, top_face(before))};
    const auto found = resolve_geometry_ref(ref, after);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, top_face(after));
    EXPECT_NEAR(
        reference_score(ref.hint, after.faces[*found].centroid, after.faces[*found].normal, after.faces[*found].area),
        2.0, 1e-9);
    for (std::uint32_t i = 0; i < after.faces.size(); ++i) {
        const FaceInfo& f = after.faces[i];
        const double score = reference_score(ref.hint, f.centroid, f.normal, f.area);
        if (f.normal[2] < -0.5) {
            EXPECT_NEAR(score, 30.0, 1e-6) << "bottom: distance 10, same area, opposite normal";
        }
    }
    // Every element of a description resolves to itself.
    for (std::uint32_t i = 0; i < before.edges.size(); ++i) {
        const GeometryRef edge{FeatureId::new_id(), TopoKind::Edge,
                               TopoHint{before.edges[i].midpoint, Vec3{0, 0, 1}, before.edges[i].length, i}};
        EXPECT_EQ(resolve_geometry_ref(edge, before), i);
    }
    for (std::uint32_t i = 0; i < before.vertices.size(); ++i) {
        const GeometryRef vertex{FeatureId::new_id(), TopoKind::Vertex, TopoHint{before.vertices[i], {}, 0, i}};
        EXPECT_EQ(resolve_geometry_ref(vertex, before), i);
    }
}

TEST(ReferenceResolveTest, TiesAndScoreTerms) {
    TopologyDescription t;
    FaceInfo left;
    left.centroid = {-1, 0, 0};
    left.area = 4;
    left.surface = SurfaceKind::Plane;
    FaceInfo right = left;
    right.centroid = {1, 0, 0};
    t.faces = {left, right};
    TopoHint hint{{0, 0, 0}, Vec3{0, 0, 1}, 4, 1};
    EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, t), 1u);
    hint.index_at_creation = 0;
    EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, t), 0u);
    hint.index_at_creation = 7;
    EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, t), std::nullopt);
    EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Edge, hint}, t), std::nullopt) << "no edges";

    // A measure not above 1e-4 drops the area term; an opposite direction costs 20.
    EXPECT_DOUBLE_EQ(reference_score({{0, 0, 0}, std::nullopt, 1e-4, 0}, {3, 4, 0}, Vec3{0, 0, 1}, 50), 5.0);
    EXPECT_NEAR(reference_score({{0, 0, 0}, Vec3{0, 0, 2}, 0, 0}, {0, 0, 0}, Vec3{0, 0, -1}, 1), 20.0, 1e-12);
    EXPECT_NEAR(reference_score({{0, 0, 0}, std::nullopt, 2, 0}, {0, 0, 0}, std::nullopt, 4), 10 * std::log(2.0),
                1e-12);
}

// A feature that acts on the element itself takes no stranger: two elements tied around a hint
// that neither sits on (a corner rounded away between its two tangent edges) name none, whatever
// the index; a tie of elements where the hint says (coincident duplicates) keeps the index rule.
TEST(ReferenceResolveTest, ElementReferencesRefuseATieAwayFromTheHint) {
    TopologyDescription t;
    EdgeInfo near_x;
    near_x.midpoint = {110, 80, 2};
    near_x.length = 4;
    EdgeInfo near_y = near_x;
    near_y.midpoint = {120, 70, 2};
    EdgeInfo far = near_x;
    far.midpoint = {0, 0, 2};
    t.edges = {far, near_x, near_y};
    const auto edge = [](Vec3 at, std::uint32_t index) {
        return GeometryRef{FeatureId::new_id(), TopoKind::Edge, TopoHint{at, std::nullopt, 4, index}};
    };
    EXPECT_EQ(resolve_geometry_ref(edge({120, 80, 2}, 2), t), 2u);
    EXPECT_EQ(resolve_element_ref(edge({120, 80, 2}, 2), t), std::nullopt);
    EXPECT_EQ(resolve_element_ref(edge({120, 80, 2}, 1), t), std::nullopt);
    // Moved, not gone: one element nearest.
    EXPECT_EQ(resolve_element_ref(edge({112, 81, 2}, 0), t), 1u);
    EXPECT_EQ(resolve_element_ref(edge({110, 80, 2}, 0), t), 1u);
    t.edges.push_back(near_x);
    EXPECT_EQ(resolve_element_ref(edge({110, 80, 2}, 3), t), 3u);
    EXPECT_EQ(resolve_element_ref(edge({110, 80, 2}, 0), t), std::nullopt);
}

// An element changed by an edit is looked for on its own carrier first: the plain resolution
// takes the nearest element on the hint's line, circle or plane before any nearer element not
// on it; the element resolution finds the element gone when nothing is on the carrier and
// something is off it, but keeps an element where the hint says.
TEST(ReferenceResolveTest, ElementsOnTheHintsCarrierComeFirst) {
    const auto line = [](TopologyDescription& t, Vec3 a, Vec3 b) {
        EdgeInfo e;
        e.curve = CurveKind::Line;
        e.vertices = {static_cast<std::uint32_t>(t.vertices.size()), static_cast<std::uint32_t>(t.vertices.size() + 1)};
        e.midpoint = (a + b) * 0.5;
        e.length = norm(b - a);
        t.vertices.push_back(a);
        t.vertices.push_back(b);
        t.edges.push_back(e);
    };
    // A 270° arc of radius r about z at height 30, from angle 0.
    const auto arc = [](TopologyDescription& t, double r) {
        EdgeInfo e;
        e.curve = CurveKind::Circle;
        e.circle = CircleInfo{.center = {0, 0, 30}, .radius = r, .axis = {0, 0, 1}, .full = false};
        e.midpoint = Vec3{-r, r, 0} * (1 / std::sqrt(2.0)) + Vec3{0, 0, 30};
        e.length = 1.5 * std::numbers::pi * r;
        t.edges.push_back(e);
    };
    const auto face = [](TopologyDescription& t, SurfaceKind surface, Vec3 centroid, Vec3 normal, double area) {
        FaceInfo f;
        f.surface = surface;
        f.centroid = centroid;
        f.normal = normal;
        f.area = area;
        t.faces.push_back(f);
    };
    struct Case {
        const char* name;
        TopologyDescription topology;
        GeometryRef ref;
        std::optional<std::uint32_t> plain, element;
    };
    const FeatureId owner = FeatureId::new_id();
    std::vector<Case> cases;
    {
        // A top edge split by a slot: the rim at its old midpoint scores 27.9, the far piece 36.9.
        Case c{"split line", {}, {owner, TopoKind::Edge, {{60, 0, 10}, Vec3{1, 0, 0}, 120, 0}}, 1u, 1u};
        line(c.topology, {60, 0, 10}, {60, 20, 10});
        line(c.topology, {60, 0, 10}, {120, 0, 10});
        cases.push_back(c);
        // A hint from before edges recorded their line runs across the rim too.
        c.name = "split line, hint without direction";
        c.ref.hint.direction.reset();
        c.plain = c.element = 0u;
        cases.push_back(c);
    }
    {
        // The shoulder circle r 15 as a 270° arc; the arc of r 20 is as long as the full circle was.
        Case c{
            "circle become an arc", {}, {owner, TopoKind::Edge, {{-15, 0, 30}, {}, 30 * std::numbers::pi, 0}}, 0u, 0u};
        arc(c.topology, 15);
        arc(c.topology, 20);
        cases.push_back(c);
    }
    {
        // A corner edge cut off: the two edges left lie off its line.
        Case c{"corner gone", {}, {owner, TopoKind::Edge, {{120, 80, 5}, Vec3{0, 0, 1}, 10, 0}}, 0u, std::nullopt};
        line(c.topology, {120, 75, 0}, {120, 75, 10});
        line(c.topology, {110, 80, 0}, {110, 80, 10});
        cases.push_back(c);
    }
    {
        // A cylinder where the hint says beside the planes that miss it; moved, it is not known gone
        // by its hint, and the planes off their carrier make it so.
        Case c{"curved face at the hint", {}, {owner, TopoKind::Face, {{0, 0, 5}, Vec3{1, 0, 0}, 314, 1}}, 1u, 1u};
        face(c.topology, SurfaceKind::Plane, {0, 0, 10}, {0, 0, 1}, 100);
        face(c.topology, SurfaceKind::Cylinder, {0, 0, 5}, {1, 0, 0}, 314);
        cases.push_back(c);
        c.name = "curved face moved";
        c.ref.hint.point = {0, 0, 4};
        c.element = std::nullopt;
        cases.push_back(c);
    }
    {
        // A top face split by a slot whose rim is rounded: the round's face lies nearer the hint
        // than the far half, but nothing says it lies in the top face's plane.
        Case c{
            "split face beside a round", {}, {owner, TopoKind::Face, {{60, 10, 10}, Vec3{0, 0, 1}, 2400, 0}}, 1u, 1u};
        face(c.topology, SurfaceKind::Cylinder, {60, 10, 9}, {0, 0.7, 0.7}, 31);
        face(c.topology, SurfaceKind::Plane, {90, 10, 10}, {0, 0, 1}, 1200);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_geometry_ref(c.ref, c.topology), c.plain) << c.name;
        EXPECT_EQ(resolve_element_ref(c.ref, c.topology), c.element) << c.name;
    }
}

TEST(ReferenceResolveTest, AFaceHintWithoutAUsableDirectionMatchesNothing) {
    const TopologyDescription box = describe_topology(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    const std::uint32_t top = top_face(box);
    TopoHint hint = face_hint(box, top);
    ASSERT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, box), top);
    // Zero and NaN directions score NaN, which would sort before the top face's own score.
    for (const Vec3 bad : {Vec3{0, 0, 0}, Vec3{NAN, 0, 1}, Vec3{-NAN, -NAN, -NAN}, Vec3{0, INFINITY, 0}}) {
        hint.direction = bad;
        EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, box), std::nullopt)
            << bad[0] << " " << bad[1] << " " << bad[2];
        // Not even a body of one face takes it.
        TopologyDescription single;
        single.faces = {box.faces[top]};
        EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, single), std::nullopt);
    }
    // No direction at all is a hint of position and size alone.
    hint.direction = std::nullopt;
    EXPECT_EQ(resolve_geometry_ref({FeatureId::new_id(), TopoKind::Face, hint}, box), top);
}

// A score that is not a number sorts after every real one, whatever the NaN's sign, and a hint
// that scores every element alike (a point that is not a number, an infinite measure) names none.
TEST(ReferenceResolveTest, NaNScoresNeverWin) {
    const TopologyDescription box = describe_topology(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    const std::uint32_t top = top_face(box);
    const GeometryRef ref{FeatureId::new_id(), TopoKind::Face, face_hint(box, top)};
    volatile double zero = 0;
    const double computed_nan = zero / zero;  // carries the sign bit on x86
    for (const double bad : {computed_nan, -computed_nan}) {
        TopologyDescription broken = box;
        broken.faces[top == 0 ? 1 : 0].centroid = {bad, bad, bad};
        EXPECT_EQ(resolve_geometry_ref(ref, broken), top) << std::signbit(bad);
    }
    for (const Vec3 point : {Vec3{computed_nan, 0, 0}, Vec3{0, INFINITY, 0}}) {
        const GeometryRef corrupt{FeatureId::new_id(), TopoKind::Edge, TopoHint{point, std::nullopt, 10, 3}};
        EXPECT_EQ(resolve_geometry_ref(corrupt, box), std::nullopt);
    }
    GeometryRef endless = ref;
    endless.hint.measure = INFINITY;
    EXPECT_EQ(resolve_geometry_ref(endless, box), std::nullopt);
    // A measure that is not a number only drops the area term.
    GeometryRef unmeasured = ref;
    unmeasured.hint.measure = computed_nan;
    EXPECT_EQ(resolve_geometry_ref(unmeasured, box), top);
}

TEST(ReferenceResolveTest, LineAndCircleQueries) {
    const TopologyDescription box = describe_topology(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    auto line = line_edge_of_topology(box, 0);
    ASSERT_TRUE(line);
    EXPECT_NEAR(norm(line->direction), 1.0, 1e-12);
    EXPECT_EQ(line->origin, box.edges[0].midpoint);
    EXPECT_FALSE(line_edge_of_topology(box, static_cast<std::uint32_t>(box.edges.size())));
    EXPECT_FALSE(circle_edge_of_topology(box, 0));

    const TopologyDescription cyl = describe_topology(BRepPrimAPI_MakeCylinder(5, 10).Shape());
    int circles = 0;
    for (std::uint32_t i = 0; i < cyl.edges.size(); ++i) {
        const EdgeInfo& e = cyl.edges[i];
        if (e.edge_class == EdgeClass::Seam) {
            EXPECT_FALSE(line_edge_of_topology(cyl, i)) << "seam";
        }
        if (auto c = circle_edge_of_topology(cyl, i)) {
            ++circles;
            EXPECT_NEAR(c->radius, 5, 1e-9);
            // The axis points out of the end face: down at z 0, up at z 10.
            EXPECT_NEAR(c->axis[2], c->center[2] < 5 ? -1.0 : 1.0, 1e-9);
        }
    }
    EXPECT_EQ(circles, 2);

    TopologyDescription arc = cyl;
    for (EdgeInfo& e : arc.edges) {
        if (e.circle) e.circle->full = false;
    }
    for (std::uint32_t i = 0; i < arc.edges.size(); ++i) EXPECT_FALSE(circle_edge_of_topology(arc, i));
}

TEST(ReferenceResolveTest, FacesInPlaneAndSteps) {
    const TopologyDescription box = describe_topology(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    const std::uint32_t top = top_face(box);
    Plane plane{{3, 3, 10}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(faces_in_plane(box, plane), std::vector<std::uint32_t>{top});
    plane.y_axis = {0, -1, 0};
    EXPECT_EQ(faces_in_plane(box, plane), std::vector<std::uint32_t>{top}) << "either orientation";
    plane.origin = {0, 0, 10 + 2e-6};
    EXPECT_TRUE(faces_in_plane(box, plane).empty());

    const Plane bottom{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const auto both = faces_in_plane_or_steps(box, bottom, {SectionStep{5, 10}});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_LT(both[0], both[1]);
}

TEST(ShapeHistoryTest, MappedIndicesAndComposition) {
    ShapeHistory first;
    first.faces = {{0, {1, 2}}, {1, {}}, {2, {3}}};
    first.edges = {{0, {0}}};
    ShapeHistory second;
    second.faces = {{1, {5, 6}}, {2, {6, 7}}};
    EXPECT_EQ(mapped_indices(first, TopoKind::Face, 0), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(mapped_indices(first, TopoKind::Edge, 0), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(mapped_indices(first, TopoKind::Vertex, 0), std::nullopt);
    EXPECT_EQ(mapped_indices(first, TopoKind::Face, 9), std::nullopt);

    const ShapeHistory composed = compose_histories(first, second);
    // Repeats keep their first place; key 3 is missing downstream; second has no edge map.
    EXPECT_EQ(composed.faces, (IndexListMap{{0, {5, 6, 7}}, {1, {}}, {2, {}}}));
    EXPECT_EQ(composed.edges, (IndexListMap{{0, {}}}));
}

}  // namespace
}  // namespace cad
