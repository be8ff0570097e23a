// Section view frames, edit refusals, jog edges and the cutting plane drawn on the parent.

#include "drawing/view_section.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cad {
namespace {

TEST(ViewSection, FramesLookAlongThePlaneNormal) {
    struct Case {
        Plane plane;
        Vec3 right;
        Vec3 up;
    };
    // Right x up is the reverse of the plane normal in each case: in the first, (1, 0, 0) x (0,
    // -1, 0) = (0, 0, -1) against a normal of +z. The third plane's axes are 3 and 2 long, yet
    // right and up must have length 1.
    const std::vector<Case> cases{
        {Plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 0, 0}, {0, -1, 0}},
        {Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, -1, 0}, {0, 0, 1}},
        {Plane{{0, 0, 0}, {0, 0, 3}, {2, 0, 0}}, {1, 0, 0}, {0, 0, 1}},  // normal +y, axes not unit
    };
    for (const Case& c : cases) {
        const auto frame = section_plane_frame(c.plane);
        ASSERT_TRUE(frame) << frame.error();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(frame->right[i], c.right[i], 1e-12);
            EXPECT_NEAR(frame->up[i], c.up[i], 1e-12);
        }
        EXPECT_EQ(frame->stored_right, frame->right);
        EXPECT_EQ(frame->stored_sight, frame->direction);
        // The eye sits 1000 before the plane's origin, measured along the sight.
        const Vec3 eye_offset = c.plane.origin - frame->eye;
        EXPECT_NEAR(dot(eye_offset, frame->direction), 1000, 1e-9);
    }
    // The two axes are parallel, so their cross product is zero and there is no normal to look
    // along.
    EXPECT_EQ(section_plane_frame(Plane{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).error(),
              "section view: the cutting plane must be finite and non-degenerate");
    EXPECT_FALSE(section_plane_frame(Plane{{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}}));

    SectionViewSpec drawn;
    drawn.plane = Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    drawn.line = SectionLineSpec{1, {1, 5, 1}};  // its part along the normal (0, -1, 0) is dropped
    // The normal is (1, 0, 0) x (0, 0, 1) = (0, -1, 0). Without the 5 along it the line is (1, 0,
    // 1), and at unit length its first component is 1 / sqrt(2).
    const auto frame = section_view_frame(drawn);
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_NEAR(frame->right[0], 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(frame->right[1], 0, 1e-12);
    // This line runs wholly along the normal, so nothing is left of it to serve as the view's
    // right.
    drawn.line->right = {0, 1, 0};
    EXPECT_EQ(section_view_frame(drawn).error(), "section view: the drawn cutting line no longer gives a valid view");
}

TEST(ViewSection, EditRefusals) {
    std::vector<DrawingView> views{DrawingView{.id = 1, .name = "Front"}, DrawingView{.id = 2, .name = "SECTION A-A"},
                                   DrawingView{.id = 3, .name = "SECTION B-B"}};
    views[1].section = SectionViewSpec{};
    views[2].section = SectionViewSpec{};
    views[2].section->line = SectionLineSpec{1, {1, 0, 0}};
    // The leading 2 ties the dimension to view 2. The other views get the same list below but are
    // refused on other grounds.
    std::vector<Dimension> dimensions{Dimension{dimension_kind::Radial{{2, 0, 0}}}};
    EXPECT_EQ(check_section_view_editable(views, dimensions, 9).error(), "The section view no longer exists");
    EXPECT_EQ(check_section_view_editable(views, dimensions, 1).error(),
              "Front was created before section views were editable; recreate it to change its cut");
    EXPECT_EQ(check_section_view_editable(views, dimensions, 3).error(),
              "SECTION B-B's cutting line was drawn on a view; delete it and draw the line again to change its cut");
    EXPECT_EQ(check_section_view_editable(views, dimensions, 2).error(),
              "Delete the 1 dimension(s) on SECTION A-A; their edge references would not survive the rebuild");
    EXPECT_TRUE(check_section_view_editable(views, {}, 2));
}

TEST(ViewSection, JogEdgesOnAStepLineAreDropped) {
    // Normal +z: right (1, 0, 0), up (0, -1, 0); the plane's x axis is the sheet x.
    const Plane plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<HlrPolyline> lines{
        {{{20, 0}, {20, 9}}, false},  // on the step at 20
        {{{20, 0}, {21, 9}}, false},  // leaves it
        {{{50, -3}, {50, 3}}, true},  // on the step at 50
        {{{20, 4}}, false},           // a single point stays
    };
    // Each step is a position along the sheet x and the offset that holds from there. An edge goes
    // when all its points sit on a step position; the one from (20, 0) to (21, 9) ends 1 off and
    // stays. The flag does not matter: the two dropped edges differ in it.
    const std::vector<SectionStep> steps{{20, 5}, {50, 0}};
    const auto kept = drop_jog_edges(lines, plane, steps);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(*kept, (std::vector<HlrPolyline>{lines[1], lines[3]}));
    EXPECT_EQ(*drop_jog_edges(lines, plane, {}), lines);
    // Steps cannot be placed on a plane without a normal, so this is an error, not an unfiltered
    // list.
    EXPECT_FALSE(drop_jog_edges(lines, Plane{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, steps));
}

TEST(ViewSection, PolylinesOnParallelLinesAreDropped) {
    const std::vector<HlrPolyline> lines{
        {{{2, 0}, {2.0000005, 5}}, false},  // within 1e-6 of x = 2 all along
        {{{2, 0}, {2.01, 5}}, false},
        {{{2, 0}}, true},  // a single point stays
    };
    const std::vector<double> offsets{7, 2};
    // A point is measured by its dot product with (1, 0), here its x. The first polyline reads 2
    // and 2.0000005, both within 1e-6 of the offset 2; the second ends at 2.01 and is kept.
    EXPECT_EQ(drop_polylines_on_lines(lines, {1, 0}, offsets), (std::vector<HlrPolyline>{lines[1], lines[2]}));
    EXPECT_EQ(drop_polylines_on_lines(lines, {1, 0}, {}), lines);
    // Along b = (0, 1) the same lines sit on no offset line.
    EXPECT_EQ(drop_polylines_on_lines(lines, {0, 1}, offsets), lines);
}

// A parent whose outline spans x from -20 to 40 and y from -10 to 10. The outline is already in
// sheet units: the scale acts on the steps, not on these points.
DrawingView top_parent(double scale) {
    DrawingView view{.id = 1, .name = "Top", .scale = scale};
    view.edges = {ViewEdge{{{-20, -10}, {40, -10}, {40, 10}, {-20, 10}}, true, std::nullopt, std::nullopt}};
    return view;
}

TEST(ViewSection, SteppedCuttingLineJogsAtItsSteps) {
    const std::vector<SectionStep> steps{{50, 0}, {20, 5}};  // sorted by position before use
    const auto line = build_cutting_line(top_parent(0.5), std::nullopt, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0},
                                         Point2{0, 0}, steps, "Section C-C");
    ASSERT_TRUE(line);
    // The ends lie 8 beyond the outline, at -28 and 48. At scale 0.5 the step {20, 5} gives a jog
    // at x = 10 to y = 2.5, and {50, 0} one at x = 25 back to 0. Unsorted, the line would double
    // back on itself.
    EXPECT_EQ(line->points, (std::vector<Point2>{{-28, 0}, {10, 0}, {10, 2.5}, {25, 2.5}, {25, 0}, {48, 0}}));
    using Seg = std::pair<Point2, Point2>;
    EXPECT_EQ(line->thick_segments,
              (std::vector<Seg>{{{-28, 0}, {-23, 0}}, {{48, 0}, {43, 0}}, {{10, 0}, {10, 2.5}}, {{25, 2.5}, {25, 0}}}));
    EXPECT_EQ(line->letter, 'C');
    EXPECT_EQ(line->start_direction, (Point2{0, 1}));
    EXPECT_EQ(line->parent, 1u);
    // Seen end-on (the line direction along the sight) there is no line.
    EXPECT_FALSE(build_cutting_line(top_parent(1), std::nullopt, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0},
                                    std::nullopt, {}, "S"));
}

TEST(ViewSection, CutThroughARemovedIntervalIsSqueezedIntoTheGap) {
    // The parent is broken at x 0..20 with gap 4; the unbroken view spans -20..40 across x.
    const BrokenViewSpec breaks{BreakAxis::Horizontal, {{0, 20}}, 4, BreakStyle::Straight};
    const std::vector<SectionStep> steps{{10, 5}};
    const auto line =
        build_cutting_line(top_parent(1), breaks, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, Point2{0, 0}, steps, "S");
    ASSERT_TRUE(line);
    // Up to x = 0 nothing moves, 0..20 shrinks into the gap of 4, and what lies beyond shifts back
    // by 16. The step at 10 lands at 10 * 4 / 20 = 2, and the end at 40 + 8 = 48 lands at 32.
    EXPECT_EQ(line->points, (std::vector<Point2>{{-28, 0}, {2, 0}, {2, 5}, {32, 5}}));
}

TEST(ViewSection, LabelSearchStepsAlongTheLineBeforeTheArrow) {
    const std::vector<SheetBox> notes{{{0, 0}, {3, 3}}};
    EXPECT_EQ(place_label_clear(2, 3, 4, notes, {10, 10}, {1, 0}, {0, 1}), (Point2{10, 10}));
    EXPECT_EQ(place_label_clear(2, 3, 4, notes, {1, 1}, {1, 0}, {0, 1}), (Point2{5, 1}));
    const std::vector<SheetBox> wide{{{-10, 0}, {3, 3}}};
    // One step along the line, to (-3, 1), is still inside the box, so the arrow way is tried. Its
    // (0, 2) counts as a unit direction: y becomes 1 + 4 = 5, not 9.
    EXPECT_EQ(place_label_clear(2, 3, 4, wide, {1, 1}, {-1, 0}, {0, 2}), (Point2{1, 5})) << "the arrow way, same step";
    const std::vector<SheetBox> wall{{{-100, -100}, {100, 100}}};
    // When no clear spot is found the label stays at its anchor, overlap and all.
    EXPECT_EQ(place_label_clear(2, 3, 4, wall, {1, 1}, {1, 0}, {0, 1}), (Point2{1, 1}));
}

TEST(ViewSection, CuttingPlaneLayerDrawsLineEndsArrowsAndLetters) {
    CuttingLine line;
    line.points = {{0, 0}, {40, 0}};
    line.thick_segments = {{{0, 0}, {5, 0}}, {{40, 0}, {35, 0}}};
    line.start = {0, 0};
    line.end = {40, 0};
    line.start_direction = line.end_direction = {0, 1};
    line.letter = 'A';
    DrawingSheet sheet;
    // A note over the first letter's anchor (3 beyond the start): the letter steps out by 4 / s.
    sheet.layers.push_back({"NOTES", {drawing_entity::Text{{-4, 0}, "XX", 3, 0, TextRole::Auto}}});
    cutting_plane_layer(sheet, line, 2);
    ASSERT_EQ(sheet.layers.size(), 3u);
    const Layer& plane = sheet.layers[1];
    ASSERT_EQ(plane.name, "CUTTING_PLANE");
    ASSERT_EQ(plane.entities.size(), 3u);
    EXPECT_EQ(plane.entities[0], (DrawingEntity{drawing_entity::Line{{0, 0}, {40, 0}}}));
    const auto& first = std::get<drawing_entity::Text>(plane.entities[1]);
    EXPECT_EQ(first.value, "A");
    EXPECT_EQ(first.height, 3.0);
    EXPECT_EQ(first.position, (Point2{-3 - 2, 0})) << "the anchor, then one step of 4 / s outwards";
    EXPECT_EQ(std::get<drawing_entity::Text>(plane.entities[2]).position, (Point2{43, 0}));
    const Layer& ends = sheet.layers[2];
    ASSERT_EQ(ends.name, "CUTTING_PLANE_ENDS");
    ASSERT_EQ(ends.entities.size(), 6u) << "two thick ends and two barbs at each end";
    const auto& barb = std::get<drawing_entity::Line>(ends.entities[2]);
    // The arrow's tip is the line's end itself. The squares of the two factors below add up to 1,
    // so the barb is 3.5 long, and it runs back against the direction (0, 1).
    EXPECT_EQ(barb.start, (Point2{0, 0}));
    EXPECT_NEAR(barb.end.x, 3.5 * 0.34289780745545134, 1e-12);
    EXPECT_NEAR(barb.end.y, -3.5 * 0.9393727128473789, 1e-12);

    DrawingSheet untouched;
    // A line without points adds no layers, not even empty ones.
    cutting_plane_layer(untouched, CuttingLine{}, 1);
    EXPECT_TRUE(untouched.layers.empty());
}

}  // namespace
}  // namespace cad
