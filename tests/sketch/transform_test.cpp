// Move, rotate and scale of sketch entities: the geometry of every kind, relations kept in place
// and scaled only within the selection, the selection landing where the transform puts it with
// its joined neighbours following, or refused naming the relation that holds it, copies with the relations among the
// selected entities and their drivers, the refusals with their texts, and the copying form that leaves its input alone.
#include "sketch/transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "sketch_test_util.h"
#include "support/special_values.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;
using transform::Move;
using transform::Rotate;
using transform::Scale;

using cad::test::kInf;
using cad::test::kNaN;

// The kind is compared before the numbers because different kinds can flatten to lists of equal
// length: a Circle and a Text both give three. A failed ASSERT here returns from this helper only,
// so the calling test goes on to its next case.
void expect_geo_near(const EntityGeo& got, const EntityGeo& want) {
    std::vector<double> a, b;
    ASSERT_EQ(got.index(), want.index());
    // Compare every number the kind carries, in one flat list.
    auto flat = [](const EntityGeo& g, std::vector<double>& out) {
        // The visitor receives a const reference, so the type is decayed before it is matched
        // against the kinds. Each branch fills out from empty; the last one takes whatever kind is
        // left, which must have start, control, end and weight. A new kind without those members
        // stops the build here until it gets its own branch.
        std::visit(
            [&](const auto& e) {
                using G = std::decay_t<decltype(e)>;
                // Position and height stand for the whole Text; its letters are not among the
                // numbers compared.
                if constexpr (std::is_same_v<G, Text>) out = {e.position[0], e.position[1], e.height};
                else if constexpr (std::is_same_v<G, Spline>)
                    for (const Vec2& p : e.control) out.insert(out.end(), {p[0], p[1]});
                else if constexpr (std::is_same_v<G, Point>) out = {e.pos[0], e.pos[1]};
                else if constexpr (std::is_same_v<G, Line>) out = {e.start[0], e.start[1], e.end[0], e.end[1]};
                else if constexpr (std::is_same_v<G, Circle>) out = {e.center[0], e.center[1], e.radius};
                else if constexpr (std::is_same_v<G, Arc>)
                    out = {e.center[0], e.center[1], e.start[0], e.start[1], e.end[0], e.end[1]};
                else if constexpr (std::is_same_v<G, Ellipse>)
                    out = {e.center[0], e.center[1], e.major_axis[0], e.major_axis[1], e.minor_radius};
                else out = {e.start[0], e.start[1], e.control[0], e.control[1], e.end[0], e.end[1], e.weight};
            },
            g);
    };
    flat(got, a);
    flat(want, b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << "number " << i;
}

// Expected values are worked by hand. The quarter turn about (1, 0) takes (0, 0), which lies at
// offset (-1, 0), to offset (0, -1), so to (1, -1). Scale{3, 1, 0} is factor 3 about (1, 0): x = 0
// goes to 1 + 3 * (0 - 1) = -2, while the arc start on the centre stays put.
TEST(TransformGeometry, EveryKindUnderEveryTransform) {
    const double q = std::numbers::pi / 2;  // a quarter turn about (1, 0)
    struct Case {
        EntityGeo in;
        SketchTransform t;
        EntityGeo want;
    };
    // An ellipse's major axis is a vector from its centre, not a point: Move leaves it at (3, 0),
    // the quarter turn makes it (0, 3) without adding the rotation centre, and Scale{2, 0, 0}
    // doubles it together with the minor radius. Text height likewise follows the scale but not
    // the rotation, and the conic's weight stays 0.5 under a move.
    const std::vector<Case> cases = {
        {Point{{1, 2}}, Move{3, -1}, Point{{4, 1}}},
        {Line{{0, 0}, {2, 0}}, Rotate{q, 1, 0}, Line{{1, -1}, {1, 1}}},
        {Circle{{2, 0}, 3}, Move{1, 1}, Circle{{3, 1}, 3}},
        {Circle{{2, 0}, 3}, Scale{2, 0, 0}, Circle{{4, 0}, 6}},
        {Arc{{0, 0}, {1, 0}, {0, 1}}, Scale{3, 1, 0}, Arc{{-2, 0}, {1, 0}, {-2, 3}}},
        {Ellipse{{2, 0}, {3, 0}, 1}, Rotate{q, 1, 0}, Ellipse{{1, 1}, {0, 3}, 1}},
        {Ellipse{{2, 0}, {3, 0}, 1}, Scale{2, 0, 0}, Ellipse{{4, 0}, {6, 0}, 2}},
        {Ellipse{{2, 0}, {3, 0}, 1}, Move{1, 1}, Ellipse{{3, 1}, {3, 0}, 1}},
        {Conic{{0, 0}, {1, 1}, {2, 0}, 0.5}, Move{0, 2}, Conic{{0, 2}, {1, 3}, {2, 2}, 0.5}},
        {Spline{{{0, 0}, {1, 0}, {2, 1}}}, Scale{0.5, 0, 0}, Spline{{{0, 0}, {0.5, 0}, {1, 0.5}}}},
        {Text{{2, 0}, 5, "AB"}, Rotate{q, 1, 0}, Text{{1, 1}, 5, "AB"}},
        {Text{{2, 0}, 5, "AB"}, Scale{2, 0, 0}, Text{{4, 0}, 10, "AB"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The checks fail inside the helper, where the line number is the same for all cases; the
        // index in the trace tells which one it was.
        SCOPED_TRACE(i);
        expect_geo_near(transform_entity_geometry(cases[i].in, cases[i].t), cases[i].want);
    }
}

// Gives the suite its name on top of the shared fixture. GoogleTest builds a new fixture object
// for each TEST_F, so the sketch s starts afresh in every test.
struct TransformTest : SketchFixture {};

// Two lines in one sketch, transformed one after the other: m has no relation and may turn freely,
// while l is held level and so is only moved, which a Horizontal relation allows.
TEST_F(TransformTest, InPlaceKeepsIdsFlagsAndRelations) {
    const SketchEntityId l = add(Entity{Line{{0, 0}, {2, 0}}, true, false});
    const SketchEntityId m = add(line({0, 1}, {2, 1}));
    const ConstraintId level = rel(Horizontal{start(l), end(l)});
    auto r = transform_sketch_entities(s, {m, m}, Rotate{std::numbers::pi / 6, 0, 0}, false);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (std::vector<SketchEntityId>{m}));  // a repeat moves it once and is listed once
    // The end (2, 1) turned by 30 degrees about the origin: x = 2 cos 30 - 1 sin 30 = √3 - 0.5 and
    // y = 2 sin 30 + 1 cos 30 = 1 + √3 / 2. Had the repeated id turned the line twice, it would
    // stand at 60 degrees.
    expect_near(geo<Line>(m).end, {std::sqrt(3.0) - 0.5, 1 + 0.5 * std::sqrt(3.0)}, 1e-12);
    ASSERT_TRUE(transform_sketch_entities(s, {l}, Move{0, 3}, false).has_value());
    EXPECT_EQ(geo<Line>(l), (Line{{0, 3}, {2, 3}}));
    EXPECT_TRUE(at(l).construction);
    // Looked up under the id it was given at the start, so a relation removed and added again
    // under a new id would fail here.
    EXPECT_EQ(s.constraints.at(level), (Constraint{Horizontal{start(l), end(l)}}));
}

// A rectangle as the Rectangle tool leaves it: four lines joined at their corners, two level
// and two upright.
struct Rectangle {
    SketchEntityId bottom, right, top, left;
};
// The lines run round the rectangle from the origin, each ending where the next starts, which is
// why every corner joins an end to a start. No side has a length and no corner is fixed, so width,
// height and position stay free; the tests that drag one side rely on that freedom.
Rectangle rectangle(SketchFixture& f, double w, double h) {
    Rectangle r{f.add(line({0, 0}, {w, 0})), f.add(line({w, 0}, {w, h})), f.add(line({w, h}, {0, h})),
                f.add(line({0, h}, {0, 0}))};
    f.rel(Coincident{end(r.bottom), start(r.right)});
    f.rel(Coincident{end(r.right), start(r.top)});
    f.rel(Coincident{end(r.top), start(r.left)});
    f.rel(Coincident{end(r.left), start(r.bottom)});
    f.rel(Horizontal{start(r.bottom), end(r.bottom)});
    f.rel(Horizontal{start(r.top), end(r.top)});
    f.rel(Vertical{start(r.right), end(r.right)});
    f.rel(Vertical{start(r.left), end(r.left)});
    return r;
}

TEST_F(TransformTest, TheSelectionLandsWhereTypedAndItsNeighboursFollow) {
    // The right side of a 40 x 20 rectangle; by hand: moved 20 it stands at x = 60, scaled 2
    // about the origin it runs from (80, 0) to (80, 40), and the level sides reach it.
    struct Case {
        SketchTransform t;
        Line right;
        Vec2 bottom_end, top_start;
    };
    // Move{5, 7} is the case that shifts the side along its own direction as well: the level
    // bottom has to rise to y = 7 and the top to y = 27, although neither was selected.
    const std::vector<Case> cases = {
        {Move{20, 0}, Line{{60, 0}, {60, 20}}, {60, 0}, {60, 20}},
        {Move{5, 7}, Line{{45, 7}, {45, 27}}, {45, 7}, {45, 27}},
        {Scale{2, 0, 0}, Line{{80, 0}, {80, 40}}, {80, 0}, {80, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right.start[0] << ", " << c.right.start[1]);
        // The transform changes the sketch in place, so each case starts from an empty one and
        // builds its own rectangle; ids from the previous round no longer name anything in it.
        s = Sketch{};
        const Rectangle r = rectangle(*this, 40, 20);
        ASSERT_TRUE(transform_sketch_entities(s, {r.right}, c.t, false).has_value());
        // The selected side must land on the typed place to 1e-9. The neighbours are placed only
        // through their relations, so they get the wider 1e-6.
        expect_near(geo<Line>(r.right).start, c.right.start, 1e-9);
        expect_near(geo<Line>(r.right).end, c.right.end, 1e-9);
        expect_near(geo<Line>(r.bottom).end, c.bottom_end, 1e-6);
        expect_near(geo<Line>(r.top).start, c.top_start, 1e-6);
        EXPECT_NEAR(geo<Line>(r.bottom).start[1], geo<Line>(r.bottom).end[1], 1e-6) << "still level";
        EXPECT_NEAR(geo<Line>(r.left).start[0], geo<Line>(r.left).end[0], 1e-6) << "still upright";
    }
}

TEST_F(TransformTest, ARelationThatHoldsTheSelectionRefusesAndChangesNothing) {
    // A line whose end sits on a fixed point cannot move off it; a side held upright cannot turn.
    const SketchEntityId origin = add(point({0, 0}, true));
    const SketchEntityId l = add(line({-30, 10}, {0, 0}));
    rel(Coincident{end(l), pos(origin)});
    const Rectangle r = rectangle(*this, 40, 20);
    struct Case {
        SketchEntityId entity;
        SketchTransform t;
        std::string message;
    };
    // Each case would break one relation. Move{20, 0} takes the line's end from the fixed origin
    // to (20, 0), and Scale{2, 5, 5} takes it to 5 + 2 * (0 - 5) = -5 in both coordinates. Turning
    // the 20 long upright side by 30 degrees sets its ends 20 sin 30 = 10 apart in x. The
    // rectangle's corners could follow that turn, so the message has to name Vertical and not a
    // Coincident.
    const std::vector<Case> cases = {
        {l, Move{20, 0},
         "transform: Coincident (end of Line \u2194 position of Point) keeps the selection from going there"},
        {l, Scale{2, 5, 5},
         "transform: Coincident (end of Line \u2194 position of Point) keeps the selection from going there"},
        {r.right, Rotate{std::numbers::pi / 6, 0, 0},
         "transform: Vertical (Line) keeps the selection from going there"},
    };
    // Taken once for all cases: since every refusal must leave the sketch equal to this copy, the
    // next case can start from the same sketch.
    const Sketch before = s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto done = transform_sketch_entities(s, {c.entity}, c.t, false);
        ASSERT_FALSE(done.has_value());
        EXPECT_EQ(done.error().to_string(), c.message);
        EXPECT_EQ(s, before);
    }
    // Turning about the point it sits on keeps it there: taken.
    ASSERT_TRUE(transform_sketch_entities(s, {l}, Rotate{std::numbers::pi / 2, 0, 0}, false).has_value());
    // A quarter turn about the origin takes (x, y) to (-y, x), so (-30, 10) goes to (-10, -30),
    // while the end at (0, 0) is its own image and the fixed point still holds it.
    expect_near(geo<Line>(l).start, {-10, -30}, 1e-9);
}

TEST_F(TransformTest, ASketchWhoseRelationsAlreadyFailLeavesTheVerdictToTheSolve) {
    // The distance cannot hold before the move either: the move is not blamed for it.
    const SketchEntityId a = add(point({0, 0}, true));
    // Both points are fixed 5 apart, so no solve can bring them to the distance of 9 asked for
    // below. The line that is moved shares no relation with them.
    const SketchEntityId b = add(point({5, 0}, true));
    rel(Distance{pos(a), pos(b), 9});
    const SketchEntityId l = add(line({0, 3}, {4, 3}));
    ASSERT_TRUE(transform_sketch_entities(s, {l}, Move{1, 1}, false).has_value());
    EXPECT_EQ(geo<Line>(l), (Line{{1, 4}, {5, 4}}));
}

// Scale{2, 7, -3} is factor 2 about (7, -3). The point p at (0, 0) goes to (7 - 14, -3 + 6) = (-7,
// 3). A length is multiplied only if everything its relation names is selected: the radius goes
// from 10 to 20, the distance to the unselected q stays 3, and an angle is no length, so 0.5 stays
// although both its lines are selected.
TEST_F(TransformTest, ScaleMultipliesLengthsWithinTheSelectionOnly) {
    const SketchEntityId c = add(circle({1, 1}, 10));
    const SketchEntityId p = add(point({0, 0}));
    const SketchEntityId q = add(point({3, 0}));
    const SketchEntityId m = add(line({0, 5}, {1, 5}));
    // Drawn at 0.5 radians to the level line m, so the Angle relation added below already holds
    // before the scale.
    const SketchEntityId n = add(line({0, 6}, {std::cos(0.5), 6 + std::sin(0.5)}));
    const ConstraintId radius = rel(Radius{c, 10});
    const ConstraintId across = rel(Distance{pos(p), pos(q), 3});  // q is not selected
    const ConstraintId turn = rel(Angle{m, n, 0.5});
    auto r = transform_sketch_entities(s, {c, p, m, n}, Scale{2, 7, -3}, false);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(geo<Circle>(c).radius, 20);
    EXPECT_EQ(s.constraints.at(radius), (Constraint{Radius{c, 20}}));
    EXPECT_EQ(s.constraints.at(across), (Constraint{Distance{pos(p), pos(q), 3}}));
    EXPECT_EQ(s.constraints.at(turn), (Constraint{Angle{m, n, 0.5}}));
    // The unselected point keeps its distance to the one that moved: it follows.
    expect_near(geo<Point>(p).pos, {-7, 3}, 1e-12);
    EXPECT_NEAR(norm(geo<Point>(q).pos - geo<Point>(p).pos), 3, 1e-6);

    // Factor 1 must change nothing at all, so entities and constraints are compared exactly and
    // not within a tolerance.
    const Sketch before = s;
    ASSERT_TRUE(transform_sketch_entities(s, {c}, Scale{1, 0, 0}, false).has_value());
    EXPECT_EQ(s.entities, before.entities);
    EXPECT_EQ(s.constraints, before.constraints);
}

// Scaling by 3 about the origin while copying lets one test tell copies from sources by their
// numbers: the copied dimension reads 3 where its source keeps 1, and the copy of b starts at (3,
// 0), where the copy of a ends.
TEST_F(TransformTest, CopyTakesTheRelationsAmongTheSelection) {
    const SketchEntityId a = add(line({0, 0}, {1, 0}));
    const SketchEntityId b = add(line({1, 0}, {1, 1}));
    const SketchEntityId other = add(line({5, 5}, {6, 5}));
    const ConstraintId joint = rel(Coincident{end(a), start(b)});
    rel(Parallel{a, other});  // names an unselected line: stays behind
    const ConstraintId length = rel(Distance{start(a), end(a), 1});
    // The source dimension gets a driver entry, a driven mark and a label offset, so that the
    // checks at the end can tell which of the three a copy takes along.
    s.dimension_drivers[a] = length;
    s.driven.insert(length);
    s.label_offsets[length] = {1, 1};

    auto r = transform_sketch_entities(s, {a, b}, Scale{3, 0, 0}, true);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2u);
    // The result lists the new ids in the order of the selection, so the first is the copy of a
    // and the second the copy of b.
    const SketchEntityId ca = (*r)[0], cb = (*r)[1];
    EXPECT_EQ(geo<Line>(ca), (Line{{0, 0}, {3, 0}}));
    EXPECT_EQ(geo<Line>(cb), (Line{{3, 0}, {3, 3}}));
    EXPECT_EQ(geo<Line>(a), (Line{{0, 0}, {1, 0}}));  // the sources stay

    std::vector<Constraint> copied;
    std::optional<ConstraintId> copied_length;
    // The call returns entity ids only, so the copied relations are found by looking for those
    // ids. The comparison after the loop depends on order: the coincidence has to come before the
    // distance, as it did among the sources.
    for (const auto& [id, c] : s.constraints) {
        const auto ids = constraint_entity_ids(c);
        if (std::ranges::find(ids, ca) != ids.end() || std::ranges::find(ids, cb) != ids.end()) {
            copied.push_back(c);
            if (std::holds_alternative<Distance>(c)) copied_length = id;
        }
    }
    EXPECT_EQ(copied, (std::vector<Constraint>{Coincident{end(ca), start(cb)}, Distance{start(ca), end(ca), 3}}));
    ASSERT_TRUE(copied_length.has_value());
    // The copied dimension drives its copy and carries no label offset.
    EXPECT_EQ(s.dimension_drivers.at(ca), *copied_length);
    // The source is marked as driven but its copy must not be, even though the copy does get a
    // driver entry.
    EXPECT_FALSE(s.driven.contains(*copied_length));
    EXPECT_FALSE(s.label_offsets.contains(*copied_length));
    // Three relations on the sources plus two copies; a copied Parallel would make it six.
    EXPECT_EQ(s.constraints.size(), 5u);
    (void)joint;
}

TEST_F(TransformTest, RefusalsChangeNothing) {
    const SketchEntityId l = add(line({0, 0}, {1, 0}));
    const SketchEntityId fixed = add(line({0, 1}, {1, 1}, true));
    // An id that is created but not added to the sketch, so looking it up has to fail.
    const SketchEntityId gone = SketchEntityId::new_id();
    struct Case {
        std::vector<SketchEntityId> ids;
        SketchTransform t;
        std::string message;
    };
    // The last two cases hold the same three ids in different order: the first unusable id in the
    // list decides the message, missing when gone comes first and fixed when fixed does. The valid
    // l stands ahead of both, so a transform applied entity by entity before the whole selection
    // is checked would show up as a changed sketch.
    const std::vector<Case> cases = {
        {{l}, Move{kNaN, 0}, "transform: move delta must be finite"},
        {{l}, Move{0, kInf}, "transform: move delta must be finite"},
        {{l}, Rotate{kInf, 0, 0}, "transform: rotation center and angle must be finite"},
        {{l}, Rotate{0, 0, kNaN}, "transform: rotation center and angle must be finite"},
        {{l}, Scale{2, kNaN, 0}, "transform: scale center must be finite"},
        {{l}, Scale{0, 0, 0}, "transform: scale factor must be positive"},
        {{l}, Scale{-1, 0, 0}, "transform: scale factor must be positive"},
        {{l}, Scale{kInf, 0, 0}, "transform: scale factor must be positive"},
        {{l}, Scale{kNaN, 0, 0}, "transform: scale factor must be positive"},
        {{}, Move{1, 0}, "transform: nothing selected"},
        {{l, gone, fixed}, Move{1, 0}, "transform: missing entity " + gone.debug()},
        {{l, fixed, gone}, Move{1, 0}, "transform: fixed/reference entities cannot be transformed"},
    };
    const Sketch before = s;
    for (const Case& k : cases) {
        // Moving and copying must refuse with the same text, and neither may leave anything
        // behind, such as a copy of l made before the bad id was reached.
        for (bool copy : {false, true}) {
            SCOPED_TRACE(k.message + (copy ? " (copy)" : ""));
            auto r = transform_sketch_entities(s, k.ids, k.t, copy);
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().to_string(), k.message);
            EXPECT_EQ(s, before);
        }
    }
}

// This form returns the changed sketch as the first part of its result, so the moved line is read
// from there while s must still equal the copy taken before.
TEST_F(TransformTest, CopyingFormLeavesItsInputAlone) {
    const SketchEntityId l = add(line({0, 0}, {1, 0}));
    const Sketch before = s;
    auto moved = transform_entities(s, {l}, Move{2, 3}, false);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(s, before);
    EXPECT_EQ(std::get<Line>(moved->first.entities.at(l).geo), (Line{{2, 3}, {3, 3}}));
    auto copied = transform_entities(s, {l}, Move{2, 3}, true);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(s, before);
    // The source and its copy; the first call's move does not show here because its result was not
    // written back to s.
    EXPECT_EQ(copied->first.entities.size(), 2u);
    EXPECT_FALSE(transform_entities(s, {}, Move{2, 3}, true).has_value());
}

}  // namespace
}  // namespace cad::sketch
