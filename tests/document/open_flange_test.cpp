/*
 * Checks the two steps that turn a sketch into the cross-section of an open-profile base flange.
 * The first step, open_flange_profile, sorts a sketch into closed, open or refused and returns an
 * open one as an ordered chain of straights and arcs. The second, build_open_profile_flange,
 * thickens such a chain to one side, puts bends at its corners and returns straights, bends and a
 * closed outline. Most builder tests construct the chain by hand, so they do not depend on the
 * sketch step. The helpers build sketches and chains and measure an outline's area independently
 * of the builder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "document/open_flange.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;
using flange_segment::Straight;
// Expected from both steps: for a sketch that is neither closed nor one open chain, and for an
// empty chain given straight to the builder.
constexpr const char* kNeither = "A Base Flange needs a closed profile, or one open chain of lines and arcs";

void add_line(sketch::Sketch& s, Vec2 a, Vec2 b, bool construction = false) {
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Line{a, b}, .construction = construction});
}
void add_arc(sketch::Sketch& s, Vec2 c, Vec2 a, Vec2 b) {
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Arc{c, a, b}});
}
sketch::Sketch polyline(const std::vector<Vec2>& points) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, points);
    return s;
}
// Joins consecutive points, so n points give n - 1 straights. Writing the test as i + 1 < size
// keeps an empty list from wrapping the unsigned size around.
std::vector<FlangeSegment> straights(const std::vector<Vec2>& points) {
    std::vector<FlangeSegment> chain;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) chain.emplace_back(Straight{points[i], points[i + 1]});
    return chain;
}
// Straights and arcs both carry start and end, so one generic visitor serves either alternative.
Vec2 start_of(const FlangeSegment& s) {
    return std::visit([](const auto& p) { return p.start; }, s);
}
Vec2 end_of(const FlangeSegment& s) {
    return std::visit([](const auto& p) { return p.end; }, s);
}

// Twice the signed area of the outline, arcs as their exact circular segments.
double outline_area(const std::vector<CurveSeg>& outline) {
    // Shoelace over the contour walked in order: each arc is in its counter-clockwise form, so
    // the walk runs it backwards when its start is not where the walk stands.
    double twice = 0;
    // Every outline here starts with a line of the sketch face.
    Vec2 at = outline.front().as<CurveSeg::Line>()->start;
    for (const CurveSeg& seg : outline) {
        if (const auto* line = seg.as<CurveSeg::Line>()) {
            twice += cross(line->start, line->end);
            at = line->end;
        } else {
            const auto& arc = *seg.as<CurveSeg::Arc>();
            // The outline stores an arc counter-clockwise whichever way the contour passes it, so
            // the direction is recovered by comparing its start with the current position. The
            // tolerance absorbs rounding in computed tangent points.
            const bool forward = norm(arc.start - at) < 1e-9;
            const Vec2 a = arc.start - arc.center, b = arc.end - arc.center;
            double sweep = std::atan2(cross(a, b), dot(a, b));
            // atan2 answers in the range -pi to pi, while a counter-clockwise sweep must be
            // positive. A three-quarter arc comes out as -pi/2 and becomes 3pi/2 here.
            if (sweep <= 0) sweep += 2 * kPi;
            const double r = norm(a);
            // Chord term plus the circular segment between chord and arc.
            const double segment = r * r * (sweep - std::sin(sweep));
            if (forward) {
                twice += cross(arc.start, arc.end) + segment;
                at = arc.end;
            } else {
                // Running the arc backwards flips the sign of the chord term and of the segment
                // alike, so the bulge is taken away instead of added.
                twice += cross(arc.end, arc.start) - segment;
                at = arc.start;
            }
        }
    }
    // The terms summed above are doubled areas, so halving gives the signed area itself: positive
    // for a counter-clockwise walk, negative for a clockwise one.
    return twice / 2;
}

// The result has two layers. The outer one holds an error when the sketch is refused, and the
// inner one is empty when the profile is closed. A closed profile is therefore a success without a
// chain, not an error.
TEST(OpenFlangeProfile, ClosedProfilesAreLeftToThePlate) {
    sketch::Sketch rectangle = sketch::new_sketch();
    sketch::add_corner_rectangle(rectangle, {0, 0}, {10, 5});
    auto answer = open_flange_profile(rectangle);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());

    sketch::Sketch circle = sketch::new_sketch();
    sketch::add_entity(circle, sketch::Entity{.geo = sketch::Circle{{0, 0}, 3}});
    answer = open_flange_profile(circle);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}

// The chain's direction does not depend on how the sketch was drawn: it starts at the end with the
// smaller x, and at the smaller y when the x values match. The zigzag starts at (0, 5) although
// its other end is lower, because x decides first.
TEST(OpenFlangeProfile, ChainsComeBackOrderedLeftToRightOrUpwards) {
    struct Case {
        const char* name;
        std::vector<Vec2> drawn;
        Vec2 first;
        Vec2 last;
    };
    const Case cases[] = {
        {"right to left", {{10, 0}, {0, 0}}, {0, 0}, {10, 0}},
        {"vertical downwards", {{0, 10}, {0, 0}}, {0, 0}, {0, 10}},
        {"vertical upwards", {{0, 0}, {0, 10}}, {0, 0}, {0, 10}},
        {"L drawn backwards", {{10, 20}, {10, 0}, {0, 0}}, {0, 0}, {10, 20}},
        {"zigzag", {{30, 0}, {20, 5}, {10, 0}, {0, 5}}, {0, 5}, {30, 0}},
    };
    for (const Case& c : cases) {
        auto answer = open_flange_profile(polyline(c.drawn));
        ASSERT_TRUE(answer.has_value() && answer->has_value()) << c.name;
        const auto& chain = **answer;
        ASSERT_EQ(chain.size(), c.drawn.size() - 1) << c.name;
        EXPECT_EQ(start_of(chain.front()), c.first) << c.name;
        EXPECT_EQ(end_of(chain.back()), c.last) << c.name;
        // Neighbours must share their joint exactly, so a segment drawn the other way round has to
        // come back with its ends swapped.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            EXPECT_EQ(end_of(chain[i]), start_of(chain[i + 1])) << c.name;
    }
}

TEST(OpenFlangeProfile, PointsAndConstructionGeometryAreIgnored) {
    sketch::Sketch s = sketch::new_sketch();
    add_line(s, {0, 0}, {10, 0});
    // The first construction line crosses the real one and the second lies right on top of it.
    // Counting either would spoil the single chain, so one segment coming back shows they were
    // skipped.
    add_line(s, {5, -5}, {5, 5}, true);
    add_line(s, {0, 0}, {10, 0}, true);
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{{0, 0}}});
    auto answer = open_flange_profile(s);
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    ASSERT_EQ((*answer)->size(), 1u);
    EXPECT_EQ(std::get<Straight>((*answer)->front()), (Straight{{0, 0}, {10, 0}}));
}

TEST(OpenFlangeProfile, AnArcWalkedAgainstItsDirectionCarriesANegativeSweep) {
    // A line, then a counter-clockwise arc the chain runs through backwards.
    sketch::Sketch s = sketch::new_sketch();
    add_line(s, {-10, 10}, {0, 10});
    // Counter-clockwise from (10, 0) to (0, 10) about (0, 0); the chain enters it at (0, 10).
    add_arc(s, {0, 0}, {10, 0}, {0, 10});
    auto answer = open_flange_profile(s);
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    const auto& chain = **answer;
    ASSERT_EQ(chain.size(), 2u);
    const auto& arc = std::get<flange_segment::Arc>(chain[1]);
    // The chain starts at the leftmost point (-10, 10) and reaches the arc at its drawn end. Start
    // and end are swapped to follow the walk, and the sweep turns negative to keep the clockwise
    // direction, which the end points alone cannot tell.
    EXPECT_NEAR(arc.sweep, -kPi / 2, 1e-12);
    EXPECT_EQ(arc.start, (Vec2{0, 10}));
    EXPECT_EQ(arc.end, (Vec2{10, 0}));
}

TEST(OpenFlangeProfile, SketchesThatAreNeitherAreRefused) {
    auto refused = [](const sketch::Sketch& s) {
        auto answer = open_flange_profile(s);
        return !answer.has_value() && answer.error() == kNeither;
    };
    sketch::Sketch empty = sketch::new_sketch();
    EXPECT_TRUE(refused(empty));

    sketch::Sketch spline = sketch::new_sketch();
    sketch::add_entity(spline, sketch::Entity{.geo = sketch::Spline{{{0, 0}, {5, 5}, {10, 0}}}});
    EXPECT_TRUE(refused(spline));

    sketch::Sketch construction_spline = sketch::new_sketch();
    sketch::add_entity(construction_spline,
                       sketch::Entity{.geo = sketch::Spline{{{0, 0}, {5, 5}, {10, 0}}}, .construction = true});
    add_line(construction_spline, {0, 0}, {1, 0});
    // The same spline as above no longer matters once it is construction geometry, and the line
    // beside it is a valid open chain.
    EXPECT_FALSE(refused(construction_spline));

    sketch::Sketch tee = sketch::new_sketch();
    add_line(tee, {0, 0}, {10, 0});
    add_line(tee, {10, 0}, {20, 0});
    // Three lines now meet at (10, 0), so no single path runs through them.
    add_line(tee, {10, 0}, {10, 10});
    EXPECT_TRUE(refused(tee));

    sketch::Sketch two_chains = sketch::new_sketch();
    add_line(two_chains, {0, 0}, {10, 0});
    add_line(two_chains, {0, 5}, {10, 5});
    EXPECT_TRUE(refused(two_chains));

    sketch::Sketch tiny = sketch::new_sketch();
    add_line(tiny, {0, 0}, {10, 0});
    // This line continues the chain properly, but at a length of 1e-6 it is enough to have the
    // whole sketch refused.
    add_line(tiny, {10, 0}, {10 + 1e-6, 0});
    EXPECT_TRUE(refused(tiny));

    sketch::Sketch off_circle = sketch::new_sketch();
    // The end points lie at distances 10 and 10.1 from the centre, so no single circle passes
    // through both.
    add_arc(off_circle, {0, 0}, {10, 0}, {0, 10.1});
    EXPECT_TRUE(refused(off_circle));

    sketch::Sketch not_finite = sketch::new_sketch();
    add_line(not_finite, {0, 0}, {std::nan(""), 0});
    EXPECT_TRUE(refused(not_finite));
}

TEST(BuildOpenProfileFlange, ASingleStraightIsARectangle) {
    for (bool reverse : {false, true}) {
        auto section = build_open_profile_flange(straights({{0, 0}, {40, 0}}), 1, 2, reverse);
        ASSERT_TRUE(section.has_value()) << section.error();
        EXPECT_EQ(section->straights, (std::vector<double>{40}));
        EXPECT_TRUE(section->bends.empty());
        // Side is +1 when the thickness lies to the left of the direction of travel and -1 when it
        // lies to the right. A chain without turns takes the left unless reversed; along +x that
        // means y = 2, or y = -2 when reversed.
        EXPECT_EQ(section->side, reverse ? -1.0 : 1.0);
        const double y = reverse ? -2 : 2;
        ASSERT_EQ(section->outline.size(), 4u);
        // The outline walks the sketch face first, then a cap, the offset face backwards and a cap
        // that returns to the starting point.
        EXPECT_EQ(section->outline[0], CurveSeg(CurveSeg::Line{{0, 0}, {40, 0}}));
        EXPECT_EQ(section->outline[1], CurveSeg(CurveSeg::Line{{40, 0}, {40, y}}));
        EXPECT_EQ(section->outline[2], CurveSeg(CurveSeg::Line{{40, y}, {0, y}}));
        EXPECT_EQ(section->outline[3], CurveSeg(CurveSeg::Line{{0, y}, {0, 0}}));
    }
}

TEST(BuildOpenProfileFlange, AnLCornerBendsOnTheThicknessSide) {
    // Left turn at (30, 0), thickness 2, bend radius 1.
    const auto chain = straights({{0, 0}, {30, 0}, {30, 20}});
    struct Case {
        bool reverse;
        double R;  // the sketch face's radius at the corner
        bool profile_inside;
    };
    // Unreversed, the sheet lies inside the turn, so the sketch face is the outer one with radius
    // 1 + 2 = 3. Reversed, the sketch face is the inner one and keeps radius 1.
    for (const Case& c : {Case{false, 3, false}, Case{true, 1, true}}) {
        auto section = build_open_profile_flange(chain, 1, 2, c.reverse);
        ASSERT_TRUE(section.has_value()) << section.error();
        ASSERT_EQ(section->bends.size(), 1u);
        const SectionBend& bend = section->bends.front();
        EXPECT_DOUBLE_EQ(bend.inner_radius, 1);
        EXPECT_DOUBLE_EQ(bend.angle, kPi / 2);
        EXPECT_EQ(bend.turn, 1.0);
        EXPECT_EQ(bend.profile_inside, c.profile_inside);
        // At a right angle the tangent points sit R tan(45 degrees) = R from the corner. With R =
        // 3 the centre is (27, 3) and the legs of 30 and 20 shorten to 27 and 17.
        EXPECT_NEAR(bend.center[0], 30 - c.R, 1e-12);
        EXPECT_NEAR(bend.center[1], c.R, 1e-12);
        ASSERT_EQ(section->straights.size(), 2u);
        EXPECT_NEAR(section->straights[0], 30 - c.R, 1e-12);
        EXPECT_NEAR(section->straights[1], 20 - c.R, 1e-12);
        // Straights of thickness times their length plus a quarter annulus between R and R +- T.
        // Either way the bend's faces are the bend radius 1 and 1 + T.
        const double inner = 1, outer = 3;
        const double expected =
            2 * (section->straights[0] + section->straights[1]) + kPi / 4 * (outer * outer - inner * inner);
        // The reversed outline runs clockwise and has a negative area, so just the magnitude is
        // compared. With R = 3 it is 2 * 44 + 2pi, about 94.28.
        EXPECT_NEAR(std::abs(outline_area(section->outline)), expected, 1e-9);
    }
}

TEST(BuildOpenProfileFlange, AUPutsTheThicknessInside) {
    auto section = build_open_profile_flange(straights({{0, 20}, {0, 0}, {30, 0}, {30, 20}}), 1, 2, false);
    // Drawn down, across and up: it turns left twice.
    ASSERT_TRUE(section.has_value()) << section.error();
    EXPECT_EQ(section->side, 1.0);
    ASSERT_EQ(section->bends.size(), 2u);
    for (const SectionBend& bend : section->bends) EXPECT_FALSE(bend.profile_inside);
    EXPECT_EQ(section->straights.size(), 3u);
    // The middle straight gives up 3 mm to the bend at either end, leaving 24 of its 30.
    EXPECT_NEAR(section->straights[1], 30 - 6, 1e-12);

    auto right = build_open_profile_flange(straights({{0, 0}, {0, 20}, {30, 20}, {30, 0}}), 1, 2, false);
    ASSERT_TRUE(right.has_value()) << right.error();
    // The mirrored U turns right twice, so without reversing the thickness moves to the right,
    // which is again the inside.
    EXPECT_EQ(right->side, -1.0);
}

TEST(BuildOpenProfileFlange, CollinearAndExactlyConsumedStraights) {
    auto collinear = build_open_profile_flange(straights({{0, 0}, {10, 0}, {25, 0}}), 1, 2, false);
    ASSERT_TRUE(collinear.has_value());
    EXPECT_TRUE(collinear->bends.empty());
    // The joint at (10, 0) does not turn, so the pieces of 10 and 15 merge into one straight of
    // 25.
    EXPECT_EQ(collinear->straights, (std::vector<double>{25}));
    EXPECT_FALSE(open_chain_has_bends(straights({{0, 0}, {10, 0}, {25, 0}})));
    EXPECT_FALSE(open_chain_has_bends(straights({{0, 0}, {10, 0}})));
    EXPECT_TRUE(open_chain_has_bends(straights({{0, 0}, {10, 0}, {10, 1}})));

    // Two right-angle bends with R = 3 need 6 mm of the 6 mm middle straight: it vanishes.
    auto consumed = build_open_profile_flange(straights({{0, 10}, {0, 0}, {6, 0}, {6, 10}}), 1, 2, false);
    ASSERT_TRUE(consumed.has_value()) << consumed.error();
    EXPECT_EQ(consumed->straights.size(), 3u);
    // The used-up straight keeps its place in the list with length zero, though it adds no line to
    // the outline. The shortening must accept an exact fit and refuse just what goes beyond it.
    EXPECT_EQ(consumed->straights[1], 0.0);
    // Outline: line, arc, arc, line on the sketch face; a cap; four back; a cap.
    EXPECT_EQ(consumed->outline.size(), 10u);
}

// The arc leaves (20, 0) along +x and arrives at (30, 10) along +y, matching both neighbours.
// Nothing has to be rounded at the joints, so the straights keep their full 20 mm and the bend
// radius argument of 1 has no effect. The sheet lies inside the arc, giving an inner radius of 10
// - 2 = 8.
TEST(BuildOpenProfileFlange, TangentArcsBendWithoutAJointBend) {
    // A line into a counter-clockwise quarter arc of radius 10 and out along a line.
    const std::vector<FlangeSegment> chain{Straight{{0, 0}, {20, 0}},
                                           flange_segment::Arc{kPi / 2, {20, 10}, {20, 0}, {30, 10}},
                                           Straight{{30, 10}, {30, 30}}};
    EXPECT_TRUE(open_chain_has_bends(chain));
    auto section = build_open_profile_flange(chain, 1, 2, false);
    ASSERT_TRUE(section.has_value()) << section.error();
    ASSERT_EQ(section->bends.size(), 1u);
    EXPECT_DOUBLE_EQ(section->bends[0].inner_radius, 8);
    EXPECT_EQ(section->bends[0].center, (Vec2{20, 10}));
    EXPECT_EQ(section->straights, (std::vector<double>{20, 20}));
    const double expected = 2 * 40 + kPi / 4 * (10 * 10 - 8 * 8);
    EXPECT_NEAR(std::abs(outline_area(section->outline)), expected, 1e-9);
}

TEST(BuildOpenProfileFlange, RefusalsNameTheFirstFault) {
    const auto L = straights({{0, 0}, {30, 0}, {30, 20}});
    struct Case {
        const char* name;
        std::vector<FlangeSegment> chain;
        double radius;
        double thickness;
        bool reverse;
        const char* message;
    };
    const double nan = std::nan("");
    // The arc's centre lies on the extension of the straight, so its tangent at (10, 0) is
    // perpendicular to the straight.
    const std::vector<FlangeSegment> kinked{Straight{{0, 0}, {10, 0}},
                                            flange_segment::Arc{kPi / 2, {20, 0}, {10, 0}, {20, 10}}};
    // Thickness 2 on the inside of a radius-2 arc leaves nothing to wrap.
    const std::vector<FlangeSegment> tight{flange_segment::Arc{kPi / 2, {0, 2}, {0, 0}, {2, 2}}};
    // In the short case the right-angle bend needs 3 mm, the bend radius plus the thickness, from
    // a 2 mm leg. In the fold case the offset of 1e-7 keeps the turn a hair away from 180 degrees,
    // and it must still count as a fold. In the overlap case the last leg stops at y = 1, inside
    // the band from 0 to 2 that the first leg fills.
    const Case cases[] = {
        {"thickness", L, 1, 0, false, "Sheet thickness must be finite and greater than zero"},
        {"thickness nan", L, 1, nan, false, "Sheet thickness must be finite and greater than zero"},
        {"radius", L, -1, 2, false, "Bend radius must be finite and greater than zero"},
        {"empty", {}, 1, 2, false, kNeither},
        {"degenerate straight", straights({{0, 0}, {0, 0}}), 1, 2, false,
         "The Base Flange profile has a degenerate segment"},
        {"full-turn arc",
         {flange_segment::Arc{2 * kPi, {0, 5}, {0, 0}, {0, 0}}},
         1,
         2,
         false,
         "The Base Flange profile has a degenerate segment"},
        {"kinked arc", kinked, 1, 2, false,
         "The Base Flange profile's arc meets its neighbour at 90.0 degrees; arcs must join tangentially"},
        {"fold", straights({{0, 0}, {30, 0}, {0, 1e-7}}), 1, 2, false,
         "The Base Flange profile folds straight back on itself; use a Hem for a 180 degree fold"},
        {"short", straights({{0, 0}, {30, 0}, {30, 2}}), 1, 2, false,
         "A 2.000 mm segment of the Base Flange profile is too short for its bends: they need 3.000 mm"},
        {"tight arc", tight, 1, 2, false,
         "A 2.000 mm arc of the Base Flange profile cannot wrap the 2.000 mm sheet on its inside; enlarge the arc or "
         "reverse the thickness"},
        // A C whose last leg comes back across the thickened first one.
        {"overlap", straights({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 1}}), 1, 2, false,
         "The thickened Base Flange profile overlaps itself; spread the profile or reduce the thickness"},
    };
    for (const Case& c : cases) {
        auto section = build_open_profile_flange(c.chain, c.radius, c.thickness, c.reverse);
        // Stops before error() is read, since an expected that holds a value has no error to read.
        ASSERT_FALSE(section.has_value()) << c.name;
        EXPECT_EQ(section.error(), c.message) << c.name;
    }
    // The arc that cannot wrap the sheet is accepted with the thickness outside it.
    auto outside = build_open_profile_flange(tight, 1, 2, true);
    ASSERT_TRUE(outside.has_value()) << outside.error();
    // With the sheet outside, the arc itself is the inner face, so its own radius of 2 is kept.
    EXPECT_DOUBLE_EQ(outside->bends.front().inner_radius, 2);
    EXPECT_TRUE(outside->bends.front().profile_inside);
}

}  // namespace
}  // namespace cad
