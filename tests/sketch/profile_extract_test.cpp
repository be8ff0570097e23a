/*
 * Checks how sketch entities are chained into closed profile contours and into a single sweep
 * path, and which message comes back when they cannot be. Most cases build a list of entities,
 * turn it into a sketch through ordered, and pass that to sketch_profile or
 * sweep_path_from_sketch. The position in the list fixes the entity id, and with it the order of
 * contours and the segment a loop starts from, so reordering a list can change the expected
 * result. error_of and path_error reduce an outcome to its message, or "ok" on success, for use in
 * tables. The spline_polyline cases need no sketch.
 */
#include "sketch/profile_extract.h"

#include <gtest/gtest.h>

#include <chrono>

#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

// A sketch whose entity ids ascend in the order given, so that piece order is known.
Sketch ordered(const std::vector<Entity>& entities) {
    Sketch s;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        // The number k + 1 is stored high byte first, so comparing ids byte by byte gives list
        // order: entity 255 ends in (0, 255) and entity 256 in (1, 0). One byte would repeat ids
        // from the 257th entity on, and the long outline below has 480. Starting at 1 avoids the
        // all-zero id.
        UuidBytes b{};
        b[14] = static_cast<uint8_t>((k + 1) >> 8);
        b[15] = static_cast<uint8_t>(k + 1);
        s.entities.emplace(SketchEntityId(b), entities[k]);
    }
    return s;
}

// With lo below and left of hi the outline runs counter-clockwise from lo: bottom, right, top,
// left. Cases rely on these positions, for instance es[2] as the top edge.
std::vector<Entity> rect(Vec2 lo, Vec2 hi) {
    return {line(lo, {hi[0], lo[1]}), line({hi[0], lo[1]}, hi), line(hi, {lo[0], hi[1]}), line({lo[0], hi[1]}, lo)};
}

std::vector<Entity> join(std::vector<Entity> a, const std::vector<Entity>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Entity construction(Entity e) {
    e.construction = true;
    return e;
}

std::string error_of(const std::vector<Entity>& entities) {
    auto p = sketch_profile(ordered(entities), Plane::xy());
    return p ? std::string("ok") : p.error().to_string();
}

// Gives start and end in the direction the segment is walked. Lines and arcs only: another kind
// records a failure and yields two zero points, and the test carries on.
std::pair<Vec2, Vec2> ends(const CurveSeg& s) {
    if (auto* l = s.as<CurveSeg::Line>()) return {l->start, l->end};
    if (auto* a = s.as<CurveSeg::Arc>()) return {a->start, a->end};
    ADD_FAILURE() << "unexpected segment kind";
    return {};
}

// Compares joints with exact equality, not a tolerance, because neighbouring segments must share
// the very same point. The modulo also pairs the last end with the first start.
void expect_closed_exactly(const Contour& c) {
    for (std::size_t k = 0; k < c.segments.size(); ++k)
        EXPECT_EQ(ends(c.segments[k]).second, ends(c.segments[(k + 1) % c.segments.size()]).first) << k;
}

TEST(SketchProfile, RectangleWithLooseCornersIsClosedExactly) {
    auto es = rect({0, 0}, {4, 2});
    // Moves the start of the top edge off the corner (4, 2) by (4e-7, -3e-7), a gap of 5e-7. The
    // profile must bridge it and then give both segments one common point.
    std::get<Line>(es[2].geo).start = {4 + 4e-7, 2 - 3e-7};
    Plane plane{{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
    auto p = sketch_profile(ordered(es), plane);
    ASSERT_TRUE(p) << p.error().to_string();
    EXPECT_EQ(p->plane, plane);
    ASSERT_EQ(p->contours.size(), 1u);
    const Contour& c = p->contours[0];
    ASSERT_EQ(c.segments.size(), 4u);
    EXPECT_EQ(ends(c.segments[0]), (std::pair<Vec2, Vec2>{{0, 0}, {4, 0}}));  // piece 0 forward first
    expect_closed_exactly(c);
}

TEST(SketchProfile, ContourOrderFollowsEntityWalkThenLowestPiece) {
    // Second rectangle's pieces come first, interleaved with a circle.
    auto es = join(join(rect({10, 0}, {12, 2}), {circle({-5, 0}, 1)}), rect({0, 0}, {2, 2}));
    auto p = sketch_profile(ordered(es), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    ASSERT_EQ(p->contours.size(), 3u);
    // The circle is fifth in the list but comes out first, since it is a contour by itself and is
    // taken while walking the entities. The line loops follow by their lowest piece: the rectangle
    // at x = 10 holds the first four entities, the one at the origin the last four.
    EXPECT_EQ(p->contours[0].segments, (std::vector<CurveSeg>{CurveSeg::Circle{{-5, 0}, 1}}));
    EXPECT_EQ(ends(p->contours[1].segments[0]).first, (Vec2{10, 0}));
    EXPECT_EQ(ends(p->contours[2].segments[0]).first, (Vec2{0, 0}));
}

TEST(SketchProfile, SlotKeepsArcDirection) {
    // Two lines and two counter-clockwise arcs.
    std::vector<Entity> es = {line({0, 0}, {4, 0}), arc({4, 1}, {4, 0}, {4, 2}), line({4, 2}, {0, 2}),
                              arc({0, 1}, {0, 2}, {0, 0})};
    auto p = sketch_profile(ordered(es), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    ASSERT_EQ(p->contours.size(), 1u);
    const Contour& c = p->contours[0];
    ASSERT_EQ(c.segments.size(), 4u);
    expect_closed_exactly(c);
    for (const CurveSeg& s : c.segments) {
        if (auto* a = s.as<CurveSeg::Arc>()) {
            EXPECT_TRUE(a->center == (Vec2{4, 1}) || a->center == (Vec2{0, 1}));
        }
    }
    const auto arcs =
        std::count_if(c.segments.begin(), c.segments.end(), [](const CurveSeg& s) { return s.is<CurveSeg::Arc>(); });
    EXPECT_EQ(arcs, 2);
    // Reversing an arc is not allowed: the same outline with one arc drawn clockwise is open.
    es[3] = arc({0, 1}, {0, 0}, {0, 2});
    // Arcs are walked from start to end only. Now one arc runs from (4, 0) to (4, 2) and the other
    // from (0, 0) to (0, 2), so going round either way would take one of them backwards.
    EXPECT_EQ(error_of(es), "sketch contains an open profile chain; profiles must be closed");
}

TEST(SketchProfile, OpenChains) {
    const std::string open = "sketch contains an open profile chain; profiles must be closed";
    // A closed loop does not excuse leftovers. In the fourth case two squares share the edge from
    // (1, 0) to (1, 1): taking one square leaves three open lines, and taking the outer outline
    // leaves the shared edge, so no choice uses up all the pieces.
    const std::vector<std::vector<Entity>> cases = {
        {line({0, 0}, {1, 0})},
        {line({0, 0}, {1, 0}), line({1, 0}, {1, 1}), line({1, 1}, {0, 1})},
        join(rect({0, 0}, {1, 1}), {line({1, 1}, {3, 3})}),
        join(rect({0, 0}, {1, 1}), {line({1, 0}, {2, 0}), line({2, 0}, {2, 1}), line({2, 1}, {1, 1})}),
        {arc({0, 0}, {1, 0}, {1, 0})},  // a closed arc alone is not searched
    };
    for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(error_of(cases[k]), open) << "case " << k;
}

TEST(SketchProfile, EntityChecks) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One point above the limit of 32. The zigzag keeps neighbours apart, so the count is the only
    // thing wrong with this spline.
    std::vector<Vec2> many(33);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = {double(k), double(k % 2)};
    const auto square = rect({0, 0}, {1, 1});
    struct Case {
        Entity e;
        std::string text;
    };
    // Each entity is joined to a valid square, so the message can come only from the addition.
    // Several rows sit at a limit: a line of length 1e-6 already counts as coincident, a circle of
    // radius 1e-6 as not positive, and spline points 1e-7 apart as duplicates. Arc radii of 1 and
    // 1.00001 are too unequal, while the arc with two equal radii of 1e-7 is refused for its size.
    // The last line is the bottom edge reversed, so direction does not hide a duplicate.
    const std::vector<Case> cases = {
        {text({0, 0}, 0.0), "text height must be positive and finite"},
        {text({0, 0}, nan), "text height must be positive and finite"},
        {spline(many), "spline needs 2..=32 control points"},
        {spline({{0, 0}}), "spline needs 2..=32 control points"},
        {spline({{0, 0}, {inf, 1}}), "spline control points must be finite"},
        {spline({{0, 0}, {1, 1}, {1, 1 + 1e-7}, {2, 0}}), "spline has duplicate consecutive control points"},
        {spline({{0, 0}, {1, 1}, {2, 0}, {0, 0}}),
         "closed spline-only loops are unsupported; use an open spline with boundary segments"},
        {line({0, 0}, {nan, 0}), "line endpoints must be finite"},
        {line({0, 0}, {1e-6, 0}), "line endpoints must not coincide"},
        {circle({0, 0}, 1e-6), "circle center and radius must be finite; radius must be positive"},
        {circle({inf, 0}, 1), "circle center and radius must be finite; radius must be positive"},
        {arc({0, 0}, {1, 0}, {0, 1.00001}), "arc center/endpoints must be finite and equidistant"},
        {arc({0, 0}, {1e-7, 0}, {0, 1e-7}), "arc center/endpoints must be finite and equidistant"},
        {ellipse({nan, 0}, {0, 0}, 0), "ellipse center must be finite"},
        {ellipse({0, 0}, {2, 0}, 0), "ellipse minor radius must be positive and finite"},
        {ellipse({0, 0}, {0, 0}, 1), "ellipse major axis must be nonzero and finite"},
        {conic({0, 0}, {1, 1}, {2, 0}, nan), "conic geometry must be finite"},
        {conic({0, 0}, {1, 1}, {2, 0}, 0), "conic weight must be positive"},
        {conic({0, 0}, {1, 1}, {0, 0}, 1),
         "closed conic-only loops are unsupported; use an open conic with boundary segments"},
        {line({1, 0}, {0, 0}), "sketch has duplicate overlapping segments; profiles must be simple"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(join(square, {c.e})), c.text) << c.text;
    // Checks happen before any loop search, and construction geometry is not checked.
    EXPECT_EQ(error_of({line({0, 0}, {1, 0}), text({0, 0}, -1)}), "text height must be positive and finite");
    EXPECT_EQ(error_of(join(square, {construction(line({0, 0}, {0, 0}))})), "ok");
}

TEST(SketchProfile, NothingClosed) {
    const std::string none = "sketch has no closed profile";
    EXPECT_EQ(error_of({}), none);
    EXPECT_EQ(error_of({construction(circle({0, 0}, 2)), point({1, 1})}), none);
    EXPECT_EQ(error_of({text({0, 0}, 0.0, "")}), none);  // empty text is not checked
}

TEST(SketchProfile, MixedLoopWithSplineAndConic) {
    std::vector<Entity> es = {line({0, 0}, {4, 0}), spline({{4, 0}, {5, 1}, {4, 2}}),
                              conic({0, 2}, {2, 3}, {4, 2}, 0.7), line({0, 2}, {0, 0})};
    auto p = sketch_profile(ordered(es), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    ASSERT_EQ(p->contours.size(), 1u);
    const auto& segs = p->contours[0].segments;
    ASSERT_EQ(segs.size(), 4u);
    auto* sp = segs[1].as<CurveSeg::Spline>();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->points.front(), (Vec2{4, 0}));
    auto* co = segs[2].as<CurveSeg::Conic>();
    ASSERT_TRUE(co);  // walked reversed: from the spline's end back to (0, 2)
    // A conic, unlike an arc, may be walked backwards: start and end change places while the
    // control point stays where it is. Its start must equal the last spline point exactly.
    EXPECT_EQ(co->start, sp->points.back());
    EXPECT_EQ(co->end, (Vec2{0, 2}));
    EXPECT_EQ(co->control, (Vec2{2, 3}));
}

// A text's lettering reaches the profile: one rectangle 8 % of the height wide round each stroke of
// the stroke font, in character order.
TEST(SketchProfile, TextStrokesBecomeRectangles) {
    Entity dashes = text({1, 2}, 9);
    std::get<Text>(dashes.geo).text = "-.";
    auto p = sketch_profile(ordered({dashes}), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    ASSERT_EQ(p->contours.size(), 2u);
    const auto& dash = p->contours[0].segments;
    ASSERT_EQ(dash.size(), 4u);
    const auto near = [](const CurveSeg& seg, Vec2 a, Vec2 b) {
        const auto [s, e] = ends(seg);
        return norm(s - a) < 1e-12 && norm(e - b) < 1e-12;
    };
    // At height 9 a stroke is 0.72 wide, 0.36 to each side of its centre line. The dash runs along
    // y = 6 from x = 1 to 7, so its long edges lie at 6.36 and 5.64 and are walked in opposite
    // directions.
    EXPECT_TRUE(near(dash[0], {1, 6.36}, {7, 6.36}));
    EXPECT_TRUE(near(dash[2], {7, 5.64}, {1, 5.64}));
    expect_closed_exactly(p->contours[0]);
    // The full stop sits in the second cell, 7 units on.
    EXPECT_TRUE(near(p->contours[1].segments[0], {10, 2.36}, {12, 2.36}));

    // A space draws nothing; a letter brings as many rectangles as it has strokes.
    std::get<Text>(dashes.geo).text = "A B";
    p = sketch_profile(ordered({dashes}), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    EXPECT_EQ(p->contours.size(), 3u + 9u);
}

TEST(SketchProfile, DenseJunctionsEndInOpenChainQuickly) {
    // A dangling line met first, then every line between 13 points: each depth limit would walk
    // all simple paths of the clique.
    std::vector<Entity> es = {line({100, 100}, {1, 0})};
    std::vector<Vec2> pts;
    // The growing radius 1 + k keeps the 13 points apart. Joining each pair gives 78 lines, and
    // the dangling line is attached to this web at (1, 0).
    for (int k = 0; k < 13; ++k) pts.push_back({std::cos(k * 0.483) * (1 + k), std::sin(k * 0.483) * (1 + k)});
    pts[0] = {1, 0};
    for (std::size_t a = 0; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b) es.push_back(line(pts[a], pts[b]));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(es), "sketch contains an open profile chain; profiles must be closed");
    // The message alone would be right however long the search took; the generous time limit is
    // what catches a search that walks the paths one by one.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(SketchProfile, LongOutlineStaysWithinSearchCap) {
    // Found only at the deepest depth limit, after every shallower limit was tried.
    const int n = 480;  // above the size a flat cap of 200000 steps would reject
    std::vector<Entity> es;
    auto at = [&](int k) {
        return Vec2{100 * std::cos(6.283185307179586 * k / n), 100 * std::sin(6.283185307179586 * k / n)};
    };
    // at(n) is computed from a full turn and differs from at(0) by rounding, so the last joint
    // closes through the joining tolerance and not through equal coordinates.
    for (int k = 0; k < n; ++k) es.push_back(line(at(k), at(k + 1)));
    auto p = sketch_profile(ordered(es), Plane::xy());
    ASSERT_TRUE(p) << p.error().to_string();
    EXPECT_EQ(p->contours.at(0).segments.size(), std::size_t(n));
}

TEST(SplinePolyline, TwoPointsFollowCatmullRomEasing) {
    const Vec2 a{1, 2}, b{5, -1};
    auto pts = spline_polyline({a, b}, 32);
    ASSERT_EQ(pts.size(), 32u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double t = i / 31.0;
        // Catmull-Rom with each end point doubled as its own missing neighbour. The factor runs
        // from 0 at t = 0 through 0.5 at t = 0.5 to 0.5 + 1.5 - 1 = 1 at t = 1, so both ends are
        // met and the speed varies between them.
        const Vec2 want = a + (b - a) * (t / 2 + 1.5 * t * t - t * t * t);
        EXPECT_NEAR(pts[i][0], want[0], 1e-12);
        EXPECT_NEAR(pts[i][1], want[1], 1e-12);
    }
    // Fewer than two samples cannot show a curve, so counts 0 and 1 still give both end points.
    for (std::size_t n : {0u, 1u, 2u}) EXPECT_EQ(spline_polyline({a, b}, n), (std::vector<Vec2>{a, b}));
    EXPECT_TRUE(spline_polyline({}, 8).empty());
    EXPECT_EQ(spline_polyline({a}, 8), std::vector<Vec2>{a});
    auto through = spline_polyline({{0, 0}, {1, 3}, {2, 0}}, 3);  // middle sample at the middle point
    EXPECT_NEAR(through[1][1], 3.0, 1e-12);
}

// ---- sweep path ---------------------------------------------------------------------------

std::string path_error(const std::vector<Entity>& es) {
    auto p = sweep_path_from_sketch(ordered(es), Plane::xy());
    return p ? std::string("ok") : p.error().to_string();
}

std::vector<CurveSeg> path_of(const std::vector<Entity>& es) {
    auto p = sweep_path_from_sketch(ordered(es), Plane::xy());
    EXPECT_TRUE(p) << p.error().to_string();
    // The failure is already recorded; the empty list makes the callers' size assertions stop
    // before they index into it.
    if (!p) return {};
    EXPECT_EQ(p->contours.size(), 1u);
    return p->contours.at(0).segments;
}

TEST(SweepPath, ChainsAndTheirDirection) {
    // The second line starts 1e-7 off the end of the first. The chain must join them and move that
    // start to exactly (5, 0).
    auto l = path_of({line({0, 0}, {5, 0}), line({5, 1e-7}, {5, 5})});
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(ends(l[0]), (std::pair<Vec2, Vec2>{{0, 0}, {5, 0}}));
    EXPECT_EQ(ends(l[1]).first, (Vec2{5, 0}));

    auto closed = path_of(rect({0, 0}, {3, 2}));
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(ends(closed[0]).first, (Vec2{0, 0}));
    EXPECT_EQ(ends(closed[3]).second, (Vec2{0, 0}));

    // Line then arc when they meet at the arc's start; arc first when at its end.
    auto la = path_of({line({-3, 0}, {1, 0}), arc({0, 0}, {1, 0}, {0, 1})});
    ASSERT_EQ(la.size(), 2u);
    EXPECT_TRUE(la[0].is<CurveSeg::Line>());
    EXPECT_EQ(*la[1].as<CurveSeg::Arc>(), (CurveSeg::Arc{{0, 0}, {1, 0}, {0, 1}}));
    auto al = path_of({line({-3, 0}, {1, 0}), arc({0, 0}, {0, 1}, {1, 0})});
    ASSERT_EQ(al.size(), 2u);
    EXPECT_EQ(*al[0].as<CurveSeg::Arc>(), (CurveSeg::Arc{{0, 0}, {0, 1}, {1, 0}}));
    // The arc keeps its direction and ends at (1, 0), so it has to lead, and the line after it is
    // turned round to run from (1, 0) to (-3, 0).
    EXPECT_EQ(ends(al[1]), (std::pair<Vec2, Vec2>{{1, 0}, {-3, 0}}));

    // As construction geometry the circle is left out; a plain circle makes the whole path fail,
    // as the table below shows.
    EXPECT_EQ(path_of({construction(circle({0, 0}, 1)), line({0, 0}, {1, 1})}).size(), 1u);
}

TEST(SweepPath, Failures) {
    const std::string broken = "sweep path sketch is not a single connected chain";
    struct Case {
        std::vector<Entity> es;
        std::string text;
    };
    // The first row branches at (1, 0) and the second has a gap. In the third both arcs end at (0,
    // 1), so a chain through that point would need one of them backwards. Where a spline and a
    // circle are both present, the message names the spline, which has the lower id.
    const std::vector<Case> cases = {
        {{line({0, 0}, {1, 0}), line({1, 0}, {2, 0}), line({1, 0}, {1, 1})}, broken},
        {{line({0, 0}, {1, 0}), line({3, 0}, {4, 0})}, broken},
        {{arc({0, 0}, {1, 0}, {0, 1}), arc({1, 1}, {1, 2}, {0, 1})}, broken},
        {{point({1, 1})}, "sweep path sketch has no segments"},
        {{}, "sweep path sketch has no segments"},
        {{line({0, 0}, {1, 0}), text({0, 0}, 1)}, "sweep path sketch may not contain text"},
        {{spline({{0, 0}, {1, 1}}), circle({0, 0}, 1)}, "sweep path sketch may not contain a spline"},
        {{line({0, 0}, {1, 0}), circle({0, 0}, 1)}, "sweep path sketch may not contain a circle"},
        {{ellipse({0, 0}, {2, 0}, 1)}, "sweep path sketch may not contain an ellipse"},
        {{conic({0, 0}, {1, 1}, {2, 0}, 1)}, "sweep path sketch may not contain a conic"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_error(c.es), c.text) << c.text;
}

TEST(SweepPath, DenseJunctionsEndQuickly) {
    // A clique of lines has no single chain through all of its edges (odd degrees everywhere).
    std::vector<Entity> es;
    std::vector<Vec2> pts;
    // The largest angle is 11 * 0.52 = 5.72, short of a full turn, so the 12 points are distinct
    // and give 66 lines with 11 meeting at each point.
    for (int k = 0; k < 12; ++k) pts.push_back({std::cos(k * 0.52), std::sin(k * 0.52) * 2});
    for (std::size_t a = 0; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b) es.push_back(line(pts[a], pts[b]));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(path_error(es), "sweep path sketch is not a single connected chain");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

}  // namespace
}  // namespace cad::sketch
