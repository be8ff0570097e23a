/*
 * Adds geometry and its relations to a sketch through the builder functions, then reads entities,
 * constraints and vertex_links back to check what was stored. Some tests make a fresh Sketch for
 * each case so that counts start at zero; others work on the fixture's s, where entities and
 * relations add up over the steps of one test. The snap tests add their lines first and pass the
 * ids in drawing order, because a snap relation names a new point by its role or by its place in
 * that chain of lines.
 */
#include "sketch/builders.h"
#include "sketch/snap_relations.h"

#include <gtest/gtest.h>

#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

// relations() copies the constraints in the order the container yields them and drops their ids,
// so tests can compare whole lists by value.
struct BuildersTest : SketchFixture {
    std::vector<Constraint> relations() const {
        std::vector<Constraint> out;
        for (const auto& [id, c] : s.constraints) out.push_back(c);
        return out;
    }
    // Sets nothing but the owning feature, so two references made here differ only when their
    // features do.
    static VertexRef vertex(FeatureId f) {
        VertexRef v;
        v.owning_feature = f;
        return v;
    }
};

// Any two opposite corners must give the same four lines in the same order, counter-clockwise from
// the corner with the smallest x and y.
TEST_F(BuildersTest, CornerRectangleIndependentOfCornerOrder) {
    auto shape = [](Vec2 a, Vec2 b) {
        cad::test::SeededIds local(3);
        Sketch sk;
        auto ids = add_corner_rectangle(sk, a, b);
        std::vector<Line> lines;
        for (auto id : ids) lines.push_back(std::get<Line>(sk.entities.at(id).geo));
        return std::pair{lines, sk.constraints.size()};
    };
    const auto [lines, nrel] = shape({0, 0}, {10, 5});
    const std::vector<Line> want = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(nrel, 8u);
    EXPECT_EQ(shape({10, 5}, {0, 0}).first, want);
    // Neither argument is the lowest corner here: the smallest and largest values are taken for
    // each axis on its own, x from 0 to 10 and y from 0 to 5.
    EXPECT_EQ(shape({0, 5}, {10, 0}).first, want);
    // A rectangle without height keeps its shape in the data: the right side runs from (4, 2) to
    // (4, 2), and all eight relations are still added.
    const auto [flat, flat_rel] = shape({0, 2}, {4, 2});
    EXPECT_EQ(flat[1].start, flat[1].end);
    EXPECT_EQ(flat_rel, 8u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN x gives way to the other corner's 3, while y still takes the smaller of 0 and 1, so
    // the first line ends at (3, 0).
    EXPECT_EQ(shape({nan, 0}, {3, 1}).first[0].end, (Vec2{3, 0}));
}

TEST_F(BuildersTest, CornerRectangleRelationPattern) {
    auto ids = add_corner_rectangle(s, {1, 1}, {3, 2});
    // Every line's end is joined to the next line's start; bottom/top level, right/left upright.
    int coincident = 0, horizontal = 0, vertical = 0;
    for (const Constraint& c : relations()) {
        if (auto* k = std::get_if<Coincident>(&c)) {
            ++coincident;
            EXPECT_EQ(k->a.role, PointRoleKind::End);
            EXPECT_EQ(k->b.role, PointRoleKind::Start);
            // The position in ids tells which side this is; the remainder makes the fourth line's
            // end pair with the first line's start.
            const auto i = std::find(ids.begin(), ids.end(), k->a.entity) - ids.begin();
            EXPECT_EQ(k->b.entity, ids[(i + 1) % 4]);
        } else if (auto* h = std::get_if<Horizontal>(&c)) {
            ++horizontal;
            EXPECT_TRUE(h->a.entity == ids[0] || h->a.entity == ids[2]);
        } else if (auto* v = std::get_if<Vertical>(&c)) {
            ++vertical;
            EXPECT_TRUE(v->a.entity == ids[1] || v->a.entity == ids[3]);
        }
    }
    EXPECT_EQ(coincident, 4);
    EXPECT_EQ(horizontal, 2);
    EXPECT_EQ(vertical, 2);
}

TEST_F(BuildersTest, PolylineFilteringAndClosing) {
    struct Case {
        std::vector<Vec2> pts;
        std::size_t lines;
        std::size_t joints;  // closing joint included
    };
    // A step too short to make a line is dropped, as with 5e-8 or a repeated point. Open chains
    // get one joint fewer than lines, closed ones as many: out to (1, 0) and back to (0, 0) gives
    // two lines and two joints, while going on to (2, 0) gives two lines and one.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{{1, 1}}, 0, 0},
        {{{0, 0}, {5e-8, 0}}, 0, 0},
        {{{0, 0}, {0, 0}, {1, 0}}, 1, 0},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 3, 3},
        {{{0, 0}, {1, 0}, {0, 0}}, 2, 2},
        {{{0, 0}, {1, 0}, {2, 0}}, 2, 1},
    };
    for (const Case& c : cases) {
        Sketch sk;
        auto ids = entities_from_segments(sk, c.pts);
        EXPECT_EQ(ids.size(), c.lines) << c.pts.size();
        EXPECT_EQ(sk.entities.size(), c.lines);
        EXPECT_EQ(sk.constraints.size(), c.joints);
    }
    // The last point misses the first by 5e-8, which still counts as closed: a joint is added, but
    // the coordinate is stored as given.
    auto ids = entities_from_segments(s, {{0, 0}, {1, 0}, {1, 1}, {5e-8, 0}});
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(geo<Line>(ids[2]).end, (Vec2{5e-8, 0}));  // the closing gap is left to the solver
    bool closing = false;
    for (const Constraint& c : relations())
        if (auto* k = std::get_if<Coincident>(&c)) closing |= k->a == end(ids[2]) && k->b == start(ids[0]);
    EXPECT_TRUE(closing);
}

// A point is reused when it still exists, is linked to the same vertex and lies within tolerance
// of the wanted position. The steps below break one of these conditions at a time.
TEST_F(BuildersTest, VertexPointReuse) {
    const FeatureId f1 = FeatureId::new_id(), f2 = FeatureId::new_id();
    const auto p = find_or_add_vertex_point(s, {1, 2}, vertex(f1));
    EXPECT_TRUE(at(p).construction && at(p).fixed);
    EXPECT_EQ(s.vertex_links.at(p).owning_feature, f1);
    EXPECT_EQ(find_or_add_vertex_point(s, {1 + 5e-8, 2}, vertex(f1)), p);
    EXPECT_EQ(s.entities.size(), 1u);
    // Same position but another feature, so the two vertices get separate points.
    const auto q = find_or_add_vertex_point(s, {1, 2}, vertex(f2));
    EXPECT_NE(q, p);
    // An offset of 1e-3 is beyond the tolerance that accepted 5e-8, so the matching vertex alone
    // is not enough.
    EXPECT_EQ(find_or_add_vertex_point(s, {1.001, 2}, vertex(f1)) == p, false);
    s.entities.erase(p);  // a stale link is never reused
    const auto r = find_or_add_vertex_point(s, {1, 2}, vertex(f1));
    EXPECT_NE(r, p);
    EXPECT_TRUE(s.entities.contains(r));
}

// ---- snap relations ----------------------------------------------------------------------

std::vector<SnapRelation> one(SnapRelation r) {
    // Built with push_back because an initializer list would copy the relation instead of moving
    // it.
    std::vector<SnapRelation> v;
    v.push_back(std::move(r));
    return v;
}

TEST_F(BuildersTest, SnapRelationsResolveNewPoints) {
    s = new_sketch();
    const auto other = add(line({0, 5}, {5, 5}));
    const auto l1 = add(line({0, 0}, {1, 0}));
    const auto l2 = add(line({1, 0}, {1, 1}));
    const auto l3 = add(line({1, 1}, {2, 1}));
    // Clears the relations before each call, so the one returned can only come from this snap; the
    // entities stay. An empty result means that the snap added nothing.
    auto applied = [&](SnapRelation r, std::vector<SketchEntityId> ids) -> std::optional<Constraint> {
        s.constraints.clear();
        apply_snap_relations(s, one(std::move(r)), ids);
        if (s.constraints.empty()) return std::nullopt;
        EXPECT_EQ(s.constraints.size(), 1u);
        return s.constraints.begin()->second;
    };
    const PointRef target{other, PointRoleKind::Start};
    // Vertex 2 cannot be found with one new line, which has just vertices 0 and 1, so the relation
    // is dropped.
    EXPECT_FALSE(applied(snap::AtPoint{target, NewPointRef::vertex(2)}, {l1}));
    // Vertex 0 is the start of the first line and vertex n the end of the nth, so 2 is the end of
    // l2.
    EXPECT_EQ(applied(snap::AtPoint{target, NewPointRef::vertex(2)}, {l1, l2, l3}),
              (Constraint{Coincident{end(l2), target}}));
    // In a chain of three lines a number past the end falls back to the last vertex, the end of
    // l3.
    EXPECT_EQ(applied(snap::AtPoint{target, NewPointRef::vertex(7)}, {l1, l2, l3}),
              (Constraint{Coincident{end(l3), target}}));
    EXPECT_EQ(applied(snap::AtPoint{target, NewPointRef::vertex(0)}, {l1, l2}),
              (Constraint{Coincident{start(l1), target}}));
    EXPECT_EQ(applied(snap::OriginAxis{NewPointRef::role(PointRoleKind::End), SnapAxis::Vertical}, {l1}),
              (Constraint{Vertical{pos(s.origin), end(l1)}}));
    EXPECT_EQ(applied(snap::LineAxis{SnapAxis::Horizontal}, {l1}), (Constraint{Horizontal{start(l1), end(l1)}}));
    // Targets that are the new entity itself.
    EXPECT_FALSE(applied(snap::OnLine{NewPointRef::role(PointRoleKind::End), l1}, {l1}));
    EXPECT_FALSE(applied(snap::AtMidpoint{NewPointRef::role(PointRoleKind::End), l1}, {l1}));
    EXPECT_FALSE(applied(snap::OnCircle{NewPointRef::role(PointRoleKind::End), l1}, {l1}));
    // The same relation with another line as its target goes through, so it was the target that
    // made the first refusal above.
    EXPECT_EQ(applied(snap::OnLine{NewPointRef::role(PointRoleKind::End), other}, {l1}),
              (Constraint{PointOnLine{end(l1), other}}));
    // Tangency and point-to-point snaps are not filtered this way: a relation of the entity with
    // itself is added as asked.
    EXPECT_EQ(applied(snap::TangentTo{NewPointRef::role(PointRoleKind::Start), l1}, {l1}),
              (Constraint{Tangent{l1, l1}}));
    EXPECT_EQ(applied(snap::AtPoint{start(l1), NewPointRef::role(PointRoleKind::Start)}, {l1}),
              (Constraint{Coincident{start(l1), start(l1)}}));
    // No new ids: nothing at all.
    for (auto& r : std::vector<SnapRelation>{snap::LineAxis{SnapAxis::Vertical},
                                             snap::AtPoint{target, NewPointRef::role(PointRoleKind::End)},
                                             snap::TangentTo{NewPointRef::vertex(0), other}})
        EXPECT_FALSE(applied(r, {}));
}

TEST_F(BuildersTest, SnapToModelVertexAddsAndReusesItsPoint) {
    const auto l = add(line({0, 0}, {3, 4}));
    const FeatureId f = FeatureId::new_id();
    std::vector<SnapRelation> rels;
    rels.push_back(
        snap::AtModelVertex{NewPointRef::role(PointRoleKind::End), std::make_shared<const VertexRef>(vertex(f))});
    // The snap carries no position of its own: the new point is placed where the line's end is, at
    // (3, 4), and tied to it.
    apply_snap_relations(s, rels, {l});
    ASSERT_EQ(s.entities.size(), 2u);
    ASSERT_EQ(s.vertex_links.size(), 1u);
    const auto vp = s.vertex_links.begin()->first;
    EXPECT_EQ(geo<Point>(vp).pos, (Vec2{3, 4}));
    EXPECT_EQ(relations(), (std::vector<Constraint>{Coincident{end(l), pos(vp)}}));
    // Applying the snap again finds the linked point and adds no entity, but the Coincident is
    // added a second time, which makes two relations.
    apply_snap_relations(s, rels, {l});
    EXPECT_EQ(s.entities.size(), 2u);
    EXPECT_EQ(s.constraints.size(), 2u);
    std::vector<SnapRelation> centre;
    centre.push_back(
        snap::AtModelVertex{NewPointRef::role(PointRoleKind::Center), std::make_shared<const VertexRef>(vertex(f))});
    // A line has no centre, so the new point cannot be resolved and neither a relation nor a
    // vertex point is added.
    apply_snap_relations(s, centre, {l});
    EXPECT_EQ(s.entities.size(), 2u);
    EXPECT_EQ(s.constraints.size(), 2u);
}

}  // namespace
}  // namespace cad::sketch
