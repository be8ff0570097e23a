// The sheet-metal and surface panes, drawn headless in the panels that show them:
// - a selected sketch's "Sheet Metal" section: a part without parameters shows and stores the
//   defaults in one "set sheet params" step and requests a rebuild, a second click records
//   nothing; typed values stay between frames, follow the thickness, read the display unit and
//   keep relief sizes at 0.1 mm or more; an undo of the part's parameters replaces values typed
//   against the old ones;
// - "Base Flange" opens its page on a sketch that can start a sheet body and is disabled, with
//   its reason, on one that cannot;
// - a selected edge's "Edge Flange" starts at 90 degrees and the default length on a sheet edge,
//   and is disabled with its reason on an edge of a solid;
// - a surface body's page (its body marked a surface by the applied rebuild): "Trim Surface"
//   adds a trim by the plain plane at offset 0, by an offset plane otherwise; a negative
//   offset is refused and keeps "Create Trim Surface" unavailable with the field's reason; a
//   body that is no surface has no such section.
#include "ui/part/sheet_metal_panes.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "features/part_harness.h"
#include "sketch/builders.h"
#include "support/panel_frames.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/commands/undo_redo.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_page.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/reference_from_selection.h"
#include "ui/shell/properties_panel.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::PanelFrames;

// Draws the real panels without a window, clicks and types by label, and compares what the panel
// shows with what the session holds. Sheet parameters live in two places: the pane's working copy
// takes the typing, and Set Sheet Params writes it to the part as one undo step. Edge Flange and
// Base Flange open a draft instead, while Trim Surface adds its feature at once. The helpers here
// read the undo history, so a test can show that a click recorded one step or none. A direct
// change to the session shows in the panel after the next frame.
std::size_t undo_steps(const AppState& app) { return app.active_session().part_history().undo_entries.size(); }
// The empty case is handled first because back() on an empty history is undefined.
std::string last_undo_label(const AppState& app) {
    return app.active_session().part_history().undo_entries.empty()
               ? std::string()
               : app.active_session().part_history().undo_entries.back().label;
}

// The points are turned into segments by the sketch builder; the finished sketch is moved into a
// node on the XY plane.
SketchId add_sketch_of(Document& part, const std::vector<Vec2>& points) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, points);
    return add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
}

// ---- the sheet parameters of a selected sketch ----------------------------------------------

class SheetParamsPane : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        sketch = add_sketch_of(state.active_session().part, {{0, 0}, {20, 0}, {20, 10}});
        state.active_session().selection = {SelectionItem::sketch(sketch)};
        // Opens the section; the tests look up its fields and buttons by label and need them
        // drawn.
        panel.click("Sheet Metal");
    }

    AppState state = test::test_app_state(dir);
    SketchId sketch;
    // The lambda reads the state anew on every frame, so a test may change the selection or the
    // part directly and just draw again.
    PanelFrames panel{[this](UiContext& ctx) { properties_panel(ctx, state); }};
};

TEST_F(SheetParamsPane, APartWithoutParametersShowsAndStoresTheDefaultsOnce) {
    EXPECT_EQ(panel.value("Sheet thickness"), "1 mm");
    EXPECT_EQ(panel.value("Bend radius"), "1 mm");
    EXPECT_EQ(panel.value("K-factor"), "0.44");
    ASSERT_NE(panel.node("Rect"), nullptr);
    EXPECT_EQ(panel.node("Rect")->selected, true);
    EXPECT_EQ(panel.value("Relief width"), "1 mm");
    EXPECT_EQ(panel.value("Relief depth"), "1 mm");
    // Showing the defaults must not store them; the part stays without parameters until the button
    // is clicked.
    EXPECT_FALSE(state.active_session().part.sheet_params);

    const std::size_t before = undo_steps(state);
    // Cleared so that a rebuild request found after the click can only come from the click.
    state.active_session().rebuild_pending = false;
    panel.click("Set Sheet Params");
    ASSERT_TRUE(state.active_session().part.sheet_params);
    EXPECT_EQ(*state.active_session().part.sheet_params,
              cad::test::sheet_params(1.0, 1.0, 0.44, Relief::Rect, 1.0, 1.0));
    // Thickness, radius, K-factor and the relief settings go in together, so a single undo takes
    // them all back.
    EXPECT_EQ(undo_steps(state), before + 1);
    EXPECT_EQ(last_undo_label(state), "set sheet params");
    EXPECT_TRUE(state.active_session().rebuild_pending);

    // The flag is cleared again because the first click set it. The values now equal the part's,
    // so the second click must add no step and ask for no rebuild.
    state.active_session().rebuild_pending = false;
    panel.click("Set Sheet Params");
    EXPECT_EQ(undo_steps(state), before + 1) << "nothing changed";
    EXPECT_FALSE(state.active_session().rebuild_pending);
}

TEST_F(SheetParamsPane, TypedValuesWaitForTheCommitAndFollowTheThickness) {
    // The radius and the relief width still equal the old thickness of 1 mm, so they move to 2 mm
    // with it.
    panel.set("Sheet thickness", "2");
    // An extra frame without input: the typed value has to survive being redrawn while the part
    // still has no parameters.
    panel.frame();
    EXPECT_FALSE(state.active_session().part.sheet_params) << "typing does not touch the part";
    EXPECT_EQ(panel.value("Sheet thickness"), "2 mm");
    EXPECT_EQ(panel.value("Bend radius"), "2 mm") << "the radius followed the old thickness";
    EXPECT_EQ(panel.value("Relief width"), "2 mm");

    // Zero is below the smallest relief size of 0.1 mm. The field keeps the raw text, which is why
    // it reads back without a unit.
    panel.set("Relief depth", "0");
    EXPECT_EQ(panel.value("Relief depth"), "0") << "a relief size of zero is refused, its text kept";
    // An accepted value gets its unit back, and from here the relief depth differs from the
    // thickness.
    panel.set("Relief depth", "0.5");
    EXPECT_EQ(panel.value("Relief depth"), "0.5 mm");
    panel.click("Obround");
    panel.click("Set Sheet Params");
    ASSERT_TRUE(state.active_session().part.sheet_params);
    // Thickness, radius and relief width are 2 because they moved together, the depth is the typed
    // 0.5, and the K-factor keeps its default.
    EXPECT_EQ(*state.active_session().part.sheet_params,
              cad::test::sheet_params(2.0, 2.0, 0.44, Relief::Obround, 2.0, 0.5));
    // With no working copy left, the pane starts again from the part's own values.
    EXPECT_FALSE(part_tab_state(state.active_session()).pending_sheet_params.working)
        << "the commit discards the typed copy";
}

TEST_F(SheetParamsPane, ValuesAreTypedInTheDisplayUnitAndStoredInMillimetres) {
    // The unit changes how text is read and shown; the stored field stays in millimetres, so 0.1
    // in becomes 0.1 · 25.4 = 2.54 mm.
    state.active_session().part.units = UnitSystem::Inches;
    panel.set("Sheet thickness", "0.1");
    EXPECT_EQ(panel.value("Sheet thickness"), "0.1 in");
    panel.click("Set Sheet Params");
    ASSERT_TRUE(state.active_session().part.sheet_params);
    EXPECT_DOUBLE_EQ(state.active_session().part.sheet_params->thickness_mm, 2.54);
}

TEST_F(SheetParamsPane, UndoingThePartsParametersReplacesTheTypedValues) {
    panel.set("Sheet thickness", "3");
    panel.click("Set Sheet Params");
    ASSERT_TRUE(state.active_session().part.sheet_params);
    ASSERT_DOUBLE_EQ(state.active_session().part.sheet_params->thickness_mm, 3.0);

    // Typed on top of the committed 3 mm and never committed, so undo has no step of its own for
    // it.
    panel.set("Sheet thickness", "5");
    panel.frame();
    EXPECT_EQ(panel.value("Sheet thickness"), "5 mm");
    // Takes back the stored 3 mm, leaving the part without parameters. The 5 mm was typed against
    // those parameters and has to go too, or the pane would show a value that belongs to neither
    // state.
    cmd_undo(state);
    panel.frame();
    EXPECT_FALSE(state.active_session().part.sheet_params);
    EXPECT_EQ(panel.value("Sheet thickness"), "1 mm") << "the part's restored state: no parameters, the defaults";

    // Back to 3 mm from the other side: the part's redone value shows, not the 5 mm once typed.
    panel.set("Sheet thickness", "7");
    cmd_redo(state);
    panel.frame();
    EXPECT_EQ(panel.value("Sheet thickness"), "3 mm");
}

TEST_F(SheetParamsPane, BaseFlangeOpensOnASketchThatCanStartASheetBody) {
    const AccessNode* base = panel.node("Base Flange");
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->disabled);
    // The fixture's sketch is an open chain and the part has no sheet parameters yet; neither
    // keeps the button from being enabled.
    EXPECT_EQ(base->description, "Start a sheet-metal body from this sketch");
    panel.click("Base Flange");
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "BaseFlange1");
    const auto* flange = std::get_if<BaseFlange>(&part_live_tab(state.active_session().wings).draft()->definition);
    ASSERT_NE(flange, nullptr);
    // The draft refers to the selected sketch by its id.
    EXPECT_EQ(flange->sketch, sketch);
}

TEST_F(SheetParamsPane, BaseFlangeIsDisabledWithItsReasonOnAnUnsuitableSketch) {
    // Two separate lines: neither a closed profile nor one open chain.
    sketch::Sketch s = sketch::new_sketch();
    // The lines are inserted one by one because they must not be joined: one lies at y = 0, the
    // other at y = 5, and they share no end point.
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Line{{0, 0}, {10, 0}}});
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Line{{0, 5}, {10, 5}}});
    const SketchId loose = add_sketch(state.active_session().part,
                                      SketchNode{"Sketch2", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    state.active_session().selection = {SelectionItem::sketch(loose)};
    // The selection changed behind the panel's back, so a frame is needed before its buttons
    // describe the new sketch.
    panel.frame();
    const AccessNode* base = panel.node("Base Flange");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->disabled);
    EXPECT_EQ(base->description, "Select a sketch with a closed profile, or one open chain of lines and arcs");
    // Asks for the click on the disabled button and draws a frame in which it could take effect;
    // no draft may come of it.
    panel.ui.request_click("Base Flange");
    panel.frame();
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());
}

// ---- the Edge Flange of a selected edge -----------------------------------------------------

class EdgeFlangePane : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        block = h.block({0, 0}, {40, 30}, 2, "Base-Flange1");
        // The harness's document and results are copied in, so no rebuild is needed. They are
        // copied, not moved, because make_sheet still reads the harness's results.
        state.active_session().part = h.doc;
        state.active_session().rebuild_result().feature_results = h.outcomes;
        // Edge 0 of the block stays selected in both tests; whether its body counts as a sheet is
        // what differs between them.
        state.active_session().selection = {SelectionItem::edge(block.bytes(), 0)};
    }
    // Marks the block as a sheet body by hand, which needs both the parameters and the body's id
    // in sheet_bodies. The harness's block must have produced a body, since its id is
    // dereferenced.
    void make_sheet(SheetParams params) {
        state.active_session().part.sheet_params = params;
        state.active_session().part.sheet_bodies.insert(*h.outcomes.at(block).body_id);
    }

    AppState state = test::test_app_state(dir);
    cad::test::PartHarness h;
    FeatureId block;
    PanelFrames panel{[this](UiContext& ctx) { properties_panel(ctx, state); }};
};

TEST_F(EdgeFlangePane, StartsAtNinetyDegreesWithTheDefaultLength) {
    struct Case {
        double thickness, radius, length;
    };
    // T + (R + T) · tan 45°, rounded up, at least 10 mm.
    for (const Case c : {Case{2, 2, 10}, Case{6.3, 5, 18}}) {
        SCOPED_TRACE(c.thickness);
        // Drops the draft of the previous pass, so the draft checked below is the one this pass
        // opens.
        part_live_tab(state.active_session().wings).close_draft();
        // The block stays 2 mm thick in both passes, so the expected 18 mm can only come from the
        // part's parameters, not from measuring the body.
        make_sheet(cad::test::sheet_params(c.thickness, c.radius, 0.44, Relief::Rect, c.thickness, c.thickness));
        panel.frame();
        // The section may still be open from the first pass, and another click on its header could
        // close it, so it is clicked only when the button is absent.
        if (!panel.node("Edge Flange")) panel.click("Sheet Metal");
        const AccessNode* button = panel.node("Edge Flange");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->disabled);
        EXPECT_EQ(button->description, "Create a flange on this linear edge of a sheet body");
        // Taken before the click as the expected value: the draft must refer to the edge by the
        // same reference that the selection resolves to.
        const std::optional<GeometryRef> edge =
            geometry_ref_for_item(state.active_session(), state.active_session().selection.front());
        panel.click("Edge Flange");
        ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
        EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "EdgeFlange1");
        const auto* flange = std::get_if<EdgeFlange>(&part_live_tab(state.active_session().wings).draft()->definition);
        ASSERT_NE(flange, nullptr);
        EXPECT_EQ(flange->edge, edge);
        EXPECT_DOUBLE_EQ(flange->angle_deg, 90.0);
        EXPECT_DOUBLE_EQ(flange->length_mm, c.length);
        EXPECT_EQ(flange->length_reference, FlangeLengthReference::OuterVirtualSharp);
    }
}

TEST_F(EdgeFlangePane, AnEdgeOfASolidLeavesTheButtonDisabled) {
    // make_sheet is not called here, so the same edge belongs to a plain solid.
    panel.click("Sheet Metal");
    const AccessNode* button = panel.node("Edge Flange");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->disabled);
    EXPECT_EQ(button->description, "Select a linear edge on a sheet body");
    // The note about editing later is drawn even while the button is disabled.
    EXPECT_TRUE(panel.node("Radius/distance editable after creation."));
}

// ---- the Trim Surface section of a surface body's page --------------------------------------

class TrimSurfacePane : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        Document part;
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {20, 10});
        const SketchId profile =
            add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
        SurfaceExtrude extrude;
        extrude.sketch = profile;
        extrude.distance = 10;
        // The rectangle's outline is extruded by 10 as a surface, giving a body that the rebuild
        // should mark as a surface body.
        surface = insert_feature_node(part, "Surface-Extrude1", std::move(extrude));
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        // A missing body id becomes a default one, so the check below reports the failure with its
        // message.
        body = state->active_session().rebuild_result().feature_results.at(surface).body_id.value_or(BodyId{});
        ASSERT_TRUE(state->active_session().part.surface_bodies.contains(body))
            << "the applied rebuild marks the surface body";
    }
    // The trim added by the section with these settings; none when nothing was added.
    std::optional<TrimSurface> create(std::string offset, std::string_view plane = "XY", bool keep = false) {
        // Both counts are taken before the panel is touched, so the checks below compare against
        // the state before the trim.
        const std::size_t features = state->active_session().part.features.size();
        const std::size_t steps = undo_steps(*state);
        page.click("Trim Surface");
        page.click(plane);
        page.set("Plane offset", std::move(offset));
        // Set in the pane's state directly, not through a control on the page; the button then
        // reads it from there.
        part_tab_state(state->active_session()).trim_pane.keep_positive = keep;
        page.click("Create Trim Surface");
        // An unchanged feature count means that nothing was created. This is how the test with a
        // refused offset gets its empty result.
        if (state->active_session().part.features.size() != features + 1) return std::nullopt;
        EXPECT_EQ(undo_steps(*state), steps + 1);
        EXPECT_EQ(last_undo_label(*state), "add feature");
        // The new feature is expected at the end of the list, behind the surface it trims.
        const FeatureNode& added = state->active_session().part.features.back();
        EXPECT_EQ(added.name, "TrimSurface1");
        const auto* trim = std::get_if<TrimSurface>(&added.def);
        return trim ? std::optional(*trim) : std::nullopt;
    }

    std::optional<AppState> state;
    FeatureId surface;
    BodyId body;
    PanelFrames page{[this](UiContext& ctx) { feature_pm_page(ctx, *state, surface); }};
};

TEST_F(TrimSurfacePane, OffsetZeroTrimsByThePlainPlane) {
    // Both the plane and the kept side differ from the defaults of create(), so a choice that was
    // lost on the way would show.
    const std::optional<TrimSurface> trim = create("0", "YZ", true);
    ASSERT_TRUE(trim);
    EXPECT_EQ(*trim, (TrimSurface{.body = body, .plane = plane_ref::Reference{RefPlane::YZ}, .keep_positive = true}));
}

TEST_F(TrimSurfacePane, AnOffsetTrimsByAnOffsetPlane) {
    const std::optional<TrimSurface> trim = create("5");
    ASSERT_TRUE(trim);
    // The expected plane is built by hand: the chosen XY plane as the base, moved by 5 mm.
    const PlaneRef expected =
        plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = 5.0};
    EXPECT_EQ(trim->plane, expected);
    EXPECT_EQ(trim->body, body);
    EXPECT_FALSE(trim->keep_positive);
}

TEST_F(TrimSurfacePane, ANegativeOffsetIsRefusedAndNothingIsTrimmed) {
    EXPECT_FALSE(create("-5")) << "nothing is built from an offset the field refused";
    // The refused -5 never reaches the stored offset, which still holds 0. Since 0 is a valid
    // offset, the button has to be disabled, or a click would trim at the plain plane instead.
    EXPECT_DOUBLE_EQ(part_tab_state(state->active_session()).trim_pane.offset_mm, 0.0);
    ASSERT_NE(page.node("Create Trim Surface"), nullptr);
    EXPECT_TRUE(page.node("Create Trim Surface")->disabled);
    // The reason names the field, repeats the typed value with its unit and gives the accepted
    // range.
    EXPECT_EQ(page.node("Create Trim Surface")->description,
              "Cannot apply: Plane offset: -5 mm is outside 0 mm to 1000000 mm");
}

TEST(TrimSurfaceDefinition, AnOffsetWithinTheToleranceKeepsThePlainPlane) {
    // The function needs no document, so an id made from fresh bytes is enough.
    const BodyId body(FeatureId::new_id().bytes());
    // Plane index 2 stands for XZ. The tolerance lies between 1e-13 and 1e-11: the smaller offset
    // gives the plain plane, the larger one an offset plane.
    EXPECT_EQ(trim_surface_definition(body, 2, 1e-13, false).plane, PlaneRef(plane_ref::Reference{RefPlane::XZ}));
    EXPECT_TRUE(std::holds_alternative<plane_ref::Offset>(trim_surface_definition(body, 2, 1e-11, false).plane));
}

TEST_F(TrimSurfacePane, OnlyASurfaceBodysPageHasTheSection) {
    page.frame();
    EXPECT_NE(page.node("Trim Surface"), nullptr);
    // The feature is still a surface extrude; taking away the mark is enough to remove the
    // section, so the page goes by the mark and not by the feature's type.
    state->active_session().part.surface_bodies.erase(body);
    page.frame();
    EXPECT_EQ(page.node("Trim Surface"), nullptr);
}

}  // namespace
}  // namespace cad::ui
