#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>

#include "sheet_metal/flat_pattern_outline.h"
#include "sheet_metal/sheet_sampling.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

// Lines give their two ends, point lists their points, circles the 64-point polygon; anything
// else is refused so that a sampler error can be seen passing through.
std::expected<std::vector<Vec2>, CadError> sample(const CurveSeg& segment) {
    // A line gives both its ends, so two lines that meet each deliver the shared joint. Chaining
    // has to merge that pair, and the expected point lists below rely on it.
    if (const auto* line = std::get_if<CurveSeg::Line>(&segment.geo)) return std::vector<Vec2>{line->start, line->end};
    if (const auto* spline = std::get_if<CurveSeg::Spline>(&segment.geo)) return spline->points;
    if (const auto* circle = std::get_if<CurveSeg::Circle>(&segment.geo))
        return sheet::circle_points(circle->center, circle->radius, 0, 64);
    // An ellipse takes this path in the failing-outline test. The text is distinctive, so it can't
    // be confused with an error made by the chaining itself.
    return std::unexpected(CadError::other("sampler refuses this segment"));
}

CurveSeg line(Vec2 a, Vec2 b) { return CurveSeg::Line{a, b}; }

// The four lines run counter-clockwise and the last returns to the origin. Sampling gives eight
// points: three inner joints merge and the closing point goes, which leaves the four corners.
std::vector<CurveSeg> square_outline(double size) {
    return {line({0, 0}, {size, 0}), line({size, 0}, {size, size}), line({size, size}, {0, size}),
            line({0, size}, {0, 0})};
}

TEST(FlatPatternOutlineTest, ChainsSegmentsIntoClosedLoops) {
    struct Case {
        std::string name;
        std::vector<CurveSeg> outline;
        std::vector<Vec2> expected;
    };
    // A merged joint keeps the point that came first: (10, 0) followed by (10, 5e-8) leaves only
    // (10, 0), since the gap is below 1e-7. At a gap of 2e-7 both points stay and the triangle has
    // four points.
    const std::vector<Case> cases{
        {"closing point dropped", square_outline(10), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"joints within 1e-7 merge",
         {line({0, 0}, {10, 0}), line({10, 5e-8}, {10, 10}), line({10, 10}, {0, 0})},
         {{0, 0}, {10, 0}, {10, 10}}},
        {"joints 2e-7 apart both stay",
         {line({0, 0}, {10, 0}), line({10, 2e-7}, {10, 10}), line({10, 10}, {0, 0})},
         {{0, 0}, {10, 0}, {10, 2e-7}, {10, 10}}},
        {"a lone circle", {CurveSeg::Circle{{1, 2}, 3}}, sheet::circle_points({1, 2}, 3, 0, 64)},
        {"an empty sampled segment adds nothing",
         {line({0, 0}, {4, 0}), CurveSeg::Spline{{}}, CurveSeg::Spline{{{4, 0}, {4, 4}}}, line({4, 4}, {0, 0})},
         {{0, 0}, {4, 0}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loops = chain_outline_points({c.outline}, sample);
        ASSERT_TRUE(loops.has_value()) << loops.error().text();
        ASSERT_EQ(loops->size(), 1u);
        EXPECT_TRUE((*loops)[0].closed);
        // The comparison is exact, so a merged joint has to be one of the sampled points and not
        // an average of the two.
        EXPECT_EQ((*loops)[0].points, c.expected);
    }
}

TEST(FlatPatternOutlineTest, ChainingStopsAtTheFirstFailingOutline) {
    const std::string too_few = "flat pattern outline needs at least three points";
    struct Case {
        std::string name;
        std::vector<std::vector<CurveSeg>> outlines;
        std::string message;
    };
    // Going back and forth samples (0, 0), (5, 0), (5, 0), (0, 0). Merging the joint and dropping
    // the closing point leaves two points, one short of a contour. In the sampler case the third
    // outline is empty and would give the too-few message, so seeing the sampler's text proves
    // that chaining stopped at the second outline.
    const std::vector<Case> cases{
        {"back and forth", {{line({0, 0}, {5, 0}), line({5, 0}, {0, 0})}}, too_few},
        {"no segments", {square_outline(1), {}}, too_few},
        {"sampler error passes through",
         {square_outline(1), {line({0, 0}, {1, 0}), CurveSeg::Ellipse{{0, 0}, {2, 0}, 1}}, {}},
         "sampler refuses this segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loops = chain_outline_points(c.outlines, sample);
        ASSERT_FALSE(loops.has_value());
        EXPECT_EQ(loops.error().text(), c.message);
    }
}

TEST(FlatPatternOutlineTest, ValidContoursBecomeClosedPolygons) {
    // The contours leave out the repeat of their first point, while the polygon rings carry it.
    // Three points therefore become four, and four become five.
    const std::vector<FlatContour> contours{{{{0, 0}, {4, 0}, {4, 3}}, 1, true},
                                            {{{10, 10}, {12, 10}, {12, 12}, {10, 12}}, 0, true}};
    auto polygons = validate_flat_contours(contours);
    ASSERT_TRUE(polygons.has_value()) << polygons.error().text();
    ASSERT_EQ(polygons->size(), 2u);
    EXPECT_EQ((*polygons)[0].exterior, (std::vector<Vec2>{{0, 0}, {4, 0}, {4, 3}, {0, 0}}));
    EXPECT_TRUE((*polygons)[1].holes.empty());
    EXPECT_EQ((*polygons)[1].exterior.size(), 5u);
}

TEST(FlatPatternOutlineTest, ContourValidationRefusesTheFirstBadContour) {
    const std::string not_closed = "flat pattern requires finite closed contours";
    const FlatContour good{{{0, 0}, {1, 0}, {0, 1}}, 0, true};
    // The first edge, (0, 0) to (2, 2), and the third, (2, 0) to (0, 2), cross at (1, 1). The
    // points are finite and the contour is closed, so only the polygon check can refuse it.
    const FlatContour bowtie{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0, true};
    // The expected reason comes from the polygon check itself, so its wording is not fixed here.
    // It must hold a value before the case table below dereferences it.
    const auto bowtie_reason = polygon_invalid_reason(polygon_from_ring(bowtie.points));
    ASSERT_TRUE(bowtie_reason.has_value());
    struct Case {
        std::string name;
        std::vector<FlatContour> contours;
        std::string message;
    };
    // Each contour gets both checks before the next one is looked at. That is why a crossing
    // contour ahead of an open one reports the crossing, and an open one after a good one reports
    // the missing closure.
    const std::vector<Case> cases{
        {"open", {good, {good.points, 0, false}}, not_closed},
        {"two points", {{{{0, 0}, {1, 0}}, 0, true}}, not_closed},
        {"NaN coordinate", {{{{0, 0}, {1, kNaN}, {0, 1}}, 0, true}}, not_closed},
        {"infinite coordinate",
         {{{{0, 0}, {1, 0}, {0, std::numeric_limits<double>::infinity()}}, 0, true}},
         not_closed},
        {"self-crossing", {good, bowtie}, "invalid flat-pattern contour: " + *bowtie_reason},
        {"earlier fault wins", {bowtie, {good.points, 0, false}}, "invalid flat-pattern contour: " + *bowtie_reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto polygons = validate_flat_contours(c.contours);
        ASSERT_FALSE(polygons.has_value());
        EXPECT_EQ(polygons.error().text(), c.message);
    }
}

// A jog line passes through base + offset * step and runs along line_dir. With these values an
// offset of 20 gives the horizontal line y = 20, cut to x from 0 to 100 by the plate. Offsets and
// kinds stay empty here, and each test has to fill in both.
JogBendLineRequest jog_across_plate() {
    JogBendLineRequest request;
    request.base = {0, 0};
    request.step = {0, 1};
    request.line_dir = {1, 0};
    request.value = {90, 2};
    request.base_outline = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    return request;
}

TEST(FlatPatternOutlineTest, JogBendLinesSpanTheBaseOutline) {
    JogBendLineRequest request = jog_across_plate();
    request.offsets = {20, 30.5, 40};
    // Two kinds against three offsets give two lines, so the offset of 40 yields nothing. Each
    // line takes the kind at its own position: 20 goes with 1, and 30.5 with 0.
    request.kinds = {1, 0};  // the shorter list sets the count
    auto lines = clip_jog_bend_line(request);
    ASSERT_TRUE(lines.has_value()) << lines.error().text();
    EXPECT_EQ(*lines,
              (std::vector<JogBendLine>{{{0, 20}, {100, 20}, {90, 2}, 1}, {{0, 30.5}, {100, 30.5}, {90, 2}, 0}}));

    // A slanted line through an L-shaped outline runs from its first to its last crossing.
    request.base_outline = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};
    // The line is y = x + 10. It meets the left side at (0, 10) and the inner upright side x = 20
    // at (20, 30). At y = 20 it is at x = 10, left of where the inner horizontal side begins, so
    // it doesn't cross that side.
    request.base = {0, 10};
    request.step = {0, 1};
    const double r = std::numbers::sqrt2 / 2;
    request.line_dir = {r, r};
    request.offsets = {0};
    request.kinds = {3};
    lines = clip_jog_bend_line(request);
    ASSERT_TRUE(lines.has_value()) << lines.error().text();
    ASSERT_EQ(lines->size(), 1u);
    // The direction holds a rounded square root, so these ends are compared within 1e-12, unlike
    // the exact comparison for the horizontal lines above.
    EXPECT_NEAR((*lines)[0].start[0], 0, 1e-12);
    EXPECT_NEAR((*lines)[0].start[1], 10, 1e-12);
    EXPECT_NEAR((*lines)[0].end[0], 20, 1e-12);
    EXPECT_NEAR((*lines)[0].end[1], 30, 1e-12);
}

TEST(FlatPatternOutlineTest, JogBendLineMissingTheOutlineFails) {
    struct Case {
        std::string name;
        double offset;
        std::vector<Vec2> outline;
    };
    // At offset 50 the line meets the triangle only at its apex (50, 50). That gives a piece of
    // zero length, which counts as a miss. An offset of -1 lies below the plate, and 60 lies above
    // its height of 50.
    const std::vector<Case> cases{
        {"beyond the outline", 60, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"touches one vertex", 50, {{0, 0}, {100, 0}, {50, 50}}},
        {"no outline", 10, {}},
        {"second line misses", -1, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JogBendLineRequest request = jog_across_plate();
        request.base_outline = c.outline;
        // The line at offset 10 crosses each outline in the table that has points. In those cases
        // the second line causes the failure, and the good first line is not returned on its own.
        request.offsets = {10, c.offset};
        request.kinds = {0, 0};
        auto lines = clip_jog_bend_line(request);
        ASSERT_FALSE(lines.has_value());
        EXPECT_EQ(lines.error().text(), "flat pattern: the jog's bend line does not cross the base outline");
    }
}

TEST(FlatPatternOutlineTest, MiterCutsArePiecesOfTheirMappedEdges) {
    const std::optional<FlatSegment> ten_mm{FlatSegment{{0, 0}, {10, 0}}};
    struct Case {
        std::string name;
        std::optional<FlatSegment> edge;
        Vec2 point;
        double width;
        FlatSegment expected;
    };
    // The cut is centred on the point's projection onto the edge, with a half width of at most
    // half the edge length, and then both ends are clamped to the edge. For point 2 and width 30
    // on a 10 mm edge, the half width is 5, so -3 to 7 becomes 0 to 7. For point 14 and width 2,
    // both 13 and 15 clamp to 10. Clamping the centre first would give 9 to 10 instead. Degenerate
    // and infinite edges come back whole.
    const std::vector<Case> cases{
        {"clipped at the start", ten_mm, {1, 5}, 4, {{0, 0}, {3, 0}}},
        {"centred", ten_mm, {5, 0}, 2, {{4, 0}, {6, 0}}},
        {"clipped at the end", ten_mm, {9.5, -1}, 2, {{8.5, 0}, {10, 0}}},
        {"wider than the edge", ten_mm, {5, 0}, 30, {{0, 0}, {10, 0}}},
        {"half width capped at half the edge", ten_mm, {2, 0}, 30, {{0, 0}, {7, 0}}},
        {"negative width", ten_mm, {7, 0}, -3, {{7, 0}, {7, 0}}},
        {"point beyond the edge", ten_mm, {14, 0}, 2, {{10, 0}, {10, 0}}},
        {"degenerate edge", FlatSegment{{3, 3}, {3, 3 + 1e-10}}, {3, 3}, 1, {{3, 3}, {3, 3 + 1e-10}}},
        {"infinite edge",
         FlatSegment{{0, 0}, {std::numeric_limits<double>::infinity(), 0}},
         {3, 3},
         1,
         {{0, 0}, {std::numeric_limits<double>::infinity(), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t seen_key = 0;
        double seen_width = 0;
        // The lookup must receive the key and the width as requested, even a width of -3. Treating
        // a negative width as zero is left to the step that cuts the edge.
        auto segments = miter_cut_segment({{42, c.point, c.width}}, [&](std::uint64_t key, Vec2, double width) {
            seen_key = key;
            seen_width = width;
            return c.edge;
        });
        ASSERT_TRUE(segments.has_value()) << segments.error().text();
        EXPECT_EQ(seen_key, 42u);
        EXPECT_EQ(seen_width, c.width);
        ASSERT_EQ(segments->size(), 1u);
        EXPECT_EQ((*segments)[0], c.expected);
    }
}

TEST(FlatPatternOutlineTest, UnresolvedMiterEdgeFailsTheWholeList) {
    auto segments = miter_cut_segment({{1, {1, 0}, 2}, {2, {1, 0}, 2}, {3, {1, 0}, 2}},
                                      [](std::uint64_t key, Vec2, double) -> std::optional<FlatSegment> {
                                          // The failing key sits between two that resolve. The
                                          // result must be an error, not a list of two segments,
                                          // because a shorter list would no longer line up with
                                          // the requests.
                                          if (key == 2) return std::nullopt;
                                          return FlatSegment{{0, 0}, {10, 0}};
                                      });
    ASSERT_FALSE(segments.has_value());
    EXPECT_EQ(segments.error().text(), "flat pattern miter edge is unresolved");
}

// The point at index `by` becomes the first. `by` must not exceed the number of points, since
// std::rotate needs its middle iterator inside the range. The points are taken by value, so the
// caller's ring stays as it was.
std::vector<Vec2> rotated(std::vector<Vec2> points, std::size_t by) {
    std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(by), points.end());
    return points;
}

std::vector<Vec2> reversed(std::vector<Vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

TEST(FlatPatternOutlineTest, KnownCutoutsMatchUpToRotationAndReversal) {
    const std::vector<Vec2> slot{{0, 0}, {6, 0}, {7, 1}, {6, 2}, {0, 2}, {-1, 1}};
    // The slot stands second, behind a triangle that doesn't match it. The record must therefore
    // reach it by its index 1, and a search that only tried the first reference would fail.
    const std::vector<ReferenceContour> references{{{{50, 50}, {51, 50}, {50, 51}}, true}, {slot, true}};
    const ViewCutoutRecord record{{7, 9}, 1, 2.5, {0.25, 0.75}};
    const std::vector<Vec2> nudged = [&] {
        auto points = rotated(reversed(slot), 2);
        // Reversing and rotating by 2 gives (6, 2), (7, 1), (6, 0), (0, 0), (-1, 1), (0, 2). Index
        // 3 is thus the former first corner, and its x moves by 9e-7, just under the tolerance of
        // 1e-6.
        points[3][0] += 9e-7;
        return points;
    }();

    struct Case {
        std::string name;
        FlatContour contour;
        std::vector<ViewCutoutRecord> records;
        std::vector<std::size_t> matchable;
        bool matches;
    };
    // A match needs a closed contour, a record naming a reference, and that reference's index in
    // the matchable list. Index 5 is matchable but there are only two references, so that record
    // has to be passed over without reading the list. A record that fails doesn't end the search,
    // as the last case shows.
    const std::vector<Case> cases{
        {"same points", {slot, 4, true}, {record}, {1}, true},
        {"rotated", {rotated(slot, 4), 4, true}, {record}, {1}, true},
        {"reversed and within 1e-6", {nudged, 4, true}, {record}, {0, 1}, true},
        {"one point off by 2e-6",
         {[&] {
              auto points = slot;
              points[2][1] += 2e-6;
              return points;
          }(),
          4, true},
         {record},
         {1},
         false},
        {"open contour", {slot, 4, false}, {record}, {1}, false},
        {"index not matchable", {slot, 4, true}, {record}, {0}, false},
        {"index outside the references", {slot, 4, true}, {{{1, 1}, 5, 0, {}}}, {5}, false},
        {"later record matches", {slot, 4, true}, {{{1, 1}, 0, 0, {}}, record}, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto classified = classify_view_contours({c.contour}, references, c.records, {}, c.matchable, {});
        ASSERT_EQ(classified.size(), 1u);
        if (c.matches) {
            EXPECT_EQ(classified[0].kind, ViewContourKind::Cutout);
            EXPECT_EQ(classified[0].words, record.words);
            EXPECT_EQ(classified[0].value, record.value);
            EXPECT_EQ(classified[0].payload, record.payload);
            // A recognised cutout is described by its record's data alone. A contour that isn't
            // recognised keeps its points and style, and its other members stay at their defaults.
            EXPECT_TRUE(classified[0].points.empty());
        } else {
            EXPECT_EQ(classified[0], (ClassifiedContour{.points = c.contour.points, .style = 4}));
        }
    }
}

TEST(FlatPatternOutlineTest, RoundHolesAreDrawnAsCirclesOnlyWhenAlone) {
    const Vec2 centre{30, 20};
    const double radius = 5;
    const std::vector<Vec2> hole = sheet::circle_points(centre, radius, 0, 64);
    const FlatContour outline{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 2, true};
    const std::vector<ReferenceContour> references{{hole, true}};
    const ViewCircleRecord record{centre, 0, radius};
    // The tolerance is about 1e-6 plus a tiny share for the size of the coordinates, here 30. The
    // rim's rightmost point is at x = 35, so the neighbours below pass about 5e-6 and 2e-5 beyond
    // it, on either side of the 10 t limit of about 1e-5.
    const double t = 30 * 1e-12 + 1e-6;

    struct Case {
        std::string name;
        std::vector<FlatContour> contours;
        std::vector<ViewCircleRecord> circles;
        std::vector<std::size_t> matchable;
        std::vector<std::vector<std::size_t>> excluded;
        bool circle;
    };
    // A second record t / 2 away counts as the same circle and does no harm. The one at (38, 20)
    // with radius 4 is 8 from the centre, less than the 5 + 4 needed to stay apart, so the hole
    // stays a polyline. Duplicate contours block each other. The excluded lists name references,
    // and an entry in the second list is enough. A radius of 1e-7 is below t, and one that is 1e-4
    // too large leaves the reference points off the circle.
    const std::vector<Case> cases{
        {"alone", {outline, {hole, 0, true}}, {record}, {0}, {}, true},
        {"rotated and reversed", {outline, {rotated(reversed(hole), 17), 0, true}}, {record}, {0}, {}, true},
        {"a same circle record", {outline, {hole, 0, true}}, {record, {{30 + t / 2, 20}, 0, radius}}, {0}, {}, true},
        {"duplicate contours", {outline, {hole, 0, true}, {hole, 0, true}}, {record}, {0}, {}, false},
        {"contour passing within 10 t of the rim",
         {outline, {hole, 0, true}, {{{30 + radius + 5 * t, 0}, {30 + radius + 5 * t, 40}, {60, 40}}, 0, true}},
         {record},
         {0},
         {},
         false},
        {"contour just beyond 10 t",
         {outline, {hole, 0, true}, {{{30 + radius + 20 * t, 0}, {30 + radius + 20 * t, 40}, {60, 40}}, 0, true}},
         {record},
         {0},
         {},
         true},
        {"one-point contour inside", {outline, {hole, 0, true}, {{{31, 20}}, 0, false}}, {record}, {0}, {}, false},
        {"overlapping circle record", {outline, {hole, 0, true}}, {record, {{38, 20}, 0, 4}}, {0}, {}, false},
        {"excluded", {outline, {hole, 0, true}}, {record}, {0}, {{3}, {0}}, false},
        {"not matchable", {outline, {hole, 0, true}}, {record}, {}, {}, false},
        {"radius not finite", {outline, {hole, 0, true}}, {{centre, 0, kNaN}}, {0}, {}, false},
        {"radius within tolerance", {outline, {hole, 0, true}}, {{centre, 0, 1e-7}}, {0}, {}, false},
        {"reference off the circle", {outline, {hole, 0, true}}, {{centre, 0, radius + 1e-4}}, {0}, {}, false},
        {"open contour", {outline, {hole, 0, false}}, {record}, {0}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto classified = classify_view_contours(c.contours, references, {}, c.circles, c.matchable, c.excluded);
        ASSERT_EQ(classified.size(), c.contours.size());
        EXPECT_EQ(classified[0].kind, ViewContourKind::Polyline);
        EXPECT_EQ(classified[0].style, 2);
        if (c.circle) {
            // The whole item is compared, so a circle must carry the record's centre and radius,
            // and no points.
            EXPECT_EQ(classified[1],
                      (ClassifiedContour{.kind = ViewContourKind::Circle, .center = centre, .radius = radius}));
        } else {
            // No contour may become a circle here, including both copies of a duplicate, and each
            // must keep its points unchanged.
            for (std::size_t i = 1; i < c.contours.size(); ++i) {
                EXPECT_EQ(classified[i].kind, ViewContourKind::Polyline) << i;
                EXPECT_EQ(classified[i].points, c.contours[i].points) << i;
            }
        }
    }
}

TEST(FlatPatternOutlineTest, KnownCutoutIsTriedBeforeCircle) {
    const std::vector<Vec2> hole = sheet::circle_points({0, 0}, 3, 0, 64);
    const std::vector<ReferenceContour> references{{hole, true}};
    // Both records point at reference 0 and both fit the contour, so only the order of the
    // attempts decides the kind.
    auto classified =
        classify_view_contours({{hole, 0, true}}, references, {{{1, 2}, 0, 6, {}}}, {{{0, 0}, 0, 3}}, {0}, {});
    ASSERT_EQ(classified.size(), 1u);
    EXPECT_EQ(classified[0].kind, ViewContourKind::Cutout);
}

TEST(FlatPatternOutlineTest, DropsConsecutiveRepeatedPoints) {
    struct Case {
        std::string name;
        std::vector<Vec2> points;
        std::vector<Vec2> expected;
    };
    // The first point of a run is the one kept. With points at 0, 0.8e-9 and 1.6e-9, the second is
    // dropped and the third is measured from 0, so it stays. Measuring from the dropped neighbour
    // would erase the whole run, however long it grew. The end isn't compared with the start, so a
    // closing point survives here, unlike in outline chaining.
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"single", {{1, 1}}, {{1, 1}}},
        {"repeats within 1e-9 go", {{0, 0}, {0, 0}, {0.9e-9, 0}, {1, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"compared with the last kept point", {{0, 0}, {0.8e-9, 0}, {1.6e-9, 0}}, {{0, 0}, {1.6e-9, 0}}},
        {"2e-9 apart stay", {{0, 0}, {2e-9, 0}}, {{0, 0}, {2e-9, 0}}},
        {"repeats that are not consecutive stay", {{0, 0}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> points = c.points;
        drop_repeated_points(points);
        EXPECT_EQ(points, c.expected);
    }
}

}  // namespace
}  // namespace cad
