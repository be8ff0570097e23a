// The typed boxes of the panes and windows outside the feature pages, drawn headless, each read
// by the one typed-value reader with its own rule; one table per field kind, beside the reader's
// own table (typed_value_test.cpp):
// - lengths: the sketch Offset, Fillet, Chamfer and Slot rows in the display unit, Move's deltas
//   and the transform centres in millimetres, the Offset Plane window, Combine / Split's Offset
//   and the sheet parameters: unit suffixes, expressions refused where nothing keeps them bound,
//   unreadable texts, numbers too large for a double and values beyond each box's bounds;
// - angles: the Rotate angle with "deg", "°" and "rad";
// - counts: the polygon sides held within 3 to 64 aloud, the patterns' instance count, whose
//   range starts at the two instances a pattern needs;
// - ratios: the scale factor held at its least aloud, the K-factor as a fraction or a percentage;
// - each pane's button (Apply Offset, Apply Fillet, Apply, Split, Create Sketch, Set Sheet
//   Params) is unavailable with the field's reason while one of its fields refuses its text, so
//   nothing is built from the value held before; and a click in the frame a field brought its
//   value into range builds nothing, the note standing first;
// - a page's equations: an expression typed into an extrusion's Distance binds it (accepted
//   though the value is the same), the page shows the binding when it opens again, a plain number
//   unbinds it, and one typed into a value no equation drives is refused there; the part the
//   interface holds follows a changed global before it asks for a rebuild.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "app_fixture.h"
#include "document/document.h"
#include "document/history.h"
#include "document/parameters.h"
#include "sketch/builders.h"
#include "support/block_feature.h"
#include "support/panel_frames.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/test_context.h"
#include "ui/part/combine_split.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_page.h"
#include "ui/part/offset_plane_window.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_metal_panes.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/sketch/sketch_tool_panels.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"

namespace cad::ui {
namespace {

// What the box takes from a text: the stored value, or why it refuses; and the note it shows
// for a value it brought into range.
struct Expect {
    std::variant<double, std::string_view> value;
    std::string_view note = {};
};

class PaneFields : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state.active_session().part.globals["W"] = "8";
        ui.ctx().set_expression_document([this]() -> const Document* { return &state.active_session().part; });
        sketch::Sketch s = sketch::new_sketch();
        sketch::entities_from_segments(s, {{0, 0}, {20, 0}, {20, 10}});
        sketch = add_sketch(state.active_session().part,
                            SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    }

    // The pane in a panel-sized window.
    void frame(const std::function<void(UiContext&)>& pane) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(480, 700));
            ImGui::Begin("pane", nullptr, ImGuiWindowFlags_NoSavedSettings);
            pane(ctx);
            ImGui::End();
        });
    }
    // The field a name stands for: the node of that name that takes a value, or the one a label
    // of that name labels.
    const AccessNode* field(std::string_view name) {
        const AccessNode* label = nullptr;
        for (const AccessNode& n : ui.access().nodes()) {
            if (n.label != name) continue;
            if (n.has_action(AccessAction::SetValue)) return &n;
            label = &n;
        }
        if (!label) return nullptr;
        for (const AccessNode& n : ui.access().nodes())
            if (std::ranges::find(n.labelled_by, label->id) != n.labelled_by.end()) return &n;
        return nullptr;
    }
    void type(const std::function<void(UiContext&)>& pane, std::string_view name, std::string text) {
        frame(pane);
        const AccessNode* f = field(name);
        ASSERT_TRUE(f) << name;
        ui.access().push_request({f->id, AccessAction::SetValue, std::move(text)});
        frame(pane);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    // One box: the pane that draws it, the field's name, what it stores.
    struct Box {
        std::function<void(UiContext&)> pane;
        std::string_view field;
        std::function<double()> stored;
    };
    // Types each text into a fresh box and checks what it took, refused or noted.
    struct Case {
        const Box* box;
        std::string typed;
        Expect expect;
    };
    void check(const Case& c) {
        SCOPED_TRACE(std::string(c.box->field) + " <- '" + c.typed + "'");
        type(c.box->pane, c.box->field, c.typed);
        const AccessNode* f = field(c.box->field);
        ASSERT_TRUE(f);
        if (const double* v = std::get_if<double>(&c.expect.value)) {
            EXPECT_NEAR(c.box->stored(), *v, 1e-9 * std::max(1.0, std::abs(*v)));
            EXPECT_EQ(f->description, c.expect.note);
        } else {
            EXPECT_EQ(f->description, std::get<std::string_view>(c.expect.value));
            EXPECT_EQ(f->value, c.typed) << "the refused text stays in the box";
        }
        // A fresh box for the next case: nothing refused or noted stays from this one.
        ui.frame([](UiContext&) {});
        ui.frame([](UiContext&) {});
    }

    AppState state = test::test_app_state(dir);
    SketchId sketch;
    TestUi ui{true};

    // The sketch panels' values and flags.
    double offset = 5.0, fillet = 5.0, chamfer = 3.0, slot = 10.0;
    bool dimensions = true;
    std::int32_t sides = 6;
    sketch::SketchTransform transform = sketch::transform::Move{0, 0};
    ModifyPanelRequest modify{
        *modify_tool_text(SketchTool::Offset), UnitSystem::Millimeters, offset, dimensions, fillet, chamfer};
    TransformPanelRequest moving{transform, false, "Click the destination"};
    // Combine / Split with one body to split.
    std::vector<BodyChoice> bodies{{BodyId(FeatureId::new_id().bytes()), "Body1"}};
    CombinePaneState combine;
    SplitPaneState split{.offset_mm = 3.0, .target = bodies[0].id};
    CombineSplitAnswers answers;
    std::uint32_t instances = 4;
    double k_factor = 0.44;

    std::function<void(UiContext&)> modify_pane = [this](UiContext& ctx) {
        modify.show_offset = modify.show_fillet = modify.show_chamfer = true;
        modify_panel_body(ctx, modify);
    };
    std::function<void(UiContext&)> transform_pane = [this](UiContext& ctx) { transform_panel_body(ctx, moving); };
    std::function<void(UiContext&)> slot_pane = [this](UiContext& ctx) {
        option_panel_body(ctx, SketchTool::Slot, state.active_session().part.units, slot, sides);
    };
    std::function<void(UiContext&)> polygon_pane = [this](UiContext& ctx) {
        option_panel_body(ctx, SketchTool::Polygon, UnitSystem::Millimeters, slot, sides);
    };
    std::function<void(UiContext&)> split_pane = [this](UiContext& ctx) {
        answers = {};
        combine_split_pane(ctx, bodies, state.active_session().part.units, combine, split, answers);
    };
    std::function<void(UiContext&)> offset_plane_pane = [this](UiContext& ctx) { offset_plane_body(ctx, state); };
    std::function<void(UiContext&)> sheet_pane = [this](UiContext& ctx) {
        sheet_params_pane(ctx, PartContext{state}, sketch);
    };
    std::function<void(UiContext&)> pattern_pane = [this](UiContext& ctx) {
        count_field(ctx, "Number of Instances", instances);
    };
    std::function<void(UiContext&)> k_factor_pane = [this](UiContext& ctx) { k_factor_row(ctx, k_factor); };

    double working_thickness() const {
        return working_sheet_params(part_tab_state(state.active_session()).pending_sheet_params,
                                    state.active_session().part.sheet_params)
            .thickness_mm;
    }
    const sketch::transform::Move& move() const { return std::get<sketch::transform::Move>(transform); }
};

const std::string kNines(400, '9');  // too large for a double

TEST_F(PaneFields, LengthBoxesReadUnitsAndExpressionsAndRefuseWhatCannotBeBuilt) {
    const Box offset_box{modify_pane, "Offset distance", [this] { return offset; }};
    const Box fillet_box{modify_pane, "Fillet radius", [this] { return fillet; }};
    const Box chamfer_box{modify_pane, "Chamfer distance", [this] { return chamfer; }};
    const Box slot_box{slot_pane, "Slot width", [this] { return slot; }};
    const Box delta_x{transform_pane, "Delta X", [this] { return move().dx; }};
    const Box delta_y{transform_pane, "Delta Y", [this] { return move().dy; }};
    const Box plane_box{offset_plane_pane, "Offset distance",
                        [this] { return state.active_session().tool_memory.offset_plane_distance_mm; }};
    const Box split_box{split_pane, "Offset", [this] { return split.offset_mm; }};
    const Box thickness{sheet_pane, "Sheet thickness", [this] { return working_thickness(); }};
    const Case cases[] = {
        {&offset_box, "2 in", {50.8}},
        {&offset_box, "=W/2", {"=W/2 cannot follow the globals in this field; type a number"}},
        {&offset_box, "abc", {"'abc' is not a number"}},
        {&offset_box, "", {"enter a value"}},
        {&offset_box, "0", {"0 mm is outside 0.001 mm to 1000000 mm"}},
        {&offset_box, "-1", {"-1 mm is outside 0.001 mm to 1000000 mm"}},
        {&fillet_box, "1,5", {"'1,5' is not a number"}},
        {&fillet_box, "12.5 mm", {12.5}},
        {&fillet_box, "30 deg", {"unknown unit 'deg'"}},
        {&chamfer_box, "1.5cm", {15.0}},
        {&chamfer_box, kNines, {"value must be finite"}},
        {&slot_box, "2000000", {"2000000 mm is outside -1000000 mm to 1000000 mm"}},
        {&delta_x, "1e300", {"'1e300' is not a number"}},
        {&delta_x, kNines, {"value must be finite"}},
        {&delta_x, "2 in", {50.8}},  // millimetres when bare, whatever the unit; a suffix reads
        {&delta_y, "-20", {-20.0}},
        {&delta_y, "2000000", {"2000000 mm is outside -1000000 mm to 1000000 mm"}},
        {&plane_box, "-5", {-5.0}},
        {&plane_box, "abc", {"'abc' is not a number"}},
        {&split_box, "", {"enter a value"}},
        {&split_box, "-12.5", {-12.5}},
        {&thickness, "0", {"0 mm is outside 0.1 mm to 1000000 mm"}},
        {&thickness, "=W/4", {"=W/4 cannot follow the globals in this field; type a number"}},
    };
    for (const Case& c : cases) check(c);

    // In an inch part the display unit is the bare number's, and the bounds are said in it.
    state.active_session().part.units = UnitSystem::Inches;
    modify.unit = UnitSystem::Inches;
    check({&offset_box, "2", {50.8}});
    check({&slot_box, "0.5", {12.7}});
    check({&delta_x, "3", {3.0}});  // the transform's numbers are the sketch's millimetres
}

TEST_F(PaneFields, AngleBoxesReadTheirUnits) {
    transform = sketch::transform::Rotate{0, 0, 0};
    const Box angle{transform_pane, "Angle",
                    [this] { return std::get<sketch::transform::Rotate>(transform).angle * 180 / std::numbers::pi; }};
    const Case cases[] = {
        {&angle, "90", {90.0}},
        {&angle, "30 deg", {30.0}},
        {&angle, "30°", {30.0}},
        {&angle, "0.5 rad", {0.5 * 180 / std::numbers::pi}},
        {&angle, "-45", {-45.0}},
        {&angle, "400", {"400° is outside -360° to 360°"}},
        {&angle, "2 in", {"unknown angle unit 'in'"}},
        {&angle, "abc", {"'abc' is not a number"}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(PaneFields, CountBoxesTakeWholeNumbersAndSayTheirBounds) {
    const Box polygon{polygon_pane, "Polygon sides", [this] { return static_cast<double>(sides); }};
    const Box pattern{pattern_pane, "Number of Instances", [this] { return static_cast<double>(instances); }};
    const Case cases[] = {
        {&polygon, "8", {8.0}},
        {&polygon, "2", {3.0, "2 is outside 3 to 64; 3 is used"}},
        {&polygon, "1000", {64.0, "1000 is outside 3 to 64; 64 is used"}},
        {&polygon, "6.5", {"'6.5' is not a whole number from 3 to 64"}},
        {&polygon, "1e300", {"'1e300' is not a whole number from 3 to 64"}},
        {&polygon, kNines, {"value must be finite"}},
        {&pattern, "2", {2.0}},
        {&pattern, "500", {500.0}},
        {&pattern, "1", {2.0, "1 is outside 2 to 500; 2 is used"}},
        {&pattern, "1e300", {"'1e300' is not a whole number from 2 to 500"}},
        {&pattern, "=W", {"=W cannot follow the globals in this field; type a number"}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(PaneFields, RatioBoxesTakePlainNumbersAndPercentages) {
    transform = sketch::transform::Scale{2, 0, 0};
    const Box scale{transform_pane, "Scale factor",
                    [this] { return std::get<sketch::transform::Scale>(transform).factor; }};
    const Box k{k_factor_pane, "K-factor", [this] { return k_factor; }};
    const Case cases[] = {
        {&scale, "0.5", {0.5}},
        {&scale, "50%", {0.5}},
        {&scale, "0", {0.000001, "0 is below 0.000001; 0.000001 is used"}},
        {&scale, "-1", {0.000001, "-1 is below 0.000001; 0.000001 is used"}},
        {&scale, "2 mm", {"a ratio is a plain number or a percentage; no unit suffix"}},
        {&k, "0.35", {0.35}},
        {&k, "44%", {0.44}},
        {&k, "1.5", {"1.5 is not greater than 0 and less than 1"}},
        {&k, "1", {"1 is not greater than 0 and less than 1"}},
        {&k, "0", {"0 is not greater than 0 and less than 1"}},
        {&k, "abc", {"'abc' is not a number"}},
    };
    for (const Case& c : cases) check(c);
}

// A pane's button: unavailable, saying why, while a field of the pane refuses its text.
TEST_F(PaneFields, AButtonBuildsNothingFromAFieldThatRefusesItsText) {
    struct Held {
        const std::function<void(UiContext&)>* pane;
        std::string_view field;
        std::string typed;
        std::string_view button;
        std::string_view reason;
    };
    const Held held[] = {
        {&modify_pane, "Offset distance", "abc", "Apply Offset", "Offset distance: 'abc' is not a number"},
        {&modify_pane, "Fillet radius", "", "Apply Fillet", "Fillet radius: enter a value"},
        {&modify_pane, "Chamfer distance", "30 deg", "Apply Chamfer", "Chamfer distance: unknown unit 'deg'"},
        {&transform_pane, "Delta X", "1e300", "Apply", "Delta X: '1e300' is not a number"},
        {&split_pane, "Offset", "", "Split", "Offset: enter a value"},
        {&offset_plane_pane, "Offset distance", "abc", "Create Sketch", "Offset distance: 'abc' is not a number"},
        {&sheet_pane, "K-factor", "abc", "Set Sheet Params", "K-factor: 'abc' is not a number"},
        {&sheet_pane, "K-factor", "0", "Set Sheet Params", "K-factor: 0 is not greater than 0 and less than 1"},
        {&sheet_pane, "Sheet thickness", "1,5", "Set Sheet Params", "Sheet thickness: '1,5' is not a number"},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(std::string(h.button) + " after '" + h.typed + "' in " + std::string(h.field));
        type(*h.pane, h.field, h.typed);
        const AccessNode* button = node(h.button);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->disabled);
        EXPECT_EQ(button->description, "Cannot apply: " + std::string(h.reason));
        ASSERT_TRUE(ui.request_click(h.button));
        frame(*h.pane);
        frame(*h.pane);
        ui.frame([](UiContext&) {});
        ui.frame([](UiContext&) {});
    }
    EXPECT_FALSE(modify.apply_offset || modify.apply_fillet || modify.apply_chamfer);
    EXPECT_FALSE(moving.apply);
    EXPECT_FALSE(answers.split);
    EXPECT_EQ(state.active_session().part.sketches.size(), 1u) << "no sketch on an offset plane";
    EXPECT_FALSE(state.active_session().part.sheet_params) << "no sheet parameters set";
    EXPECT_DOUBLE_EQ(offset, 5.0);
    EXPECT_DOUBLE_EQ(split.offset_mm, 3.0);
}

// The Slot and Polygon tools build from a click, not a button: the option panel hands back the
// reason its field refuses its text, under which the clicks build nothing, and none once it reads.
TEST_F(PaneFields, TheOptionPanelSaysWhyItsToolBuildsNothing) {
    std::optional<std::string> hold;
    const std::function<void(UiContext&)> polygon = [&](UiContext& ctx) {
        hold = option_panel_body(ctx, SketchTool::Polygon, UnitSystem::Millimeters, slot, sides);
    };
    const std::function<void(UiContext&)> slot_row = [&](UiContext& ctx) {
        hold = option_panel_body(ctx, SketchTool::Slot, UnitSystem::Millimeters, slot, sides);
    };
    struct Held {
        const std::function<void(UiContext&)>* pane;
        std::string_view field;
        std::string typed;
        std::optional<std::string_view> reason;
    };
    const Held held[] = {
        {&polygon, "Polygon sides", "8", std::nullopt},
        {&polygon, "Polygon sides", "xyz", "Polygon sides: 'xyz' is not a number"},
        {&polygon, "Polygon sides", "1e300", "Polygon sides: '1e300' is not a whole number from 3 to 64"},
        {&polygon, "Polygon sides", "7.5", "Polygon sides: '7.5' is not a whole number from 3 to 64"},
        {&polygon, "Polygon sides", "", "Polygon sides: enter a value"},
        {&polygon, "Polygon sides", "5", std::nullopt},
        {&slot_row, "Slot width", "abc", "Slot width: 'abc' is not a number"},
        {&slot_row, "Slot width", "4", std::nullopt},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(std::string(h.field) + " <- '" + h.typed + "'");
        type(*h.pane, h.field, h.typed);
        frame(*h.pane);  // and it holds in the frames after
        EXPECT_EQ(hold, h.reason ? std::optional<std::string>(*h.reason) : std::nullopt);
    }
    EXPECT_EQ(sides, 5) << "the refused texts left the last count read, which the clicks do not use meanwhile";
    EXPECT_DOUBLE_EQ(slot, 4.0);
}

// A value brought into range is said before anything is built from it: the click that comes in
// the frame of the note is held, the next one builds with the value the note names.
TEST_F(PaneFields, TheNoteOfAValueBroughtIntoRangeStandsBeforeTheApply) {
    transform = sketch::transform::Scale{2, 0, 0};
    frame(transform_pane);
    const AccessNode* factor = field("Scale factor");
    ASSERT_TRUE(factor);
    ui.access().push_request({factor->id, AccessAction::SetValue, std::string("0")});
    ASSERT_TRUE(ui.request_click("Apply"));
    frame(transform_pane);
    EXPECT_FALSE(moving.apply) << "the click in the frame of the note builds nothing";
    EXPECT_TRUE(node("Scale factor: 0 is below 0.000001; 0.000001 is used"));
    EXPECT_EQ(node("Apply")->description, "Cannot apply: Scale factor: 0 is below 0.000001; 0.000001 is used");
    frame(transform_pane);
    EXPECT_FALSE(node("Apply")->disabled) << "the note stands; the value is taken";
    ASSERT_TRUE(ui.request_click("Apply"));
    frame(transform_pane);
    EXPECT_TRUE(moving.apply);
    EXPECT_DOUBLE_EQ(std::get<sketch::transform::Scale>(transform).factor, 0.000001);
}

// A page's equations: the Edit Feature page of an extrusion binds its Distance to "=W" and
// shows it bound when it opens again, and an equation typed into a value no equation may drive is
// refused there.
class PageEquations : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        Document& part = state.active_session().part;
        part.globals["W"] = "30";
        extrude = cad::test::add_block(part, {-60, -40}, {60, 40}, 40);
        ui().ctx().set_expression_document([this]() -> const Document* { return &state.active_session().part; });
    }
    TestUi& ui() { return page.ui; }
    void open() {
        ASSERT_TRUE(open_feature_page(PartContext{state}, FeatureEditPage{extrude}));
        page.frame();
    }
    AppState state = test::test_app_state(dir);
    FeatureId extrude;
    cad::test::PanelFrames page{[this](UiContext& ctx) { feature_pm_page(ctx, state, extrude); }};
};

TEST_F(PageEquations, AnExpressionBindsTheValueAndThePageShowsItBound) {
    open();
    page.set("Distance", "=W");
    page.frame();
    EXPECT_EQ(page.value("Distance"), "=W");
    ASSERT_TRUE(part_live_tab(state.active_session().wings).open_edit());
    EXPECT_EQ(part_live_tab(state.active_session().wings).open_edit()->equations,
              (std::map<std::string, std::string>{{"Distance", "W"}}));
    EXPECT_DOUBLE_EQ(
        std::get<ExtrudeBoss>(part_live_tab(state.active_session().wings).open_edit()->definition).distance, 30.0);
    ASSERT_TRUE(commit_feature_edit(PartContext{state}, extrude));
    EXPECT_EQ(state.status_text, "Feature edit accepted");
    EXPECT_EQ(feature_equations_of(state.active_session().part, extrude),
              (std::map<std::string, std::string>{{"Distance", "W"}}));

    open();
    page.frame();
    EXPECT_EQ(page.value("Distance"), "=W");
    EXPECT_TRUE(page.node("Distance: =W gives 30 mm and follows the globals"));

    // The second direction's distance is no value an equation drives: the expression is refused
    // where it was typed rather than read once and dropped.
    page.click("Direction 2");
    page.set("Distance 2", "=W/2");
    EXPECT_EQ(page.value("Distance 2"), "=W/2");
    EXPECT_TRUE(page.node("Distance 2: =W/2 cannot follow the globals in this field; type a number"));
    page.set("Distance 2", "15");
    EXPECT_EQ(page.value("Distance 2"), "15 mm");

    // A plain number unbinds the distance.
    page.set("Distance", "25");
    page.frame();
    EXPECT_EQ(page.value("Distance"), "25 mm");
    ASSERT_TRUE(commit_feature_edit(PartContext{state}, extrude));
    EXPECT_TRUE(feature_equations_of(state.active_session().part, extrude).empty());
}

// The part the interface shows follows its equations before each rebuild it asks for.
TEST_F(PageEquations, TheInterfacesPartFollowsAGlobalBeforeItsRebuild) {
    Document& part = state.active_session().part;
    part.feature_equations[extrude] = {{"Distance", "W"}};
    part.globals["W"] = "12";
    request_rebuild(state.active_session());
    request_background_rebuild(state);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(find_feature(part, extrude)->def).distance, 12.0);
}

}  // namespace
}  // namespace cad::ui
