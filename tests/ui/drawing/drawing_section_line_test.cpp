// The cutting line of a new section: the first click's view and snapped start with the message
// naming both, squaring of a free second click within 3 degrees of level or upright (and never
// of a snapped one), the minimum length at several sheet scales, and the placement click.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <variant>

#include "ui/drawing/core/drawing_section_line.h"

namespace cad::ui {
namespace {

namespace answer = section_line_answer;

ViewEdge visible_edge(std::vector<Point2> points) {
    ViewEdge edge;
    edge.points = std::move(points);
    edge.visible = true;
    return edge;
}

// A 200 x 100 rectangle of four straight edges from the origin, with a circle of radius 10
// round (150, 50): ends at the corners, midpoints half way along the sides, one centre.
DrawingModeState frame_view(double sheet_scale = 1) {
    DrawingView v;
    v.id = 3;
    v.name = "Front view";
    v.edges.push_back(visible_edge({{0, 0}, {200, 0}}));
    v.edges.push_back(visible_edge({{200, 0}, {200, 100}}));
    v.edges.push_back(visible_edge({{200, 100}, {0, 100}}));
    v.edges.push_back(visible_edge({{0, 100}, {0, 0}}));
    std::vector<Point2> circle;
    for (int i = 0; i <= 32; ++i)
        circle.push_back({150 + 10 * std::cos(i * M_PI / 16), 50 + 10 * std::sin(i * M_PI / 16)});
    v.edges.push_back(visible_edge(circle));
    DrawingModeState s = default_drawing_mode_state();
    s.working.views.push_back(v);
    s.working.pdf_options.scale = sheet_scale;
    return s;
}

std::string message_of(const SectionLineAnswer& a) {
    const auto* m = std::get_if<answer::Message>(&a);
    return m ? m->text : "(not a message)";
}

TEST(DrawingSectionLine, ToleranceIsFourOverTheSheetScaleButNeverBelowFour) {
    const std::pair<double, double> cases[] = {{1, 4}, {0.5, 8}, {0.25, 16}, {2, 4}, {0, 4}, {NAN, 4}, {-1, 4}};
    for (const auto& [scale, tolerance] : cases) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(section_line_tolerance(frame_view(scale)), tolerance);
    }
}

TEST(DrawingSectionLine, FirstClickOffEveryViewChangesNothing) {
    DrawingModeState s = frame_view();
    EXPECT_EQ(section_line_snap(s, 400, 300), SectionLineAnswer{answer::NoView{}});
    EXPECT_TRUE(std::holds_alternative<section_line::None>(s.section_line_state));
}

TEST(DrawingSectionLine, StartSnapsAndTheMessageSaysWhere) {
    struct Case {
        Point2 click;
        Point2 start;
        const char* where;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, " at an end"},
        {{151, 49}, {150, 50}, " at a centre"},
        {{101, 1}, {100, 0}, " at a midpoint"},
        {{40, 40}, {40, 40}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        DrawingModeState s = frame_view();
        EXPECT_EQ(message_of(section_line_snap(s, c.click.x, c.click.y)),
                  fmt::format("Section View: cutting line started on FRONT VIEW{}; click its other end", c.where));
        const auto* started = std::get_if<section_line::Started>(&s.section_line_state);
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(started->view, 3u);
        // A centre is fitted through the circle's points, so it lands within rounding of it.
        EXPECT_NEAR(started->start.x, c.start.x, 1e-9);
        EXPECT_NEAR(started->start.y, c.start.y, 1e-9);
    }
}

TEST(DrawingSectionLine, FreeEndWithinThreeDegreesOfLevelOrUprightIsSquared) {
    struct Case {
        double degrees;
        bool level, upright;
    };
    const Case cases[] = {{2, true, false},     {2.9, true, false},  {3.1, false, false}, {45, false, false},
                          {86.9, false, false}, {87.1, false, true}, {88, false, true},   {178, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        DrawingModeState s = frame_view();
        section_line_snap(s, 60, 40);
        const double a = c.degrees * M_PI / 180;
        const Point2 click{60 + 35 * std::cos(a), 40 + 35 * std::sin(a)};
        EXPECT_EQ(message_of(section_line_snap(s, click.x, click.y)),
                  "Section View: click beside the line where the section goes");
        const auto* line = std::get_if<section_line::Complete>(&s.section_line_state);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->start, (Point2{60, 40}));
        const Point2 expected{c.upright ? 60 : click.x, c.level ? 40 : click.y};
        EXPECT_EQ(line->end, expected);
    }
}

TEST(DrawingSectionLine, SnappedEndIsNeverSquared) {
    DrawingModeState s = frame_view();
    // One degree off level to the circle's centre: a free end there would be levelled.
    section_line_snap(s, 40, 48);
    section_line_snap(s, 151, 50.5);
    const auto* line = std::get_if<section_line::Complete>(&s.section_line_state);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->end.x, 150, 1e-9);
    EXPECT_NEAR(line->end.y, 50, 1e-9);
    EXPECT_NE(line->end.y, 48);
}

TEST(DrawingSectionLine, EndTooNearTheStartKeepsTheLineStarted) {
    struct Case {
        double scale;
        double length;
        bool complete;
    };
    // The shortest line is a quarter of the tolerance: 1 mm at scale 1 and 2, 2 mm at 0.5.
    const Case cases[] = {{1, 0.5, false}, {1, 1.5, true}, {0.5, 1.5, false}, {0.5, 2.5, true}, {2, 1.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("scale {} length {}", c.scale, c.length));
        DrawingModeState s = frame_view(c.scale);
        section_line_snap(s, 40, 40);
        const std::string text = message_of(section_line_snap(s, 40 + c.length, 40));
        if (c.complete) {
            EXPECT_TRUE(std::holds_alternative<section_line::Complete>(s.section_line_state));
        } else {
            EXPECT_EQ(text, "Section View: click the other end of the cutting line, away from its start");
            EXPECT_TRUE(std::holds_alternative<section_line::Started>(s.section_line_state));
        }
    }
    DrawingModeState s = frame_view();
    section_line_snap(s, 40, 40);
    section_line_snap(s, NAN, 40);
    EXPECT_TRUE(std::holds_alternative<section_line::Started>(s.section_line_state));
}

TEST(DrawingSectionLine, ThirdClickAnswersTheFinishedLineAndLeavesTheState) {
    DrawingModeState s = frame_view();
    section_line_snap(s, 40, 40);
    section_line_snap(s, 70, 70);
    const SectionLineAnswer third = section_line_snap(s, 300, 300);
    EXPECT_EQ(third, SectionLineAnswer{(answer::Complete{3, {40, 40}, {70, 70}})});
    EXPECT_EQ(section_line_snap(s, 0, 0), third);
}

}  // namespace
}  // namespace cad::ui
