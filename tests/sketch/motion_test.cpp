/*
 * Checks how the freedom left in a sketch is described as slides, turns, growth, size changes or
 * free motion, with a label, advice and arrows. The MotionAnalysisTest cases build a sketch and
 * let analyse_motion go from geometry and relations to an ordered list. The ClassifyTest cases
 * skip that stage and give classify_motion one displacement vector, along with members and points
 * laid out by the fixture. That vector follows the members' parameters in the order they were
 * added, so members have to be in place before a vector is written for them.
 */
#include "sketch/motion.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "sketch/entities.h"
#include "sketch/motion_classify.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

template <class K>
bool is(const SketchMotion& m) {
    return std::holds_alternative<K>(m.kind);
}

// Keeps the order of the motions, so comparing the result with a list also checks the order in
// which they are reported.
std::vector<std::string> labels(const std::vector<SketchMotion>& motions) {
    std::vector<std::string> out;
    for (const SketchMotion& m : motions) out.push_back(m.label);
    return out;
}

// ---- analysis ----------------------------------------------------------------------------

struct MotionAnalysisTest : SketchFixture {
    // new_sketch() supplies the fixed origin point that the relations and labels in these tests
    // refer to.
    void SetUp() override { s = new_sketch(); }
    // Reads s.origin on each call, so the reference stays right after a test replaces s.
    PointRef origin() const { return {s.origin, PointRoleKind::Position}; }
};

TEST_F(MotionAnalysisTest, FreePointSlidesAlongXThenY) {
    const auto p = add(point({2, 3}));
    const std::vector<SketchMotion> motions = analyse_motion(s);
    // A free point has two parameters and so two independent motions. Stopping here on a mismatch
    // protects the indexing that follows.
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_TRUE(is<motion_kind::SlideX>(motions[0]));
    EXPECT_EQ(motions[0].label, "Slides along X");
    EXPECT_EQ(motions[0].advice,
              "Add a Horizontal distance from the origin, or a Vertical relation to fixed geometry.");
    EXPECT_TRUE(is<motion_kind::SlideY>(motions[1]));
    EXPECT_EQ(motions[1].label, "Slides along Y");
    EXPECT_EQ(motions[1].advice,
              "Add a Vertical distance from the origin, or a Horizontal relation to fixed geometry.");
    for (std::size_t i = 0; i < motions.size(); ++i) {
        // The stored index has to match the position in the list.
        EXPECT_EQ(motions[i].index, i);
        ASSERT_EQ(motions[i].arrows.size(), 1u);
        EXPECT_EQ(motions[i].arrows[0].point, pos(p));
    }
    // Arrows of slides point to +X and +Y whatever the sign the decomposition gave.
    expect_near(motions[0].arrows[0].direction, {1, 0}, 1e-12);
    expect_near(motions[1].arrows[0].direction, {0, 1}, 1e-12);
}

TEST_F(MotionAnalysisTest, UntouchedLineSlidesTurnsAndGrowsAboutItsMidpoint) {
    const auto l = add(line({1, 1}, {3, 1}));
    const std::vector<SketchMotion> motions = analyse_motion(s);
    // A line has four parameters, and with no relation on it they appear as two slides, a turn and
    // a growth.
    ASSERT_EQ(motions.size(), 4u);
    EXPECT_EQ(labels(motions), (std::vector<std::string>{"Slides along X", "Slides along Y",
                                                         "Rotates about (2.00, 1.00)", "Scales about (2.00, 1.00)"}));
    const auto& turn = std::get<motion_kind::Rotate>(motions[2].kind);
    expect_near(turn.centre, {2, 1}, 1e-9);
    // The turn's centre is the midpoint, where no sketch point lies, so it has coordinates but no
    // point reference.
    EXPECT_FALSE(turn.centre_point);
    EXPECT_EQ(motions[2].advice, "Add an Angle dimension, or a Horizontal or Vertical relation on one of the lines.");
    // Counter-clockwise about the midpoint: the start goes down, the end up.
    ASSERT_EQ(motions[2].arrows.size(), 2u);
    EXPECT_EQ(motions[2].arrows[0].point, start(l));
    // The start lies at (-1, 0) from the midpoint. A counter-clockwise quarter turn maps (x, y) to
    // (-y, x), which gives (0, -1).
    expect_near(motions[2].arrows[0].direction, {0, -1}, 1e-9);
    expect_near(motions[2].arrows[1].direction, {0, 1}, 1e-9);
    // Growth points outwards.
    EXPECT_FALSE(std::get<motion_kind::Scale>(motions[3].kind).centre_point);
    EXPECT_EQ(motions[3].advice, "Add a length, distance or diameter dimension to fix the size.");
    ASSERT_EQ(motions[3].arrows.size(), 2u);
    expect_near(motions[3].arrows[0].direction, {-1, 0}, 1e-9);
    expect_near(motions[3].arrows[1].direction, {1, 0}, 1e-9);
}

TEST_F(MotionAnalysisTest, CircleHeldAtFixedPointOnlyChangesSize) {
    const auto c = add(circle({0, 0}, 4));
    rel(Coincident{center(c), origin()});
    const std::vector<SketchMotion> motions = analyse_motion(s);
    // The circle has three parameters and Coincident takes two of them, leaving the radius.
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_TRUE(is<motion_kind::Resize>(motions[0]));
    EXPECT_EQ(motions[0].label, "Changes size");
    EXPECT_EQ(motions[0].advice, "Add a radius, diameter or size dimension.");
    // A change of radius moves no point, so there is nothing to attach an arrow to.
    EXPECT_TRUE(motions[0].arrows.empty());
}

TEST_F(MotionAnalysisTest, FreeCircleAndTextSlideAndChangeSize) {
    add(circle({5, 5}, 2));
    EXPECT_EQ(labels(analyse_motion(s)),
              (std::vector<std::string>{"Slides along X", "Slides along Y", "Changes size"}));
    // A new sketch is needed here, or the circle's three motions would be listed along with those
    // of the text.
    s = new_sketch();
    add(text({1, 2}, 3.5));
    EXPECT_EQ(labels(analyse_motion(s)),
              (std::vector<std::string>{"Slides along X", "Slides along Y", "Changes size"}));
}

TEST_F(MotionAnalysisTest, LinePinnedAtOriginTurnsAndGrowsAboutTheOrigin) {
    const auto l = add(line({0, 0}, {3, 4}));
    rel(Coincident{start(l), origin()});
    const std::vector<SketchMotion> motions = analyse_motion(s);
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_EQ(labels(motions), (std::vector<std::string>{"Rotates about the origin", "Scales about the origin"}));
    const auto& turn = std::get<motion_kind::Rotate>(motions[0].kind);
    // The line's start and the origin share this position. The fixed origin is the one reported,
    // which also gives the label its wording.
    EXPECT_EQ(turn.centre_point, origin());
    expect_near(turn.centre, {0, 0}, 1e-9);
    EXPECT_EQ(std::get<motion_kind::Scale>(motions[1].kind).centre_point, origin());
    // Only the free end moves; counter-clockwise for the turn, outwards for the growth.
    ASSERT_EQ(motions[0].arrows.size(), 1u);
    EXPECT_EQ(motions[0].arrows[0].point, end(l));
    // The free end lies at (3, 4), at distance 5 from the centre. Outwards is (0.6, 0.8), and the
    // counter-clockwise direction at right angles to it is (-0.8, 0.6).
    expect_near(motions[0].arrows[0].direction, {-0.8, 0.6}, 1e-9);
    ASSERT_EQ(motions[1].arrows.size(), 1u);
    expect_near(motions[1].arrows[0].direction, {0.6, 0.8}, 1e-9);
}

TEST_F(MotionAnalysisTest, DrivenDimensionHoldsNothing) {
    const auto l = add(line({1, 1}, {4, 2}));
    const std::vector<SketchMotion> without = analyse_motion(s);
    // The value is the line's present length, from (1, 1) to (4, 2). It has to match, because a
    // violated dimension would make the analysis return nothing instead of three motions.
    const ConstraintId d = rel(Distance{start(l), end(l), std::sqrt(10.0)});
    EXPECT_EQ(analyse_motion(s).size(), 3u);  // the driving dimension takes the growth
    s.driven.insert(d);
    // Comparing complete motions shows that a driven dimension changes nothing, neither the count
    // nor the centres and arrows.
    EXPECT_EQ(analyse_motion(s), without);
}

TEST_F(MotionAnalysisTest, NothingIsDescribedForUnsolvedOrDefinedSketches) {
    EXPECT_TRUE(analyse_motion(s).empty()) << "only the fixed origin";
    const auto l = add(line({0, 0}, {3, 0}));
    rel(Coincident{start(l), origin()});
    rel(Horizontal{start(l), end(l)});
    // Four parameters less two for Coincident, one for Horizontal and one for Distance leave no
    // freedom.
    const ConstraintId d = rel(Distance{start(l), end(l), 3.0});
    EXPECT_TRUE(analyse_motion(s).empty()) << "fully defined";
    // The value is changed directly, without a solve, so the geometry stays at length 3 and the
    // relation is off by exactly the amount added.
    std::get<Distance>(s.constraints.at(d)).value = 3.0 + 2e-5;
    EXPECT_TRUE(analyse_motion(s).empty()) << "violated by more than the tolerance";
    std::get<Distance>(s.constraints.at(d)).value = 3.0 + 1e-7;
    EXPECT_TRUE(analyse_motion(s).empty()) << "within the tolerance and still fully defined";
    s.driven.insert(d);
    // Once driven, the dimension no longer holds the length, so the one freedom it had removed
    // comes back.
    EXPECT_EQ(labels(analyse_motion(s)), (std::vector<std::string>{"Scales about the origin"}));
}

TEST_F(MotionAnalysisTest, UncoupledEntitiesFormClustersInIdOrder) {
    const auto a = add(point({1, 1}));
    const auto b = add(line({5, 5}, {7, 5}));
    const auto c = add(point({9, 9}));
    // Takes one of the line's four freedoms, its turn, so b contributes three motions.
    rel(Horizontal{start(b), end(b)});
    const std::vector<SketchMotion> motions = analyse_motion(s);
    // a: two slides; b: two slides and a growth; c: two slides.
    ASSERT_EQ(motions.size(), 7u);
    // Motions carry no entity of their own, so the first arrow's point tells which cluster one
    // belongs to. at(0) throws if a motion has no arrow, where [0] would be undefined behaviour.
    auto entity_of = [&](std::size_t i) { return motions[i].arrows.at(0).point.entity; };
    EXPECT_EQ(entity_of(0), a);
    EXPECT_EQ(entity_of(1), a);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(entity_of(i), b) << i;
    // Index 4 is the last of b's three motions: its growth about the midpoint of (5, 5) and (7,
    // 5).
    EXPECT_EQ(labels(motions)[4], "Scales about (6.00, 5.00)");
    EXPECT_EQ(entity_of(5), c);
    EXPECT_EQ(entity_of(6), c);
    for (std::size_t i = 0; i < motions.size(); ++i) EXPECT_EQ(motions[i].index, i);
}

TEST_F(MotionAnalysisTest, JoinedLinesMoveAsOneWithOneArrowOnTheSharedPoint) {
    const auto a = add(line({0, 2}, {2, 2}));
    const auto b = add(line({2, 2}, {2, 5}));
    // Both relations on the corner and the four that follow leave 8 - 6 = 2 freedoms: the pair can
    // slide but not turn or change size.
    rel(Coincident{end(a), start(b)});
    rel(Horizontal{start(a), end(a)});
    rel(Vertical{start(b), end(b)});
    rel(Distance{start(a), end(a), 2.0});
    rel(Distance{start(b), end(b), 3.0});
    const std::vector<SketchMotion> motions = analyse_motion(s);
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_TRUE(is<motion_kind::SlideX>(motions[0]));
    EXPECT_TRUE(is<motion_kind::SlideY>(motions[1]));
    for (const SketchMotion& m : motions) {
        ASSERT_EQ(m.arrows.size(), 3u);
        EXPECT_EQ(m.arrows[0].point, start(a));
        // end(a) and start(b) lie at the same place and move alike, so they share one arrow,
        // carried by the point that comes first.
        EXPECT_EQ(m.arrows[1].point, end(a));
        EXPECT_EQ(m.arrows[2].point, end(b));
    }
}

TEST_F(MotionAnalysisTest, LeftoverFreedomIsReportedAfterRecognisedMotions) {
    // A triangle of three joined lines has 6 degrees of freedom: 2 slides, a turn, a growth and
    // two changes of shape that no rigid motion explains.
    const auto a = add(line({0, 0}, {4, 0}));
    const auto b = add(line({4, 0}, {1, 3}));
    const auto c = add(line({1, 3}, {0, 0}));
    // Each of the three joints removes two of the twelve parameters, which leaves the six freedoms
    // counted above.
    rel(Coincident{end(a), start(b)});
    rel(Coincident{end(b), start(c)});
    rel(Coincident{end(c), start(a)});
    const std::vector<SketchMotion> motions = analyse_motion(s);
    ASSERT_EQ(motions.size(), 6u);
    EXPECT_TRUE(is<motion_kind::SlideX>(motions[0]));
    EXPECT_TRUE(is<motion_kind::SlideY>(motions[1]));
    EXPECT_TRUE(is<motion_kind::Rotate>(motions[2]));
    EXPECT_TRUE(is<motion_kind::Scale>(motions[3]));
    // The kinds of the last two motions are not checked, but they too must be numbered in sequence
    // and have arrows to show.
    for (std::size_t i = 0; i < motions.size(); ++i) {
        EXPECT_EQ(motions[i].index, i);
        EXPECT_FALSE(motions[i].arrows.empty()) << i;
        // Shared corners give one arrow each when they move alike.
        EXPECT_LE(motions[i].arrows.size(), 3u) << i;
    }
}

// ---- classification ----------------------------------------------------------------------

struct ClassifyTest : ::testing::Test {
    // Must be declared ahead of origin. Members are initialised in declaration order, so this
    // object exists before the first new_id() call below.
    cad::test::SeededIds ids{11};
    SketchEntityId origin = SketchEntityId::new_id();
    // The fixed geometry offered to the classifier: the origin alone, at (0, 0). Tests compare
    // reported centres with its point reference.
    std::vector<MotionPoint> fixed{{PointRef{origin, PointRoleKind::Position}, {0, 0}}};
    std::vector<MotionMember> members;
    std::vector<MotionPoint> points;
    Vec2 centroid{};

    // Appends an entity the way classify_motion expects it: its parameter values, the column where
    // they begin, and its point handles with their positions. It can be called repeatedly to build
    // a cluster.
    void member(Entity e) {
        MotionMember m{e, SketchEntityId::new_id(), {}, 0};
        entity_parameters(e.geo, m.values);
        std::size_t first = 0;
        // The first column is the number of parameters in the members before this one. A second
        // line after a first begins at column 4.
        for (const MotionMember& prev : members) first += prev.values.size();
        m.first_column = first;
        // Takes only handles of the Point kind, whose column gives x and the next one y. Their
        // order sets the order of points, which tests index directly.
        for (const MotionHandle& h : motion_handles(e.geo))
            if (const auto* p = std::get_if<motion_handle::Point>(&h))
                points.push_back({PointRef{m.id, p->role}, {m.values[p->column], m.values[p->column + 1]}});
        members.push_back(std::move(m));
        // Recomputed over the points of the whole cluster after each addition. At least one point
        // is needed by then, since the sum is divided by their number.
        centroid = {0, 0};
        for (const MotionPoint& p : points) centroid = centroid + p.position;
        centroid = centroid * (1.0 / static_cast<double>(points.size()));
    }
    // The vector needs one entry for each parameter of the members. It is taken by value because
    // the Eigen map refers to its storage, which stays alive until the call returns.
    SketchMotion classify(std::vector<double> m) {
        return classify_motion(members, points, centroid, 1.0, fixed, origin,
                               Eigen::Map<Eigen::VectorXd>(m.data(), static_cast<Eigen::Index>(m.size())));
    }
};

TEST_F(ClassifyTest, SlidesByDirection) {
    member(point({1, 1}));
    // The two angles, 0.05 and 0.1 degrees, lie on either side of the limit within which a slide
    // counts as along an axis.
    const double near_x = 0.05 * std::numbers::pi / 180, off_x = 0.1 * std::numbers::pi / 180;
    struct Case {
        Vec2 d;
        std::string label;
        Vec2 arrow;
    } cases[] = {
        {{-1, 0}, "Slides along X", {1, 0}},
        {{0, -2}, "Slides along Y", {0, 1}},
        {{-0.6, 0.8}, "Slides along (0.60, -0.80)", {0.6, -0.8}},
        {{std::cos(near_x), std::sin(near_x)}, "Slides along X", {std::cos(near_x), std::sin(near_x)}},
        {{std::cos(off_x), std::sin(off_x)}, "Slides along (1.00, 0.00)", {std::cos(off_x), std::sin(off_x)}},
    };
    // Directions are normalised and a backward one is reversed: (0, -2) gives (0, 1), and (-0.6,
    // 0.8) gives (0.6, -0.8). The 0.05 degree slide is labelled X, yet its arrow keeps the real
    // direction. The 0.1 degree slide is labelled as slanted even though two decimals print it as
    // (1.00, 0.00).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SketchMotion m = classify({c.d[0], c.d[1]});
        EXPECT_EQ(m.label, c.label);
        ASSERT_EQ(m.arrows.size(), 1u);
        expect_near(m.arrows[0].direction, c.arrow, 1e-12);
    }
    const SketchMotion slanted = classify({-0.6, 0.8});
    expect_near(std::get<motion_kind::Slide>(slanted.kind).direction, {0.6, -0.8}, 1e-12);
    EXPECT_EQ(slanted.advice,
              "Add Horizontal and Vertical distances from the origin, or make a point Coincident with fixed geometry.");
}

TEST_F(ClassifyTest, TurnCentreIsNamedByTheOriginOrByItsCoordinates) {
    // A line from (5, 4) to (3, 6) turning clockwise about (3, 4), where no point lies.
    member(line({5, 4}, {3, 6}));
    SketchMotion m = classify({0, -2, 2, 0});
    // From (3, 4) the ends lie at (2, 0) and (0, 2). A clockwise quarter turn maps (x, y) to (y,
    // -x), giving (0, -2) and (2, 0), the vector passed in.
    EXPECT_EQ(m.label, "Rotates about (3.00, 4.00)");
    EXPECT_FALSE(std::get<motion_kind::Rotate>(m.kind).centre_point);
    // Counter-clockwise arrows whichever way the vector turns.
    ASSERT_EQ(m.arrows.size(), 2u);
    expect_near(m.arrows[0].direction, {0, 1}, 1e-12);
    expect_near(m.arrows[1].direction, {-1, 0}, 1e-12);

    // About (0, 0), where the origin point lies.
    m = classify({-4, 5, -6, 3});
    // Counter-clockwise about (0, 0), (5, 4) moves by (-4, 5) and (3, 6) by (-6, 3).
    EXPECT_EQ(m.label, "Rotates about the origin");
    EXPECT_EQ(std::get<motion_kind::Rotate>(m.kind).centre_point, fixed[0].point);

    // Shrinking towards (1, 2), which is no point of the sketch: arrows still point outwards.
    m = classify({-(5 - 1), -(4 - 2), -(3 - 1), -(6 - 2)});
    EXPECT_EQ(m.label, "Scales about (1.00, 2.00)");
    // The first end lies at (4, 2) from the centre, at distance sqrt(20). The vector points
    // inwards and the arrow is reversed.
    expect_near(m.arrows[0].direction, {4 / std::sqrt(20.0), 2 / std::sqrt(20.0)}, 1e-12);
}

TEST_F(ClassifyTest, CentrePointPrefersFixedGeometryThenTheClustersPoints) {
    member(line({0, 0}, {2, 0}));
    // A turn about the line's start, which lies on the fixed origin point.
    SketchMotion m = classify({0, 0, 0, 2});
    // The fixed origin and the line's own start both lie at (0, 0), and the fixed point takes
    // precedence.
    EXPECT_EQ(std::get<motion_kind::Rotate>(m.kind).centre_point, fixed[0].point);
    // A turn about its end: the cluster's own point, but not the origin entity.
    m = classify({0, -2, 0, 0});
    // points[1] is the line's end, the second handle added. Having a centre point does not change
    // the label to a name: it still gives coordinates, since this is not the origin entity.
    EXPECT_EQ(std::get<motion_kind::Rotate>(m.kind).centre_point, points[1].point);
    EXPECT_EQ(m.label, "Rotates about (2.00, 0.00)");
}

TEST_F(ClassifyTest, MotionsThatNoSimilarityExplainsAreFree) {
    // Turning and growing at once.
    member(line({1, 0}, {-1, 0}));
    SketchMotion m = classify({1, 1, -1, -1});
    // Each end moves outwards and sideways by the same amount: (1, 0) from the growth plus (0, 1)
    // from the turn gives (1, 1) at the first end. Neither a pure turn nor a pure growth fits
    // that.
    EXPECT_TRUE(std::holds_alternative<motion_kind::Free>(m.kind));
    EXPECT_EQ(m.label, "Free motion");
    EXPECT_EQ(m.advice, "Add a distance or angle dimension, or a relation, on the moving points.");

    // An arc whose centre alone moves along X leaves a residual.
    members.clear();
    points.clear();
    member(arc({0, 0}, {1, 0}, {0, 1}));
    m = classify({1, 0, 0, 0, 0, 0});
    EXPECT_TRUE(std::holds_alternative<motion_kind::Free>(m.kind));
    // The advice for a free motion follows its direction. Movement along X suggests a Horizontal
    // distance and movement along Y a Vertical one, while the mixed case above gets the general
    // text.
    EXPECT_EQ(m.advice, "Add a Horizontal distance or length dimension on the moving points.");
    ASSERT_EQ(m.arrows.size(), 1u);
    m = classify({0, 0, 0, 1, 0, 0});
    EXPECT_EQ(m.advice, "Add a Vertical distance or length dimension on the moving points.");
}

TEST_F(ClassifyTest, SizeChangesWithoutMovingPoints) {
    member(circle({2, 2}, 3));
    // A circle's parameters are centre x, centre y and radius, so this vector changes the radius
    // alone.
    SketchMotion m = classify({0, 0, 1});
    EXPECT_TRUE(std::holds_alternative<motion_kind::Resize>(m.kind));
    EXPECT_TRUE(m.arrows.empty());
    // Points moving by less than 1e-4 of the vector's norm do not count.
    m = classify({5e-5, 0, 1});
    EXPECT_EQ(m.label, "Changes size");
    EXPECT_TRUE(m.arrows.empty());
    // The zero vector is no motion at all.
    m = classify({0, 0, 0});
    EXPECT_EQ(m.label, "Free motion");
    // With no movement either way, the X and Y parts tie and the advice is the horizontal one.
    EXPECT_EQ(m.advice, "Add a Horizontal distance or length dimension on the moving points.");
    EXPECT_TRUE(m.arrows.empty());

    members.clear();
    points.clear();
    member(conic({0, 0}, {1, 1}, {2, 0}, 0.5));
    // A conic has three points followed by one shape value. Changing that last value moves no
    // point, so it is reported as a size change.
    EXPECT_EQ(classify({0, 0, 0, 0, 0, 0, 1}).label, "Changes size");
}

TEST_F(ClassifyTest, EllipseMajorAxisEndCarriesTheCentresDisplacement) {
    // The second pair of an ellipse's parameters is the major axis as a vector from the centre,
    // not a position. The major end therefore lies at (7, 5) and moves by the centre's
    // displacement plus the axis's.
    member(ellipse({5, 5}, {2, 0}, 1));
    const PointRef centre_ref{members[0].id, PointRoleKind::Center};
    const PointRef major_end{members[0].id, PointRoleKind::MajorAxisEnd};
    // A slide moves the centre; the unchanged axis still gives the major end the same arrow.
    SketchMotion m = classify({1, 0, 0, 0, 0});
    EXPECT_EQ(m.label, "Slides along X");
    ASSERT_EQ(m.arrows.size(), 2u);
    EXPECT_EQ(m.arrows[0], (MotionArrow{centre_ref, {1, 0}}));
    // The axis entries are zero, so (1, 0) + (0, 0) gives the end the same arrow as the centre.
    EXPECT_EQ(m.arrows[1], (MotionArrow{major_end, {1, 0}}));
    // A turn of the axis about the centre moves only the major end.
    m = classify({0, 0, 0, 2, 0});
    EXPECT_EQ(m.label, "Rotates about (5.00, 5.00)");
    EXPECT_EQ(std::get<motion_kind::Rotate>(m.kind).centre_point, centre_ref);
    ASSERT_EQ(m.arrows.size(), 1u);
    // The centre is at rest and the axis changes by (0, 2), so the end moves along (0, 1) and gets
    // the single arrow.
    EXPECT_EQ(m.arrows[0], (MotionArrow{major_end, {0, 1}}));
}

TEST_F(ClassifyTest, PointsMovingAlikeAtOnePlaceShareOneArrow) {
    member(line({0, 0}, {1, 0}));
    member(line({1, 0}, {1, 1}));
    SketchMotion m = classify({0, 1, 0, 1, 0, 1, 0, 1});
    EXPECT_EQ(m.label, "Slides along Y");
    // The first line's end and the second line's start both lie at (1, 0), in columns 2 and 4, and
    // move by (0, 1). Four points therefore give three arrows, and the earlier point keeps the
    // shared one.
    ASSERT_EQ(m.arrows.size(), 3u);
    EXPECT_EQ(m.arrows[1].point, (PointRef{members[0].id, PointRoleKind::End}));
    EXPECT_EQ(m.arrows[2].point, (PointRef{members[1].id, PointRoleKind::End}));
    // Pulled apart at the shared place: both arrows stay.
    m = classify({0, 0, 0, 1, 0, -1, 0, 0});
    // The same two points now move by (0, 1) and (0, -1), so lying at one place is not enough to
    // merge them. The other two points are at rest and get no arrow.
    EXPECT_EQ(m.arrows.size(), 2u);
}

}  // namespace
}  // namespace cad::sketch
