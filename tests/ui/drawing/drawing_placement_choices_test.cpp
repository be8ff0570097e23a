// The decisions of the view placement panels, headless:
// - the pick reset of the Detail and Break tools on another view but not on the same one;
// - the cutting-line prompts;
// - the orientation list: ten standard orientations, then the live source's named views (the
//   assembly's when the drawing came from the assembly);
// - Place to right: the projected view asked for at its place point, the enlarged detail as the
//   tool's third click right of the composed content, the section right of it; a failed
//   composition reports and places nothing.
#include "ui/drawing/core/drawing_placement_choices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/assembly_doc.h"
#include "support/box_view.h"
#include "support/recording_view_commands.h"
#include "support/special_values.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

namespace o = model_view_orientation;
using Call = cad::test::RecordingViewCommands::Call;

using cad::test::kInf;
using cad::test::kNaN;

ViewEdge edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

std::vector<std::string> labels(const std::vector<ModelViewOrientation>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(model_view_orientation_label(c));
    return out;
}

// A box on the sheet about (100, 100), 40 x 40, drawn on the sheet's layers too, so the
// composed content ends where the box does.
DrawingModeState box_sheet() {
    DrawingModeState s = default_drawing_mode_state();
    DrawingView box = cad::test::box_view(1, {100, 100}, 20, 20);
    s.working.sheet.layers.push_back(Layer{"VISIBLE", {drawing_entity::Polyline{box.edges[0].points, true, {}, {}}}});
    s.working.views = {box};
    return s;
}

// A dimension the composition refuses on a page without standard views.
void break_composition(DrawingModeState& s) {
    Dimension overall;
    overall.kind = dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width};
    s.working.dimensions.push_back(overall);
}

TEST(DrawingPlacementChoices, AnotherToolViewStartsThePicksOverTheSameOneKeepsThem) {
    DrawingModeState s = box_sheet();
    s.working.views.push_back(cad::test::box_view(2, {300, 100}));
    set_drawing_tool(s, DrawingToolKind::Detail);
    s.detail_stage = detail_stage::CentrePicked{{110, 100}};
    s.break_first_edge = Point2{1, 2};
    s.selected_note = 3;

    EXPECT_FALSE(choose_tool_view(s, s.detail_parent_view, 1)) << "the same view";
    EXPECT_TRUE(std::holds_alternative<detail_stage::CentrePicked>(s.detail_stage));
    EXPECT_TRUE(s.break_first_edge);

    EXPECT_TRUE(choose_tool_view(s, s.detail_parent_view, 2));
    EXPECT_EQ(s.detail_parent_view, 2u);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage)) << "the next click sets a new centre";
    EXPECT_FALSE(s.break_first_edge);
    EXPECT_EQ(s.active_tool, DrawingToolKind::Detail);
    EXPECT_EQ(s.selected_note, 3u);

    s.break_first_edge = Point2{1, 2};
    EXPECT_TRUE(choose_tool_view(s, s.break_view, 2));
    EXPECT_FALSE(s.break_first_edge);
}

TEST(DrawingPlacementChoices, CuttingLinePrompts) {
    EXPECT_EQ(cutting_line_prompt_text(section_line::None{}),
              "click two points on a view to draw it (it snaps to centres, ends and midpoints, and squares when "
              "nearly level or upright), then click beside it where the section goes");
    EXPECT_EQ(cutting_line_prompt_text(section_line::Started{}), "click the other end of the cutting line");
    EXPECT_EQ(cutting_line_prompt_text(section_line::Complete{}), "click beside the line where the section goes");
}

TEST(DrawingPlacementChoices, OrientationsAreTheTenStandardOnesThenTheSourcesNamedViews) {
    const std::vector<std::string> standard{"*Front",  "*Back",      "*Left",     "*Right",     "*Top",
                                            "*Bottom", "*Isometric", "*Dimetric", "*Trimetric", "*Current"};
    AppState app;
    app.active_session().part.named_views = {{"Zed", NamedView{}}, {"Aft", NamedView{}}};
    app.active_session().assembly().named_views = {{"Exploded", NamedView{}}};
    drawing_mode_state(app.active_session()).source_mode = 0;
    std::vector<std::string> part = standard;
    part.insert(part.end(), {"Aft", "Zed"});  // in the map's order
    EXPECT_EQ(labels(model_view_orientation_choices(app.active_session())), part);
    EXPECT_EQ(model_view_orientation_choices(app.active_session()).back(), ModelViewOrientation(o::Named{"Zed"}));

    drawing_mode_state(app.active_session()).source_mode = 3;
    std::vector<std::string> assembly = standard;
    assembly.push_back("Exploded");
    EXPECT_EQ(labels(model_view_orientation_choices(app.active_session())), assembly);

    drawing_mode_state(app.active_session())
        .source_mode.reset();  // a drawing opened from its file: the part's, as ever
    EXPECT_EQ(labels(model_view_orientation_choices(app.active_session())), part);
}

TEST(DrawingPlacementChoices, PlaceProjectedToRightAsksForThePointRightOfItsParent) {
    DrawingView parent = cad::test::box_view(3, {50, 40}, 10, 5);  // x 40..60, y 35..45
    parent.edges.push_back(edge({{kNaN, 500}, {100, kInf}}));
    parent.edges.push_back(edge({{70, 20}}, false));  // hidden edges count too
    const std::vector<DrawingView> views = {cad::test::box_view(1, {0, 0}), parent};

    DrawingView empty = parent;
    empty.edges = {edge({{kNaN, 0}, {0, kInf}})};
    const std::vector<DrawingView> no_geometry = {empty};

    AppState app;
    drawing_mode_state(app.active_session()).working.views = views;
    drawing_mode_state(app.active_session()).projected_parent_view = 3;
    cad::test::RecordingViewCommands commands;
    EXPECT_EQ(place_projected_to_right(DrawingContext{app}, commands), "recorded create_projected_view");
    EXPECT_EQ(commands.calls, (std::vector<Call>{{"create_projected_view", 71, 32.5, 3}}));

    drawing_mode_state(app.active_session()).working.views = no_geometry;
    EXPECT_EQ(place_projected_to_right(DrawingContext{app}, commands), "Projected view: parent view has no geometry");
    drawing_mode_state(app.active_session()).projected_parent_view = 9;
    EXPECT_EQ(place_projected_to_right(DrawingContext{app}, commands), "Projected view: parent view has no geometry");
    EXPECT_EQ(commands.calls.size(), 1u) << "nothing is asked for without geometry";
}

TEST(DrawingPlacementChoices, PlaceDetailToRightIsTheToolsThirdClick) {
    DrawingModeState s = box_sheet();
    set_drawing_tool(s, DrawingToolKind::Detail);
    EXPECT_EQ(place_detail_to_right(s), std::nullopt) << "not before the radius is set";
    ASSERT_TRUE(detail_tool_click(s, 118, 100));
    EXPECT_EQ(place_detail_to_right(s), std::nullopt);
    ASSERT_TRUE(detail_tool_click(s, 118, 108));

    EXPECT_EQ(composed_right_edge(s, -kInf), 120.0) << "the box's right side";

    DrawingModeState failing = s;
    break_composition(failing);
    const auto refused = place_detail_to_right(failing);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->starts_with("Drawing could not render: ")) << *refused;
    EXPECT_TRUE(std::holds_alternative<detail_stage::RadiusPicked>(failing.detail_stage)) << "nothing placed";
    EXPECT_EQ(failing.working.views.size(), 1u);

    EXPECT_EQ(place_detail_to_right(s), "Placed DETAIL A");
    ASSERT_EQ(s.working.views.size(), 2u);
    ASSERT_TRUE(s.working.views[1].detail);
    // Radius 8 at the default 2x: the centre 20 + 16 mm right of the content, level with (118, 100).
    EXPECT_EQ(s.working.views[1].detail->placement, (Point2{156, 100}));
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select) << "as after a third click";

    // A sheet whose composition is empty has no right edge: the tool refuses the point.
    DrawingModeState blank = default_drawing_mode_state();
    blank.working.views = {cad::test::box_view(1, {100, 100}, 20, 20)};
    set_drawing_tool(blank, DrawingToolKind::Detail);
    blank.detail_stage = detail_stage::RadiusPicked{{118, 100}, 8};
    EXPECT_EQ(composed_right_edge(blank, -kInf), -kInf);
    EXPECT_EQ(place_detail_to_right(blank), "Detail: choose a finite point on the sheet");
    EXPECT_EQ(blank.working.views.size(), 1u);
}

TEST(DrawingPlacementChoices, PlaceSectionToRightOfTheComposedContent) {
    AppState app;
    drawing_mode_state(app.active_session()) = box_sheet();
    drawing_mode_state(app.active_session()).working.pdf_options.scale = 0.5;
    cad::test::RecordingViewCommands commands;
    EXPECT_EQ(place_section_to_right(DrawingContext{app}, commands), "recorded create_section_view");
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(commands.calls[0].x, 120 + 72.8);

    // The section panel folds from 0: an empty composition places at 72.8.
    drawing_mode_state(app.active_session()).working.sheet.layers.clear();
    drawing_mode_state(app.active_session()).working.views.clear();
    place_section_to_right(DrawingContext{app}, commands);
    ASSERT_EQ(commands.calls.size(), 2u);
    EXPECT_DOUBLE_EQ(commands.calls.back().x, 72.8);
    break_composition(drawing_mode_state(app.active_session()));
    const std::string refused = place_section_to_right(DrawingContext{app}, commands);
    EXPECT_TRUE(refused.starts_with("Drawing could not render: ")) << refused;
    EXPECT_EQ(commands.calls.size(), 2u) << "nothing placed on a failed composition";
}

}  // namespace
}  // namespace cad::ui
