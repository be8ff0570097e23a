// Drawing layout helpers: scale labels, trimmed numbers, the PDF scale range, the frame of a
// straight dimension (arrows inside and outside, zero-length extension lines), clipping of
// segments by rectangles, view extents, the clearance search, label anchors, the view under a
// point, entity equality and the deleted-view text; and the list steps: free offsets, cap
// vertices, balloon positions, sheet text boxes, nearest cut points, frame cell words and widths.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_layout_steps.h"
#include "support/drawing_layout_lists.h"
#include "support/drawing_layout_pieces.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;

TEST(DrawingLayout, NumberTexts) {
    EXPECT_EQ(format_scale_label(2), "2:1");
    EXPECT_EQ(format_scale_label(1), "1:1");
    EXPECT_EQ(format_scale_label(1.5), "1.5:1");
    EXPECT_EQ(format_scale_label(0.5), "1:2");
    // The label is written with the shortest digits that read back to the same double, so 1 / 0.3
    // shows its rounded last digit 5 instead of being cut to a few decimals.
    EXPECT_EQ(format_scale_label(0.3), "1:3.3333333333333335");
    EXPECT_EQ(format_scale_label(0.25), "1:4");
    EXPECT_EQ(format_scale_label(0.2), "1:5");
    EXPECT_EQ(format_scale_label(10), "10:1");
    // Trimming keeps at most six decimals and then drops trailing zeros: 0.1234567 rounds to
    // 0.123457 and 2.0000004 to 2. A tiny negative must come out as 0 without a minus sign, whole
    // numbers keep their own zeros (100), and a value that is not finite gives an empty text.
    const struct {
        double x;
        const char* text;
    } trimmed[] = {{12.5, "12.5"},
                   {3, "3"},
                   {0.1234567, "0.123457"},
                   {-0.0000001, "0"},
                   {1234567, "1234567"},
                   {-2.5, "-2.5"},
                   {kNaN, ""},
                   {kInf, ""},
                   {0, "0"},
                   {2.0000004, "2"},
                   {100, "100"},
                   {0.5, "0.5"}};
    for (const auto& c : trimmed) EXPECT_EQ(format_trimmed_number(c.x), c.text);
    EXPECT_TRUE(check_pdf_scale(0.01));
    EXPECT_TRUE(check_pdf_scale(100));
    // Both ends of the range are allowed, so the values here lie just past them. NaN needs its own
    // case because every ordered comparison with it is false.
    for (double bad : {100.5, 0.0099, kNaN, kInf, -kInf}) {
        auto r = check_pdf_scale(bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text(), "PDF scale must be between 1:100 and 100:1");
    }
}

TEST(DrawingLayout, LinearFrame) {
    // Arrows inside: the span of 10 holds three arrow lengths.
    auto f = linear_dimension_frame(1, {0, 0}, {10, 0}, {5, 8}, 2.5);
    // Three arrows of 2.5 need 7.5, which the span of 10 holds; the span of 5 further down does
    // not, so its arrows go outside.
    EXPECT_TRUE(f.arrows_inside);
    // An extension line starts 3 away from the measured point, towards the foot on the dimension
    // line: from (0, 0) to the foot (0, 8) it begins at (0, 3).
    EXPECT_EQ(f.extension_1_start, (Point2{0, 3}));
    EXPECT_EQ(f.extension_1_end, (Point2{0, 8}));
    EXPECT_EQ(f.extension_2_start, (Point2{10, 3}));
    EXPECT_EQ(f.line_start, (Point2{0, 8}));
    EXPECT_EQ(f.line_end, (Point2{10, 8}));
    // An arrow is given by its base and the direction to its tip. The tip is on the foot (0, 8),
    // so the base lies one arrow length inside, at x = 2.5.
    EXPECT_EQ(f.arrow_1_base, (Point2{2.5, 8}));
    EXPECT_EQ(f.arrow_1_direction, (Point2{-1, 0}));
    EXPECT_EQ(f.text_anchor, (Point2{5, 8}));
    // Outside: the line runs one arrow length past each foot, arrows pointing in.
    f = linear_dimension_frame(0, {0, 0}, {5, 0}, {2.5, 8}, 2.5);
    EXPECT_FALSE(f.arrows_inside);
    EXPECT_EQ(f.line_start, (Point2{-2.5, 8}));
    EXPECT_EQ(f.line_end, (Point2{7.5, 8}));
    EXPECT_EQ(f.arrow_1_direction, (Point2{1, 0}));
    EXPECT_EQ(f.arrow_2_direction, (Point2{-1, 0}));
    // A foot nearer than 3: the extension line has zero length.
    f = linear_dimension_frame(1, {0, 0}, {10, 0}, {5, 2}, 2.5);
    EXPECT_EQ(f.extension_1_start, f.extension_1_end);
    // Points reversed: the direction from the first foot to the second flips.
    f = linear_dimension_frame(2, {0, 10}, {0, 0}, {-4, 0}, 2.5);
    // Measured along y at x = -4, the first foot is (-4, 10) and the second (-4, 0), so the first
    // arrow's base is 2.5 below the first foot, at 7.5.
    EXPECT_EQ(f.arrow_1_base, (Point2{-4, 7.5}));
    EXPECT_EQ(f.extension_1_start, (Point2{-3, 10}));
    // Coincident points of an aligned frame measure along x; a negative arrow counts as none.
    f = aligned_dimension_frame({1, 1}, {1, 1}, {1, 5}, -1);
    EXPECT_FALSE(f.arrows_inside);
    // With arrows outside, the line would run past its foot by one arrow length; a length taken as
    // zero leaves it starting exactly at the foot.
    EXPECT_EQ(f.line_start, f.dimension_start);
}

// Clipping keeps the parts of a segment outside the rectangle, in the segment's own direction: two
// pieces when it passes through, one when an end lies inside, none when it is covered, and the
// whole segment when it misses.
TEST(DrawingLayout, SegmentOutsideRect) {
    using V = std::vector<Segment2>;
    const Point2 lo{0, 0}, hi{10, 10};
    EXPECT_EQ(segment_outside_rect({-5, 5}, {15, 5}, lo, hi), (V{{{-5, 5}, {0, 5}}, {{10, 5}, {15, 5}}}));
    EXPECT_EQ(segment_outside_rect({-5, 5}, {5, 5}, lo, hi), (V{{{-5, 5}, {0, 5}}}));
    EXPECT_EQ(segment_outside_rect({2, 2}, {8, 8}, lo, hi), V{});
    EXPECT_EQ(segment_outside_rect({-5, 20}, {15, 20}, lo, hi), (V{{{-5, 20}, {15, 20}}}));
    // This segment spans the rectangle's whole height but stays left of it (x from -5 to -1), so
    // overlap in one axis alone must not cut it.
    EXPECT_EQ(segment_outside_rect({-5, -5}, {-1, 30}, lo, hi), (V{{{-5, -5}, {-1, 30}}}));
    EXPECT_EQ(segment_outside_rect({0, 0}, {10, 0}, {4, -1}, {6, 1}), (V{{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}));
    EXPECT_EQ(segment_outside_rect({0, 0}, {10, 0}, {-1, -1}, {11, 1}), V{});
    const Segment2 both[] = {{{-5, 5}, {15, 5}}, {{20, 20}, {30, 30}}};
    // The first segment passes through and leaves two pieces, the second misses and stays whole,
    // which makes three.
    EXPECT_EQ(segments_outside_box(both, SheetBox{lo, hi}).size(), 3u);
    EXPECT_EQ(segments_to_lines(both)[1], (de::Line{{20, 20}, {30, 30}}));
}

// Builds a view with a single edge through the four corners of a box. The fifth point has a NaN
// coordinate, so each test using it also checks that such points are left out of the extents.
DrawingView square_view(ViewId id, Point2 lo, Point2 hi) {
    DrawingView v;
    v.id = id;
    ViewEdge e;
    e.points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, {kNaN, 0}};
    v.edges = {e};
    return v;
}

TEST(DrawingLayout, ExtentsAndClearance) {
    const std::vector<DrawingView> views{square_view(1, {0, 0}, {40, 20}), DrawingView{}};
    const auto box = view_extents(views[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->max, (Point2{40, 20}));
    // A view without edges has no extents at all, rather than an empty box at the origin.
    EXPECT_FALSE(view_extents(views[1]));
    EXPECT_EQ(finite_points(views[0].edges[0].points).size(), 4u);
    // A label sitting just above the midpoint of the dimension line, which lies at y = offset.
    auto corner = [](double h) { return Point2{18, h + 0.9}; };
    // The label starts at y = 18.9, inside the view box, which reaches 21 once grown by 1. The
    // offset therefore has to grow to at least 20.1 before the label's lower edge is clear.
    const double pushed = clear_dimension_text(views, 1, 18, "10", 1, {0, 1}, corner);
    EXPECT_GT(pushed, 18);
    EXPECT_GE(corner(pushed).y, 21 - 1e-9);  // clear of the box grown by 1
    EXPECT_LT(corner(pushed).y, 21 + 0.25);  // by at most one step
    // The sign of the offset picks the side: a negative one is pushed further down, until the
    // label's top, 2.5 above its corner, is at or below the grown box's lower edge at -1.
    const double down = clear_dimension_text(views, 1, -1, "10", 1, {0, 1}, corner);
    EXPECT_LE(corner(down).y + 2.5, -1 + 1e-9);
    // Already clear, deep inside the view, unknown view, or a non-finite offset: unchanged.
    EXPECT_EQ(clear_dimension_text(views, 1, 30, "10", 1, {0, 1}, corner), 30);
    EXPECT_EQ(clear_dimension_text(views, 1, 8, "10", 1, {0, 1}, corner), 8);
    EXPECT_EQ(clear_dimension_text(views, 9, 15, "10", 1, {0, 1}, corner), 15);
    EXPECT_TRUE(std::isnan(clear_dimension_text(views, 1, kNaN, "10", 1, {0, 1}, corner)));
    // A zero offset pushes away from the view's centre along the normal.
    auto low = [](double h) { return Point2{18, h - 1}; };
    // The label at y = -1 lies below the view's centre at y = 10, so the search goes to negative
    // offsets.
    EXPECT_LT(clear_dimension_text(views, 1, 0, "10", 1, {0, 1}, low), 0);
    // Enormous extents: the step count is capped, never overflowed, and nothing clears.
    const std::vector<DrawingView> vast{square_view(1, {-1e300, -1e300}, {1e300, 1e300})};
    EXPECT_EQ(clear_dimension_text(vast, 1, 5, "10", 1, {0, 1}, corner), 5);
}

TEST(DrawingLayout, TextBoxesAndLines) {
    const std::optional<de::Text> t = de::Text{{1, 2}, "abcd", 2.5, 0, TextRole::Auto};
    const auto box = placed_text_box(t, 2, 1);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, (Point2{1, 3}));
    // Text size is divided by the view scale: four characters of 2.5 * 0.65 make 6.5, or 3.25 at
    // scale 2, and the height 2.5 becomes 1.25. The last argument lifts the box by 1 in y and
    // leaves x alone.
    EXPECT_EQ(box->max, (Point2{1 + 4 * 2.5 * 0.65 / 2, 3 + 1.25}));
    const std::optional<de::Text> texts[] = {t, std::nullopt, t};
    // Empty entries are skipped, so the result can be shorter than the input and its indices need
    // not match.
    EXPECT_EQ(text_boxes(texts, 1, 0).size(), 2u);
    // The widest line counts, measured in characters and not bytes: the last letter takes two
    // bytes in UTF-8, yet the width is that of five.
    EXPECT_EQ(text_lines_width({{"ab", "abcdé"}, {}}), 5 * 1.75 * 0.6);
    EXPECT_EQ(text_lines_width({}), 0);
    const std::string lines[] = {"a", "b", "abcdefgh"};
    // At 1.5 per character the first line is 1.5 and the last 12. The second, also one letter,
    // takes the 5 passed in instead of its own 1.5.
    EXPECT_EQ(dimension_line_widths(lines, 5), (std::vector<double>{1.5, 5, 8 * 2.5 * 0.6}));
    const std::uint64_t idx[] = {3, 9, 0, 4};
    // The limit itself is excluded and the input order is kept; the result is not sorted.
    EXPECT_EQ(indices_below(idx, 4), (std::vector<std::uint64_t>{3, 0}));
}

TEST(DrawingLayout, EntityEquality) {
    const DrawingEntity line = de::Line{{0, 0}, {1, 1}};
    const DrawingEntity nan_line = de::Line{{kNaN, 0}, {1, 1}};
    const DrawingEntity poly = de::Polyline{{{0, 0}, {1, 0}}, true, FaceTone::Side, {1}};
    DrawingEntity poly2 = poly;
    EXPECT_TRUE(entities_equal(line, line));
    // Coordinates compare as doubles do, and NaN differs from itself, so an entity holding one is
    // not equal even to itself.
    EXPECT_FALSE(entities_equal(nan_line, nan_line));
    EXPECT_FALSE(entities_equal(line, de::Circle{{0, 0}, 1}));
    EXPECT_TRUE(entities_equal(poly, poly2));
    std::get<de::Polyline>(poly2).points.pop_back();
    EXPECT_FALSE(entities_equal(poly, poly2));
    EXPECT_TRUE(
        entities_equal(de::Text{{0, 0}, "A", 2, 0, TextRole::Note}, de::Text{{0, 0}, "A", 2, 0, TextRole::Note}));
    EXPECT_FALSE(
        entities_equal(de::Text{{0, 0}, "A", 2, 0, TextRole::Note}, de::Text{{0, 0}, "A", 2, 0, TextRole::Auto}));
}

// The anchor is the label's lower left corner. "1234" is 4 * 2.5 * 0.65 = 6.5 wide, so centring on
// x = 50 starts it at 46.75, and "above" lifts it 0.9 off the line at y = 20.
TEST(DrawingLayout, LabelAnchor) {
    using K = LabelPlacement::Kind;
    auto anchor = [](LabelPlacement placement) {
        // The dimension line's midpoint at (50, 20).
        return dimension_label_anchor(MeasureDirection::Horizontal, {40, 0}, {60, 0}, {50, 0}, {0, 1}, 20, 1, "1234",
                                      placement);
    };
    EXPECT_EQ(anchor({K::CenteredAbove, {}}), (Point2{46.75, 20.9}));
    EXPECT_EQ(anchor({K::StartAbove, {}}), (Point2{50, 20.9}));
    EXPECT_EQ(anchor({K::Beside, {1, 0}}), (Point2{46.75, 20.9}));
    EXPECT_EQ(anchor({K::Beside, {-1, 0}}), (Point2{46.75, 20.9}));
    // Beside a vertical direction the label's middle sits on the line's midpoint: 1.25, half the
    // text height, is taken off y = 20. A zero direction, next, falls back to the place above the
    // line.
    EXPECT_EQ(anchor({K::Beside, {0, 1}}), (Point2{46.75, 18.75}));
    EXPECT_EQ(anchor({K::Beside, {0, 0}}), (Point2{46.75, 20.9}));
}

TEST(DrawingLayout, ViewAtPointAndTexts) {
    const std::vector<DrawingView> views{square_view(1, {0, 0}, {100, 100}), square_view(2, {10, 10}, {20, 20}),
                                         square_view(3, {10, 10}, {20, 20}), DrawingView{}};
    // Three views contain this point. The small ones win over the large one around them, and of
    // the two with equal boxes the first in the list is taken.
    EXPECT_EQ(view_at_point(views, {15, 15}), 2u);
    EXPECT_EQ(view_at_point(views, {50, 50}), 1u);
    // A point slightly outside still hits the view: 0.5 past the edge is accepted, 1.5 is not.
    EXPECT_EQ(view_at_point(views, {100.5, 50}), 1u);
    EXPECT_FALSE(view_at_point(views, {101.5, 50}));
    EXPECT_FALSE(view_at_point(views, {kNaN, 50}));
    EXPECT_FALSE(view_at_point({}, {1, 1}));
    // Each count takes its own singular or plural, and a count of zero drops its part of the
    // sentence.
    EXPECT_EQ(describe_deleted_view("A", 1, 2), "Deleted view A with its 1 dimension and 2 annotations");
    EXPECT_EQ(describe_deleted_view("A", 0, 0), "Deleted view A");
    EXPECT_EQ(describe_deleted_view("B", 3, 0), "Deleted view B with its 3 dimensions");
    EXPECT_EQ(describe_deleted_view("B", 0, 1), "Deleted view B with its 1 annotation");
    EXPECT_EQ(iso_fit_no_measured_value().text(), "ISO fit: the dimension has no measured value");
}

// Candidates are tried in order and the first that moves the rectangles clear of the fixed ones
// wins. Sharing an edge is allowed: unmoved, the moving rectangle ends at x = 10, where the fixed
// one begins.
TEST(DrawingLayoutSteps, FirstFreeOffset) {
    const SheetRect fixed[] = {{10, 0, 20, 10}};
    const SheetRect moving[] = {{0, 0, 10, 10}};
    const Point2 touching[] = {{0, 0}};
    EXPECT_EQ(first_free_offset(touching, {0, 0}, moving, fixed, FreeOffsetMode::Offset), (Point2{0, 0}));
    // An overlap of only 2e-9 already blocks the first candidate, and 15 to the right still
    // overlaps. Moving up by 10 leaves the two touching along y = 10, which is free.
    const Point2 into[] = {{2e-9, 0}, {15, 0}, {0, 10}};
    EXPECT_EQ(first_free_offset(into, {0, 0}, moving, fixed, FreeOffsetMode::Offset), (Point2{0, 10}));
    const Point2 far[] = {{500, 500}};
    // The answer is the candidate minus the origin, (500, 500) - (1, 1), not the candidate itself.
    EXPECT_EQ(first_free_offset(far, {1, 1}, moving, {}, FreeOffsetMode::Offset), (Point2{499, 499}));
    // Absolute mode shifts by the candidate itself but still answers candidate - origin.
    const Point2 abs[] = {{5, 0}, {0, 20}};
    EXPECT_EQ(first_free_offset(abs, {3, 3}, moving, fixed, FreeOffsetMode::Absolute), (Point2{-3, 17}));
    const Point2 none[] = {{5, 0}};
    // When each candidate is blocked, or there are none, the result is empty instead of a zero
    // offset, which would look like a valid place.
    EXPECT_FALSE(first_free_offset(none, {0, 0}, moving, fixed, FreeOffsetMode::Offset));
    EXPECT_FALSE(first_free_offset({}, {0, 0}, moving, fixed, FreeOffsetMode::Offset));
}

TEST(DrawingLayoutSteps, CapVertices) {
    CapPlaneFrame frame;
    frame.origin = {0, 0, 1};
    frame.normal = {0, 0, 2};
    // This axis has length 2 and is used without being normalised, so x = 1 projects to 2 in the
    // expected points.
    frame.u = {2, 0, 0};
    // The vertices probe the limits in turn: on the plane, 1e-7 off (accepted), 1e-5 off
    // (refused), not finite, and finite but doubled past the largest double by the axis above.
    frame.vertices = {{1, 2, 1}, {1, 2, 1 + 1e-7}, {1, 2, 1 + 1e-5}, {kNaN, 0, 1}, {1e308, 0, 1}};
    const std::uint32_t ok[] = {0, 1};
    EXPECT_EQ(*project_cap_vertices(ok, frame), (std::vector<Point2>{{2, 2}, {2, 2}}));
    const struct {
        std::uint32_t index;
        const char* error;
    } bad[] = {{2, "cap face polygon: vertex is invalid or off plane"},
               {3, "cap face polygon: vertex is invalid or off plane"},
               {4, "cap face polygon: projection overflowed"},
               {5, "cap face polygon: no vertex 5"}};
    // Index 0 is valid in each pair, so one bad vertex is enough to fail the whole polygon. Index
    // 5 is one past the end of the five vertices.
    for (const auto& c : bad) {
        const std::uint32_t idx[] = {0, c.index};
        EXPECT_EQ(project_cap_vertices(idx, frame).error(), c.error);
    }
    const FaceFill fills[] = {FaceFill{{}, FaceTone::Top, 1, 7}, FaceFill{{}, FaceTone::Hole, 2, 8}};
    // The order may name a fill more than once; each mention yields an entry, hence three results
    // from two fills.
    const std::size_t order[] = {1, 0, 1};
    const auto ordered = face_fills_in_order(order, fills);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].face, 8u);
    const std::uint32_t picks[] = {4, 0};
    EXPECT_EQ(points_by_index(picks, frame.vertices)[1], (Vec3{1, 2, 1}));
}

TEST(DrawingLayoutSteps, BalloonPositions) {
    std::map<std::uint64_t, BalloonCandidate> candidates;
    candidates[9] = {{1}, {5, 5}};   // at the centre: leaves through the upper right corner
    candidates[2] = {{2}, {5, 30}};  // straight above
    candidates[5] = {{3}, {5, -3}};  // straight below
    candidates[7] = {{4}, {-9, 5}};  // to the left
    // Results come in key order (2, 5, 7, 9), not by position. Positions run along the box's
    // outline from its lower left corner, counterclockwise: bottom 0 to 10, right to 20, top to
    // 30, left to 40. Straight above the centre meets the top at (5, 10), which is 25.
    const auto p = balloon_perimeter_positions({0, 0}, {10, 10}, {5, 5}, candidates);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].key, 2u);
    EXPECT_NEAR(p[0].position, 25, 1e-12);
    EXPECT_NEAR(p[1].position, 5, 1e-12);
    EXPECT_NEAR(p[2].position, 35, 1e-12);
    EXPECT_NEAR(p[3].position, 20, 1e-9);
    EXPECT_EQ(p[3].identifier[0], 1);
    EXPECT_EQ(p[3].anchor, (Point2{5, 5}));
}

TEST(DrawingLayoutSteps, SheetTextsAndNearestPoints) {
    const de::Text t{{0, 0}, "ab", 2, 0, TextRole::Auto};
    const std::vector<Layer> layers{Layer{"VISIBLE", {t}}, Layer{"visible", {t, de::Line{{0, 0}, {1, 1}}, t}},
                                    Layer{"SECTION_HATCH", {t}}, Layer{"NOTES", {de::Line{{0, 0}, {1, 1}}}}};
    // Only the two texts of "visible" count. The layers "VISIBLE" and "SECTION_HATCH" are passed
    // over, and the names are matched with their case.
    EXPECT_EQ(annotation_text_boxes(layers, 1).size(), 2u);
    // The index names layer 1, entity 2, the second text of "visible", and leaves that one out.
    EXPECT_EQ(annotation_text_boxes(layers, 1, LayerEntityIndex{1, 2}).size(), 1u);
    EXPECT_EQ(annotation_text_boxes(layers, 2)[0].max, (Point2{1.3, 1}));

    // Distances go to the vertices, not to the segments between them: the last polyline's segment
    // passes 0.6 from the origin, yet the answer is 1. The returned polyline index counts in this
    // full list.
    const std::vector<CutPolyline> cuts{{{{9, 9}}, 0}, {{{5, 0}, {1, 0}}, 3}, {{{0, 5}}, 1}, {{{-1, 0}, {3, 3}}, 3}};
    auto n = nearest_edge_point(cuts, 3, 1, {0, 0});
    EXPECT_EQ(n.polyline, 1u);  // (1, 0) and (-1, 0) tie: the first met stays
    EXPECT_EQ(n.point, 1u);
    EXPECT_EQ(n.distance, 1);
    n = nearest_edge_point(cuts, 3, 1, {3, 2.5});
    EXPECT_EQ(n.polyline, 3u);
    EXPECT_EQ(n.point, 1u);
}

TEST(DrawingLayoutSteps, FrameCellWords) {
    using V = std::vector<std::string>;
    // Dashes, underscores and spaces all separate words, and runs of them at either end leave no
    // empty words.
    EXPECT_EQ(characteristic_words("--flat_ness  "), (V{"flat", "ness"}));
    EXPECT_EQ(characteristic_words("true\u2003position"), (V{"true", "position"}));
    // The later "(m)" and "m" become the circled M while the leading "M" stays. "()" and "(" check
    // brackets with nothing inside, and "(é)" a bracketed letter of more than one byte.
    const V words{"M", "(m)", "(MM)", "()", "(", "R", "m", "0.05", "(é)"};
    EXPECT_EQ(modifier_symbol_words(words), (V{"M", "\u24C2", "(MM)", "()", "(", "R", "\u24C2", "0.05", "(é)"}));
    const V cells{"flatness", "0.1"};
    const auto texts = frame_cell_texts(
        cells, [](std::string_view c, bool first) { return std::string(first ? "*" : "") + std::string(c); });
    EXPECT_EQ(texts, (V{"*flatness", "0.1"}));
    const V widths_of{"ab", "abcde", "\u24C2"};
    // Short cells share a least width of 8, and the circled M counts as a short cell although it
    // takes three bytes.
    EXPECT_EQ(frame_cell_widths(widths_of), (std::vector<double>{8, 12, 8}));
    const DrawingEntity entities[] = {de::Line{{0, 0}, {2, 1}}, de::Polyline{}, de::Circle{{0, 0}, 1}};
    // A polyline without points has no box and is skipped, leaving the line and the circle.
    EXPECT_EQ(entity_boxes(entities, 1).size(), 2u);
    // The heading is compared whole, ignoring case and surrounding spaces, so only "Descriptions"
    // survives. The kept entries refer back to this array, which must outlive them.
    const std::pair<std::string, int> columns[] = {{" Description ", 1}, {"Descriptions", 2}, {"DESCRIPTION", 3}};
    const auto kept = bom_columns_without_description(std::span<const std::pair<std::string, int>>(columns));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->second, 2);
    const SheetBox boxes[] = {{{0, 0}, {1, 1}}, {{5, 5}, {6, 6}}};
    EXPECT_EQ(label_candidate_boxes(boxes, [](const SheetBox& b) { return b.min.x > 1; }).size(), 1u);
}

}  // namespace
}  // namespace cad
