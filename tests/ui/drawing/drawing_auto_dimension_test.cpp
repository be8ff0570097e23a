// Auto Dimension and Hole Callouts on the active sheet:
// - Auto Dimension appends the overall dimensions of every view as one undo step and reports
//   them with the count label; a second run adds none, reports "0 dimensions" and records
//   nothing;
// - Hole Callouts without a standard-view set replaces the old callouts by the model's, keeping
//   every other annotation in order, gives the same callouts when run twice, and on a model
//   without holes removes them all as one undo step; a selection held after an old callout
//   stays on its item;
// - with a standard-view set the first layout pass that keeps the sheet on its paper is taken,
//   else the last pass that placed anything; the passes see the page without hole callouts;
// - when every pass fails the old callouts stay, nothing is recorded, and the failure is told.
#include <gtest/gtest.h>

#include <string>

#include "document/history.h"
#include "drawing/drawing_sheets.h"
#include "support/box_view.h"
#include "support/fixed_ids.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_auto_dimension.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using test::fixed_id;

const FeatureId kOldHole = fixed_id<FeatureId>(0xf0, 9);

da::Note note(std::string text) { return da::Note{{5, 5}, std::move(text), 2.5, 0, std::nullopt, std::nullopt}; }

da::HoleCallout callout(double x, std::string text = "Ø5 THRU") {
    return da::HoleCallout{{x, 10}, {x, 0}, kOldHole, std::move(text)};
}

// An Engineering A4 page at 1:1 with one 40 x 20 view: what lies beyond x = 300 is off the paper.
DrawingModeState sheet_state() {
    DrawingModeState state = default_drawing_mode_state();
    state.working.format_style = SheetFormatStyle::Engineering;
    state.working.views = {test::box_view(1, {60, 60}, 20, 10)};
    state.working.sheet.layers = {Layer{"VISIBLE", {drawing_entity::Line{{40, 50}, {80, 70}}}}};
    state.working.annotations.annotations = {note("first"), callout(50, "old"), note("second")};
    return state;
}

// A part with one through hole at each of `points` (an empty list: no Hole feature at all).
Document model_with_holes(const std::vector<Point2>& points) {
    Document model;
    if (points.empty()) return model;
    SketchNode node;
    for (std::size_t i = 0; i < points.size(); ++i)
        node.sketch.entities.emplace(fixed_id<SketchEntityId>(0x20, static_cast<std::uint8_t>(i + 1)),
                                     sketch::Entity{.geo = sketch::Point{{points[i].x, points[i].y}}});
    const SketchId sketch = fixed_id<SketchId>(0x30, 1);
    model.sketches.emplace(sketch, std::move(node));
    insert_feature_node(model, "Hole1",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{6.6}, .wizard = std::nullopt});
    return model;
}

std::vector<std::string> annotation_texts(const DrawingModeState& state) {
    std::vector<std::string> out;
    for (const DrawingAnnotation& annotation : state.working.annotations.annotations) {
        if (const auto* n = std::get_if<da::Note>(&annotation)) out.push_back(n->text);
        if (const auto* c = std::get_if<da::HoleCallout>(&annotation)) out.push_back(c->callout_text);
    }
    return out;
}

TEST(DrawingAutoDimension, AddsOnceThenFindsNothing) {
    DrawingModeState state = sheet_state();
    EXPECT_EQ(auto_dimension_command(state), "Auto-dimension added 2 dimensions");
    EXPECT_EQ(state.working.dimensions.size(), 2u);
    EXPECT_EQ(state.undo_stack.size(), 1u);

    EXPECT_EQ(auto_dimension_command(state), "Auto-dimension added 0 dimensions");
    EXPECT_EQ(state.working.dimensions.size(), 2u);
    EXPECT_EQ(state.undo_stack.size(), 1u);
}

TEST(DrawingHoleCallouts, FromTheModelAloneWithoutStandardViews) {
    DrawingModeState state = sheet_state();
    const Document model = model_with_holes({{10, 0}, {0, 0}});
    EXPECT_EQ(hole_callouts_command(state, model, {}), "Generated 2 hole callouts");
    EXPECT_EQ(annotation_texts(state), (std::vector<std::string>{"first", "second", "Ø6.600 THRU", "Ø6.600 THRU"}));
    EXPECT_EQ(state.undo_stack.size(), 1u);
    const auto once = state.working.annotations;

    EXPECT_EQ(drawing_hole_callouts(state, model, {}).value(), 2u);
    EXPECT_EQ(state.working.annotations, once);
    EXPECT_EQ(state.undo_stack.size(), 1u);

    EXPECT_EQ(hole_callouts_command(state, model_with_holes({{3, 4}}), {}), "Generated 1 hole callout");
}

TEST(DrawingHoleCallouts, ASelectionAfterTheOldCalloutsStaysOnItsItem) {
    DrawingModeState state = sheet_state();
    state.selected_note = 2;  // "second", after the old callout
    EXPECT_EQ(hole_callouts_command(state, model_with_holes({{10, 0}}), {}), "Generated 1 hole callout");
    ASSERT_TRUE(state.selected_note);
    EXPECT_EQ(std::get<da::Note>(state.working.annotations.annotations[*state.selected_note]).text, "second");
}

TEST(DrawingHoleCallouts, ModelWithoutHolesRemovesThemAll) {
    DrawingModeState state = sheet_state();
    EXPECT_EQ(hole_callouts_command(state, model_with_holes({}), {}), "Generated 0 hole callouts");
    EXPECT_EQ(annotation_texts(state), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(state.undo_stack.size(), 1u);
}

// A stand-in for the callout layout: each pass answers its scripted result, and every page it is
// shown is kept.
struct ScriptedLayout {
    std::vector<std::expected<std::vector<DrawingAnnotation>, std::string>> passes;
    std::vector<int> passes_run;
    std::vector<DrawingSheetPage> pages_seen;
    int occupied_calls = 0;

    HoleCalloutLayout layout() {
        return HoleCalloutLayout{
            [this](const DrawingSheetPage& page, double) {
                ++occupied_calls;
                pages_seen.push_back(page);
                return std::vector<SheetRect>{{0, 0, 1, 1}};
            },
            [this](const DrawingSheetPage& page, double, std::uint8_t pass, std::span<const SheetRect> occupied) {
                passes_run.push_back(pass);
                pages_seen.push_back(page);
                EXPECT_EQ(occupied.size(), 1u);
                return passes.at(pass);
            }};
    }
};

StandardViews front_view_set() {
    StandardViews set;
    set.views[StandardViewOrientation::Front] = 1;
    return set;
}

using Pass = std::expected<std::vector<DrawingAnnotation>, std::string>;
Pass fits(std::string text) { return std::vector<DrawingAnnotation>{callout(100, std::move(text))}; }
Pass overflows(std::string text) { return std::vector<DrawingAnnotation>{callout(2000, std::move(text))}; }
Pass fails() { return std::unexpected(std::string("no room")); }

TEST(DrawingHoleCallouts, StandardViewsTakeTheFirstPassThatFits) {
    struct Case {
        const char* name;
        std::vector<Pass> passes;
        std::vector<int> run;
        std::string taken;
    };
    const Case cases[] = {
        {"first fits", {fits("p0"), fits("p1"), fits("p2")}, {0}, "p0"},
        {"second fits", {overflows("p0"), fits("p1"), fits("p2")}, {0, 1}, "p1"},
        {"none fits: the last", {overflows("p0"), overflows("p1"), overflows("p2")}, {0, 1, 2}, "p2"},
        {"later passes fail", {overflows("p0"), fails(), fails()}, {0, 1, 2}, "p0"},
        {"first fails", {fails(), fits("p1"), fits("p2")}, {0, 1}, "p1"},
    };
    for (const Case& c : cases) {
        DrawingModeState state = sheet_state();
        state.working.standard_views = front_view_set();
        ScriptedLayout script;
        script.passes = c.passes;
        EXPECT_EQ(drawing_hole_callouts(state, model_with_holes({{1, 1}}), script.layout()).value(), 1u) << c.name;
        EXPECT_EQ(script.passes_run, c.run) << c.name;
        EXPECT_EQ(script.occupied_calls, 1) << c.name;
        EXPECT_EQ(annotation_texts(state), (std::vector<std::string>{"first", "second", c.taken})) << c.name;
        for (const DrawingSheetPage& page : script.pages_seen)
            EXPECT_EQ(page.annotations.annotations.size(), 2u) << c.name;
        EXPECT_EQ(state.undo_stack.size(), 1u) << c.name;
    }
}

TEST(DrawingHoleCallouts, EveryPassFailingKeepsTheOldCallouts) {
    DrawingModeState state = sheet_state();
    state.working.standard_views = front_view_set();
    const DrawingAnnotations old = state.working.annotations;
    ScriptedLayout script;
    script.passes = {fails(), fails(), fails()};
    EXPECT_EQ(hole_callouts_command(state, model_with_holes({{1, 1}}), script.layout()),
              "Hole callouts could not be placed: no room; the existing callouts were kept");
    EXPECT_EQ(state.working.annotations, old);
    EXPECT_TRUE(state.undo_stack.empty());

    // Without a layout to run there is no pass that could succeed either.
    EXPECT_FALSE(drawing_hole_callouts(state, model_with_holes({{1, 1}}), {}));
    EXPECT_EQ(state.working.annotations, old);
}

}  // namespace
}  // namespace cad::ui
