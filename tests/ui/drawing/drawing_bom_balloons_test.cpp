// Place BOM, the Balloon tool and Auto Balloon:
// - Place BOM puts the page's BOM at the click, makes the one-row BOM of a part drawing (a part
//   source, or no source with a live part), refuses an assembly drawing without one, returns to
//   Select, and says when the BOM pushes the sheet off its paper; a table dropped over a balloon
//   moves clear of it, up, right or down, whichever is least and free of the views;
// - the Balloon tool's first click picks the nearest visible component edge within
//   max(4 / scale, 4) and refuses misses, hidden edges and components outside the BOM; the
//   second places the balloon, and always uses up the pending pick;
// - in views that know no components the BOM panel's item is anchored on any edge;
// - Auto Balloon targets the selected view, then the Isometric standard view, then the first
//   view with component edges; it balloons each item once, says so with the label in capitals,
//   and a second run finds nothing to add.
#include <gtest/gtest.h>

#include <string>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/sheet_composer.h"
#include "support/box_view.h"
#include "support/fixed_ids.h"
#include "ui/drawing/core/drawing_bom_balloons.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using cad::test::box_view;
using cad::test::fixed_id;

const ComponentId kBody = fixed_id<ComponentId>(0xc1, 1);
const ComponentId kPin = fixed_id<ComponentId>(0xc2, 2);
const ComponentId kSuppressed = fixed_id<ComponentId>(0xc3, 3);

ViewEdge edge(std::vector<Point2> points, std::optional<ComponentId> component, bool visible = true) {
    ViewEdge e;
    e.points = std::move(points);
    e.visible = visible;
    e.component = component;
    return e;
}

// View 1 "a" about (50, 50): the body's outline (40..60 square), the pin across its middle, a
// suppressed part's edge at y = 35 and a hidden one at y = 45. View 2 "Iso" about (150, 50)
// shows only the body; view 3 "Plain" knows no components.
DrawingModeState assembly_state() {
    DrawingModeState state = default_drawing_mode_state();
    DrawingView a = box_view(1, {50, 50});
    a.name = "a";
    a.edges[0].component = kBody;
    a.edges.push_back(edge({{45, 50}, {55, 50}}, kPin));
    a.edges.push_back(edge({{40, 35}, {60, 35}}, kSuppressed));
    a.edges.push_back(edge({{40, 45}, {60, 45}}, kSuppressed, false));
    DrawingView iso = box_view(2, {150, 50});
    iso.name = "Iso";
    iso.edges[0].component = kBody;
    DrawingView plain = box_view(3, {250, 50});
    plain.name = "Plain";
    state.working.views = {a, iso, plain};
    state.working.sheet.layers = {Layer{"VISIBLE", {}}};
    DrawingBom bom;
    bom.component_items = {{kBody, 1}, {kPin, 2}};
    state.working.bom = bom;
    state.working.source = drawing_source::Assembly{};
    return state;
}

DrawingModeState plain_views_state() {
    DrawingModeState state = assembly_state();
    for (DrawingView& view : state.working.views)
        for (ViewEdge& e : view.edges) e.component.reset();
    return state;
}

std::vector<da::Balloon> balloons(const DrawingModeState& state) {
    std::vector<da::Balloon> out;
    for (const DrawingAnnotation& annotation : state.working.annotations.annotations)
        if (const auto* balloon = std::get_if<da::Balloon>(&annotation)) out.push_back(*balloon);
    return out;
}

TEST(DrawingPlaceBom, PartDrawingGetsItsOneRowBomAtTheClick) {
    const std::map<std::string, std::string> properties{{"Title", "Bracket"}, {"PartNo", "BR-1"}};
    struct Case {
        std::optional<DrawingSource> source;
        std::optional<std::uint8_t> source_mode;
        std::optional<std::filesystem::path> path;
    };
    const Case cases[] = {
        {drawing_source::Part{"/parts/bracket.cadpart", "f"}, std::nullopt, "/parts/bracket.cadpart"},
        {std::nullopt, std::uint8_t{0}, std::nullopt},  // a live part document as the source
    };
    for (const Case& c : cases) {
        DrawingModeState state = default_drawing_mode_state();
        state.working.source = c.source;
        state.source_mode = c.source_mode;
        state.working.source_properties = properties;
        set_drawing_tool(state, DrawingToolKind::Bom);
        state.balloon_pending = BalloonPending{kBody, {1, 1}, 1};

        EXPECT_EQ(place_bom(state, 120, 30).value(), "BOM placed");
        EXPECT_EQ(state.working.bom, part_drawing_bom(properties, c.path, Point2{120, 30}));
        EXPECT_EQ(state.working.bom->source, BomSource::Part);
        EXPECT_EQ(state.active_tool, DrawingToolKind::Select);
        EXPECT_FALSE(state.balloon_pending);
    }
}

TEST(DrawingPlaceBom, MovesAnExistingBomAndRefusesAnAssemblyWithout) {
    DrawingModeState state = assembly_state();
    const DrawingBom old = *state.working.bom;
    EXPECT_EQ(place_bom(state, 10, 20).value(), "BOM placed");
    DrawingBom moved = old;
    moved.origin = Point2{10, 20};
    EXPECT_EQ(state.working.bom, moved);

    for (const std::optional<std::uint8_t> mode : {std::optional<std::uint8_t>{}, std::optional<std::uint8_t>{3}}) {
        DrawingModeState without = assembly_state();
        without.working.bom.reset();
        if (!mode) without.working.source.reset();
        without.source_mode = mode;
        without.active_tool = DrawingToolKind::Bom;
        EXPECT_EQ(place_bom(without, 10, 20).error(), "This sheet has no bill of materials to place");
        EXPECT_FALSE(without.working.bom);
        EXPECT_EQ(without.active_tool, DrawingToolKind::Bom);
    }
}

// The boxes of the composed layer's lines and circles.
std::vector<SheetBox> composed_boxes(const DrawingModeState& state, std::string_view layer) {
    std::vector<SheetBox> out;
    auto sheet = compose_sheet(state.working);
    EXPECT_TRUE(sheet) << sheet.error().to_string();
    if (!sheet) return out;
    for (const Layer& l : sheet->layers)
        if (l.name == layer)
            for (const DrawingEntity& e : l.entities)
                if (!std::holds_alternative<drawing_entity::Text>(e))
                    if (auto box = entity_bounds(e, 1.0)) out.push_back(*box);
    return out;
}

TEST(DrawingPlaceBom, ATableDroppedOverABalloonMovesClearOfIt) {
    DrawingModeState state = assembly_state();
    for (const char* name : {"body", "pin"}) {
        BomRow row;
        row.index = state.working.bom->rows.size() + 1;
        row.component_name = row.part_file_stem = name;
        row.quantity = 1;
        state.working.bom->rows.push_back(std::move(row));
    }
    state.working.annotations.annotations.push_back(
        da::Balloon{DrawingPoint{60, 55}, kBody, DrawingPoint{100, 90}, ViewId{1}});

    // Far from the balloon the table lands at the click.
    EXPECT_EQ(place_bom(state, 200, 300).value(), "BOM placed");
    EXPECT_EQ(state.working.bom->origin, (Point2{200, 300}));

    // Its corner beside the bubble: the table moves the least way that clears it.
    const std::string placed = place_bom(state, 95, 95).value();
    EXPECT_TRUE(placed.starts_with("BOM placed; moved ")) << placed;
    EXPECT_TRUE(placed.ends_with(" mm to keep clear of the balloons")) << placed;
    EXPECT_NE(state.working.bom->origin, (Point2{95, 95}));
    const std::vector<SheetBox> table = composed_boxes(state, "BOM");
    const std::vector<SheetBox> bubbles = composed_boxes(state, "BALLOONS");
    ASSERT_FALSE(table.empty());
    ASSERT_FALSE(bubbles.empty());
    for (const SheetBox& t : table)
        for (const SheetBox& b : bubbles)
            EXPECT_FALSE(t.min.x < b.max.x && b.min.x < t.max.x && t.min.y < b.max.y && b.min.y < t.max.y)
                << "table line (" << t.min.x << ", " << t.min.y << ")-(" << t.max.x << ", " << t.max.y << ")";
    for (const DrawingView& view : state.working.views) {
        const SheetBox v = *view_extents(view);
        for (const SheetBox& t : table)
            EXPECT_FALSE(t.min.x < v.max.x && v.min.x < t.max.x && t.min.y < v.max.y && v.min.y < t.max.y)
                << "over view " << view.name;
    }
}

TEST(DrawingPlaceBom, SaysWhenTheBomPushesTheSheetOffItsPaper) {
    DrawingModeState state = default_drawing_mode_state();
    state.working.format_style = SheetFormatStyle::Engineering;
    state.working.pdf_options.scale = 0.5;
    state.working.sheet.layers = {Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {100, 50}}}}};
    state.working.source = drawing_source::Part{"/parts/bracket.cadpart", "f"};
    EXPECT_EQ(place_bom(state, 0, 0).value(), "BOM placed");
    EXPECT_EQ(place_bom(state, 2000, 2000).value(),
              "BOM placed, but the sheet no longer fits its paper at 1:2; move it, or use Fit sheet scale or larger "
              "paper");
    EXPECT_EQ(state.working.bom->origin, (Point2{2000, 2000}));
}

TEST(DrawingBalloonTool, PicksAComponentEdgeThenPlacesTheBubble) {
    DrawingModeState state = assembly_state();
    EXPECT_EQ(balloon_tool_click(state, 50.5, 51).value(), "Balloon 2: click where the balloon goes");
    ASSERT_TRUE(state.balloon_pending);
    EXPECT_EQ(state.balloon_pending->component, kPin);
    EXPECT_EQ(state.balloon_pending->anchor, (Point2{50.5, 50}));
    EXPECT_EQ(state.balloon_pending->view, ViewId{1});

    EXPECT_EQ(balloon_tool_click(state, 80, 90).value(), "Placed balloon 2");
    EXPECT_FALSE(state.balloon_pending);
    ASSERT_EQ(balloons(state).size(), 1u);
    EXPECT_EQ(balloons(state)[0], (da::Balloon{{50.5, 50}, kPin, DrawingPoint{80, 90}, std::uint64_t{1}}));
}

TEST(DrawingBalloonTool, FirstClickRefusals) {
    struct Case {
        Point2 click;
        double scale;
        std::string answer;
    };
    const Case cases[] = {
        {{50, 35}, 1, "Balloon: that component is not in this sheet's BOM (it is suppressed or excluded)"},
        {{50, 47}, 1, "Balloon 2: click where the balloon goes"},  // the nearer hidden edge is passed over
        {{50, 66}, 1, "Balloon: click an edge of a component in a view"},
        {{50, 66}, 0.5, "Balloon 1: click where the balloon goes"},  // 6 away: within 4 / 0.5
        {{200, 200}, 1, "Balloon: click an edge of a component in a view"},
    };
    for (const Case& c : cases) {
        DrawingModeState state = assembly_state();
        state.working.pdf_options.scale = c.scale;
        const auto answer = balloon_tool_click(state, c.click.x, c.click.y);
        EXPECT_EQ(answer ? *answer : answer.error(), c.answer) << c.click.y << " at " << c.scale;
        EXPECT_EQ(state.balloon_pending.has_value(), answer.has_value());
    }

    DrawingModeState no_bom = assembly_state();
    no_bom.working.bom.reset();
    EXPECT_EQ(balloon_tool_click(no_bom, 50, 50).error(), "This sheet has no assembly BOM");
}

TEST(DrawingBalloonTool, SecondClickOnAComponentGoneFromTheBomStartsOver) {
    DrawingModeState state = assembly_state();
    ASSERT_TRUE(balloon_tool_click(state, 50, 50.5));
    state.working.bom->component_items.erase(kPin);
    EXPECT_EQ(balloon_tool_click(state, 80, 90).error(), "That component is not in this sheet's BOM");
    EXPECT_FALSE(state.balloon_pending);
    EXPECT_TRUE(balloons(state).empty());
}

TEST(DrawingBalloonTool, ViewsWithoutComponentsUseTheChosenBomItem) {
    DrawingModeState state = plain_views_state();
    EXPECT_EQ(balloon_tool_click(state, 50, 50.5).error(), "Choose a BOM item first");

    state.bom_item = kSuppressed;
    EXPECT_EQ(balloon_tool_click(state, 50, 50.5).error(), "The selected component is not in this sheet's BOM");

    state.bom_item = kPin;
    EXPECT_EQ(balloon_tool_click(state, 200, 200).error(), "Balloon: click an edge of the component in a view");
    EXPECT_FALSE(state.balloon_pending);
    // The nearest visible edge of any view: the line at y = 50 of view 1, not the box beside it.
    EXPECT_EQ(balloon_tool_click(state, 45.5, 49).value(), "Balloon 2: click where the balloon goes");
    ASSERT_TRUE(state.balloon_pending);
    EXPECT_EQ(state.balloon_pending->anchor, (Point2{45.5, 50}));
    EXPECT_EQ(state.balloon_pending->view, ViewId{1});
    EXPECT_EQ(balloon_tool_click(state, 10, 10).value(), "Placed balloon 2");
    EXPECT_EQ(balloons(state).back().component, kPin);
}

TEST(DrawingAutoBalloon, BalloonsEachItemOnceAndSaysSo) {
    DrawingModeState state = assembly_state();
    EXPECT_EQ(auto_balloon(state).value(), "Auto Balloon placed 2 balloons on A");
    const std::vector<da::Balloon> placed = balloons(state);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].component, kBody);  // in item order
    EXPECT_EQ(placed[1].component, kPin);
    for (const da::Balloon& balloon : placed) {
        EXPECT_EQ(balloon.view, std::uint64_t{1});
        EXPECT_TRUE(balloon.bubble);
    }
    EXPECT_EQ(state.undo_stack.size(), 1u);

    EXPECT_EQ(auto_balloon(state).value(), "Auto Balloon: every component in A has a balloon");
    EXPECT_EQ(balloons(state).size(), 2u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
}

TEST(DrawingAutoBalloon, TargetView) {
    struct Case {
        std::optional<ViewId> selected;
        bool iso_standard;
        std::string answer;
    };
    const Case cases[] = {
        {ViewId{2}, false, "Auto Balloon placed 1 balloon on ISO"},
        {ViewId{3}, true, "Auto Balloon placed 1 balloon on ISO"},  // selected view knows no components
        {ViewId{3}, false, "Auto Balloon placed 2 balloons on A"},
        {ViewId{99}, false, "Auto Balloon placed 2 balloons on A"},
    };
    for (const Case& c : cases) {
        DrawingModeState state = assembly_state();
        state.selected_view = c.selected;
        if (c.iso_standard) {
            state.working.standard_views.emplace();
            state.working.standard_views->views[StandardViewOrientation::Isometric] = 2;
        }
        EXPECT_EQ(auto_balloon(state).value(), c.answer);
    }
}

TEST(DrawingAutoBalloon, Refusals) {
    DrawingModeState no_bom = assembly_state();
    no_bom.working.bom.reset();
    EXPECT_EQ(auto_balloon(no_bom).error(), "Auto Balloon needs an assembly drawing with a BOM");

    DrawingModeState plain = plain_views_state();
    EXPECT_EQ(auto_balloon(plain).error(),
              "Auto Balloon needs views that know their components: update the views, or create the drawing from the "
              "assembly again");
    EXPECT_TRUE(balloons(plain).empty());
}

}  // namespace
}  // namespace cad::ui
