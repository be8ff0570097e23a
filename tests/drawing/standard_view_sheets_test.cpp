// The finishing steps of a sheet of standard views, on hand-made views:
// - view labels: only labelled views with points, 22 mm below the lowest point and level with the
//   leftmost one, 2.5 high, on a fresh "VIEW_LABELS" layer each call;
// - cosmetic thread marks: the view's placement read off its first points, a three-quarter arc
//   for a thread seen end-on (side-line flag or not), two hidden side lines only when asked for,
//   nothing for a view without points;
// - the marks of a rebuilt part's thread rings.
#include "drawing/standard_view_sheets.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace cad {
namespace {

namespace e = drawing_entity;

DrawingView view_with_points(std::string name, std::vector<Point2> points, double scale = 1) {
    DrawingView view;
    view.name = std::move(name);
    view.scale = scale;
    if (!points.empty()) view.edges.push_back(ViewEdge{.points = std::move(points), .visible = true});
    return view;
}

TEST(ViewLabels, CaptionsGoBelowTheirViews) {
    DrawingView model = view_with_points("VIEW Z", {{0, 0}, {5, 5}});
    model.model_view = ModelViewSpec{};
    const std::vector<DrawingView> views{
        view_with_points("front", {{0, 0}, {10, 10}}),               // a standard view: no caption
        view_with_points("View B", {{40, 30}, {70, 12}, {55, 80}}),  // 22 below y = 12, at x = 40
        view_with_points("VIEW C", {}),                              // nothing to hang it on
        model,
    };
    DrawingSheet sheet{{Layer{"VISIBLE", {}}}};
    refresh_view_labels(sheet, views);
    refresh_view_labels(sheet, views);
    ASSERT_EQ(sheet.layers.size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(sheet.layers[i].name, "VIEW_LABELS");
        ASSERT_EQ(sheet.layers[i].entities.size(), 1u);
        EXPECT_EQ(
            std::get<e::Text>(sheet.layers[i].entities[0]),
            (e::Text{.position = {40, -10}, .value = "VIEW B", .height = 2.5, .rotation = 0, .role = TextRole::Auto}));
    }
}

TEST(CosmeticThreadMarks, EndOnArcsAndSideLines) {
    // The front view looks along +y with x to the right and z up; the sheet view is the
    // projection scaled by 2 and moved by (100, 50).
    TypedView front{
        .name = "front", .edges = {{.points = {{1, 2}, {3, 2}}}}, .orientation = StandardViewOrientation::Front};
    const std::vector<DrawingView> views{view_with_points("front", {{102, 54}, {106, 54}}, 2)};
    struct Case {
        const char* name;
        CylinderMark mark;
        std::vector<DrawingEntity> hidden;
    };
    const Case cases[] = {
        {"end on, no side lines asked",
         {.show_side = false, .length = 4, .center = {5, 0, 3}, .axis = {0, 1, 0}, .radius = 1},
         {e::Arc{{110, 56}, 2, 0, 4.71238898038469, false}}},
        {"end on within 18 degrees",
         {.show_side = true, .length = 4, .center = {5, 0, 3}, .axis = {0, 0.96, 0.28}, .radius = 1},
         {e::Arc{{110, 56}, 2, 0, 4.71238898038469, false}}},
        {"from the side with side lines",
         {.show_side = true, .length = 4, .center = {5, 0, 3}, .axis = {1, 0, 0}, .radius = 1},
         {e::Line{{110, 54}, {118, 54}}, e::Line{{110, 58}, {118, 58}}}},
        {"from the side without them",
         {.show_side = false, .length = 4, .center = {5, 0, 3}, .axis = {1, 0, 0}, .radius = 1},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingSheet sheet{{Layer{"VISIBLE", {}}, Layer{"HIDDEN", {}}}};
        const std::vector<CylinderMark> marks{c.mark};
        add_cosmetic_thread_marks(sheet, std::vector<TypedView>{front}, views, marks);
        ASSERT_EQ(sheet.layers.size(), 2u);
        EXPECT_EQ(sheet.layers[1].entities, c.hidden);
    }

    // A view without points gets no marks, and neither does one without a projection.
    DrawingSheet sheet{{Layer{"HIDDEN", {}}}};
    const std::vector<CylinderMark> marks{{.center = {5, 0, 3}, .axis = {0, 1, 0}, .radius = 1}};
    add_cosmetic_thread_marks(sheet, std::vector<TypedView>{front},
                              std::vector<DrawingView>{view_with_points("front", {})}, marks);
    add_cosmetic_thread_marks(sheet, std::vector<TypedView>{}, views, marks);
    EXPECT_TRUE(sheet.layers[0].entities.empty());
}

TEST(CosmeticThreadMarks, RingsOfTheRebuiltPart) {
    CosmeticThreadRing shallow{.center = {1, 2, 3}, .axis = {0, 0, -1}, .radius = 2.5};
    CosmeticThreadRing deep = shallow;
    deep.thread_depth = 12;
    const std::vector<CylinderMark> marks = cosmetic_thread_marks(std::vector<CosmeticThreadRing>{shallow, deep});
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0],
              (CylinderMark{.show_side = false, .length = 0, .center = {1, 2, 3}, .axis = {0, 0, -1}, .radius = 2.5}));
    EXPECT_EQ(marks[1],
              (CylinderMark{.show_side = true, .length = 12, .center = {1, 2, 3}, .axis = {0, 0, -1}, .radius = 2.5}));
}

}  // namespace
}  // namespace cad
