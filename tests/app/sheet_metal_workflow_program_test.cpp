// A sheet-metal part from a new part, as a user makes it, in the real program under test mode on
// the real kernel, driven only through the test mode's verbs:
// - New Part, Top, Base Flange: the command's sketch gets a rectangle, and the status bar's
//   Cancel takes the sketch away with it; Top picked again gets a new sketch, and Exit Sketch
//   opens the page, whose Cancel takes that sketch away too;
// - on a part of two saved rectangles, the page alone makes the part sheet metal: its
//   Thickness is the part's sheet thickness, set with the feature as one undo step, and the plate
//   is 100 x 60 x that thickness.
// Then, on that plate saved beside a spare sketch of the same rectangle:
// - Edge Flange cancelled while it waits and on its page (the line says so, not the page's
//   prompt), then run on an edge picked in the view: one bend, and the spare sketch still there;
// - Flat Pattern: the state report's part bounds are those of the flat sheet it shows; the
//   flat-pattern DXF is written and reads back clean.
// And on a plate folded by an Edge Flange and a Hem, a Miter Flange picked on a plate edge takes
// the edge under the pointer nearest the eye, which the Edge Flange's bend has shortened, and
// adds the volume the hand figures give for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SheetMetalWorkflowProgram = test::ProgramTest;

constexpr double kThickness = 3;

Json pick(QaRun& qa, double x, double y, double z = 0.0) {
    return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// Base Flange on the Top plane: the command makes its sketch, and a rectangle from the origin to
// (width, depth), 100 x 60 unless said, is drawn in it.
void base_flange_sketch_on_top(QaRun& qa, double width = 100, double depth = 60) {
    click(qa, "TreeItem", "Top");
    ASSERT_EQ(ok(qa, "command", {{"name", "Base Flange"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Rect"}});
    pick(qa, 0, 0);
    pick(qa, width, depth);
}

// The rows among `names` the tree shows; each one found is clicked, so it ends selected.
std::vector<std::string> sketch_rows(QaRun& qa, std::initializer_list<const char*> names) {
    std::vector<std::string> shown;
    for (const char* name : names)
        if (test::qa_shows(qa, "TreeItem", name)) shown.emplace_back(name);
    return shown;
}

// The plate the first run makes, saved: a spare sketch ("Sketch1"), and "BaseFlange1" of the
// page's parameters at the test's thickness on a 100 x 60 rectangle from the origin ("Sketch2").
// Two 100 x 60 rectangles from the origin, each a sketch of its own on Top ("Sketch1",
// "Sketch2"), and no feature.
Document kept_sketches() {
    Document part = new_part_document("Bracket");
    test::add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Sketch1");
    test::add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Sketch2");
    return part;
}

fs::path save_plate(const fs::path& path) {
    Document part = new_part_document("Bracket");
    test::add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Sketch1");
    part.sheet_params = test::sheet_params(kThickness, 1.0, 0.44, Relief::Rect, 1.0, 1.0);
    const SketchId sketch = test::add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Sketch2");
    const FeatureId flange = insert_feature_node(
        part, "BaseFlange1", BaseFlange{.sketch = sketch, .direction = FlangeDirection::Up, .open_profile = {}});
    part.sheet_bodies.insert(BodyId(flange.bytes()));
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(SheetMetalWorkflowProgram, BaseFlangeCancelsTakeTheSketchAway) {
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "command", {{"name", "New Part"}});

    // ---- Cancel while drawing, from the status bar: the sketch goes with its rectangle
    base_flange_sketch_on_top(qa);
    Json cancelled = click(qa, "Button", "Cancel Base Flange");
    Json state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);
    EXPECT_EQ(status_of(cancelled), "Base Flange cancelled") << cancelled.dump(2);
    EXPECT_TRUE(sketch_rows(qa, {"Sketch1"}).empty());
    EXPECT_TRUE(feature_names(state).empty()) << state.dump(2);

    // ---- Top picked again: the new sketch takes the first free name; Exit Sketch opens the
    // page, whose Cancel takes that sketch away too
    base_flange_sketch_on_top(qa);
    const Json page = ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_EQ(page["mode"], "Part");
    EXPECT_EQ(status_of(page), "Base Flange: set the sheet parameters, then accept") << page.dump(2);
    state = settled_state(qa);
    ASSERT_TRUE(state["data"]["part"]["feature_draft"].is_object()) << state["data"]["part"].dump(2);
    EXPECT_EQ(state["data"]["part"]["feature_draft"]["kind"], "Base Flange");
    cancelled = click(qa, "Button", "Cancel feature");
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["part"]["feature_draft"].is_null());
    EXPECT_EQ(status_of(cancelled), "BaseFlange1 cancelled") << cancelled.dump(2);
    EXPECT_TRUE(sketch_rows(qa, {"Sketch1", "Sketch2"}).empty());

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(SheetMetalWorkflowProgram, BaseFlangeFromItsPageMakesThePartSheetMetalInOneStep) {
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(kept_sketches(), start));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    Json state = settled_state(qa);
    ASSERT_TRUE(feature_names(state).empty()) << state.dump(2);

    // ---- The page alone: its Thickness makes the part sheet metal, with the feature
    click(qa, "TreeItem", "Sketch2");
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Base Flange"}})),
              "Base Flange: set the sheet parameters, then accept");
    ok(qa, "set_value", {{"name", "Thickness"}, {"value", "3 mm"}});
    click(qa, "Button", "Accept feature");
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"BaseFlange1"}) << state.dump(2);
    EXPECT_EQ(state["data"]["part"]["sheet_bodies"], 1);
    EXPECT_NEAR(volume(state), 100.0 * 60 * kThickness, 1e-3) << state.dump(2);
    EXPECT_EQ(status_of(state), "BaseFlange1 created");
    ok(qa, "save_as", {{"path", (dir / "bracket.cadpart").string()}});
    Document saved = test::saved_part(qa);
    ASSERT_TRUE(saved.sheet_params);
    EXPECT_DOUBLE_EQ(saved.sheet_params->thickness_mm, kThickness);
    // One step: undone, the part has neither the flange nor sheet parameters.
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Undo"}})), "Undo add base flange");
    state = settled_state(qa);
    EXPECT_TRUE(feature_names(state).empty()) << state.dump(2);
    EXPECT_FALSE(test::saved_part(qa).sheet_params) << "the page's parameters go with its feature";
    ok(qa, "command", {{"name", "Redo"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"BaseFlange1"}) << state.dump(2);
    // The spare sketch is still there.
    EXPECT_EQ(sketch_rows(qa, {"Sketch1"}), std::vector<std::string>{"Sketch1"});

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(SheetMetalWorkflowProgram, EdgeFlangeCancelsThenOneBendAndItsFlatPatternDxf) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    START_PROGRAM(qa, dir, save_plate(dir / "bracket.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"BaseFlange1"}) << state.dump(2);
    ASSERT_EQ(state["data"]["part"]["sheet_bodies"], 1) << state.dump(2);
    ASSERT_NEAR(volume(state), 100.0 * 60 * kThickness, 1e-3) << state.dump(2);

    // ---- Edge Flange: cancelled while it waits and on its page, then on the front top edge
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Edge Flange"}})),
              "Edge Flange: select a linear edge on the sheet body");
    EXPECT_EQ(status_of(click(qa, "Button", "Cancel feature")), "Edge Flange cancelled");
    ok(qa, "command", {{"name", "Edge Flange"}});
    EXPECT_EQ(status_of(pick(qa, 50, 0, kThickness)),
              "Edge Flange: drag the arrow or set length and angle, then accept");
    EXPECT_EQ(status_of(click(qa, "Button", "Cancel feature")), "EdgeFlange1 cancelled");
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["part"]["feature_draft"].is_null());
    EXPECT_EQ(feature_names(state), std::vector<std::string>{"BaseFlange1"});
    // The edge is still selected: Edge Flange opens its page on it at once.
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Edge Flange"}})),
              "Edge Flange: drag the arrow or set length and angle, then accept");
    click(qa, "Button", "Accept feature");
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"BaseFlange1", "EdgeFlange1"})) << state.dump(2);
    EXPECT_EQ(status_of(state), "EdgeFlange1 created");
    EXPECT_EQ(state["data"]["part"]["bends"].size(), 1u);
    EXPECT_GT(volume(state), 100.0 * 60 * kThickness);
    const Json folded = state["data"]["part"]["bounds_mm"];
    EXPECT_NEAR(folded["max"][2].get<double>(), 10.0, 1e-3) << folded.dump(2);
    // The spare sketch is still there.
    EXPECT_EQ(sketch_rows(qa, {"Sketch1"}), std::vector<std::string>{"Sketch1"});

    // ---- Flat Pattern: the bounds are the flat's, the thickness deep; its DXF reads back
    ok(qa, "command", {{"name", "Flat Pattern"}});
    state = settled_state(qa);
    const Json& part = state["data"]["part"];
    ASSERT_EQ(part["show_flat_pattern"], true) << part.dump(2);
    ASSERT_TRUE(part["flat_pattern_mesh"].is_object()) << part.dump(2);
    EXPECT_EQ(part["bounds_mm"], part["flat_pattern_mesh"]["bounds"]) << part.dump(2);
    EXPECT_NEAR(part["bounds_mm"]["size"][2].get<double>(), kThickness, 1e-6) << part.dump(2);
    EXPECT_GT(part["bounds_mm"]["size"][1].get<double>(), 60.0) << "the flange lies flat beside the plate";
    const fs::path dxf = dir / "flat.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(qa, "command", {{"name", "Export Flat Pattern DXF"}});
    EXPECT_EQ(status_of(settled_state(qa)), "Exported " + dxf.string());
    EXPECT_FALSE(test::audited_dxf(dxf).empty());

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

// A 60 x 40 plate, thickness 2 and bend radius 2, with the page defaults of an Edge Flange on its
// front edge and a Hem on its right edge; then a Miter Flange picked on the plate's left top edge
// at (0, 20, 2). The Edge Flange's material-inside bend cuts the plate back by R + T = 4, so the
// plate's own left edge runs from y = 4 to 40: that 36 mm edge is the one under the pointer
// nearest the eye, from above and from the left alike. Hand figures for a 36 mm edge at the
// Miter Flange's defaults (90 degrees, 10 from the outer virtual sharp, material inside): the bend
// pi/4 (4^2 - 2^2) 36 = 339.29, the wall (10 - 4) 2 36 = 432, less the setback strip 4 2 36 = 288:
// +483.29 mm^3 without reliefs. The sheet's 2 x 2 bend reliefs at the edge's two ends cut what
// lies in them of the bend (its ring of radii 2 to 4 about the axis 4 in and 4 up):
// (4 pi/3 - 4 sqrt 3 + 4) mm^2 over 2 mm of the edge each, 5.04 mm^3 together: +478.25 mm^3.
TEST_F(SheetMetalWorkflowProgram, MiterFlangePickTakesThePlateEdgeUnderThePointer) {
    const fs::path start = dir / "start.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Start"), start));
    START_PROGRAM(qa, dir, start);
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});

    base_flange_sketch_on_top(qa, 60, 40);
    ok(qa, "command", {{"name", "Exit Sketch"}});
    ok(qa, "set_value", {{"name", "Thickness"}, {"value", "2 mm"}});
    ok(qa, "set_value", {{"name", "Bend radius"}, {"value", "2 mm"}});
    click(qa, "Button", "Accept feature");
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "command", {{"name", "Edge Flange"}});
    pick(qa, 30, 0, 2);
    click(qa, "Button", "Accept feature");
    ok(qa, "command", {{"name", "Hem"}});
    pick(qa, 60, 20, 2);
    click(qa, "Button", "Accept feature");
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"BaseFlange1", "EdgeFlange1", "Hem1"})) << state.dump(2);
    const double before = volume(state);

    struct Case {
        const char* view;
        bool reliefs;
        double added;
    };
    // The same edge, so the same figures, whichever side the plate is seen from; the saved
    // feature names it by its middle and length.
    for (const Case& c :
         {Case{"isometric", true, 478.25}, Case{"left", true, 478.25}, Case{"isometric", false, 483.29}}) {
        SCOPED_TRACE(std::string(c.view) + (c.reliefs ? " with reliefs" : " without reliefs"));
        ok(qa, "standard_view", {{"name", c.view}});
        ok(qa, "command", {{"name", "Miter Flange"}});
        EXPECT_EQ(status_of(pick(qa, 0, 20, 2)),
                  "Miter Flange: add connected edges, set length and angle, then accept");
        if (!c.reliefs) click(qa, "CheckBox", "Corner relief");
        click(qa, "Button", "Accept feature");
        state = settled_state(qa);
        ASSERT_EQ(feature_names(state).size(), 4u) << state.dump(2);
        EXPECT_NEAR(volume(state) - before, c.added, 0.01);
        if (c.view == std::string("left")) {
            const Document saved = test::saved_part(qa);
            const auto* miter = std::get_if<MiterFlange>(&saved.features.back().def);
            ASSERT_TRUE(miter);
            ASSERT_EQ(miter->edges.size(), 1u);
            const TopoHint& edge = miter->edges[0].hint;
            EXPECT_NEAR(edge.measure, 36.0, 1e-3) << "the plate's own left edge, y = 4 to 40";
            EXPECT_NEAR(edge.point[0], 0.0, 1e-3);
            EXPECT_NEAR(edge.point[1], 22.0, 1e-3);
            EXPECT_NEAR(edge.point[2], 2.0, 1e-3);
        }
        ok(qa, "command", {{"name", "Undo"}});
    }
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
