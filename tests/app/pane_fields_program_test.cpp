// The boxes of the panes and windows outside the feature pages in the real program, through the
// test mode, on the 120 x 80 x 40 block:
// - the sketch panes: Sketch Offset and Sketch Fillet keep Apply unavailable with the field's
//   reason while it refuses its text ("abc", "", "30 deg", 0) and build nothing; Move Entities
//   refuses a delta of 1e300 and one too large for a double, losing no line; then each builds
//   what was typed;
//   the scale factor and the polygon's sides say what they made of a value beyond their bounds;
// - the windows: Combine / Split's Split and the Offset Plane window's Create Sketch are
//   unavailable while their offset refuses its text; a negative offset plane is made at its
//   distance, the file holding it;
// - a page's angle (the Revolve's) reads "270 deg", "90°" and "0.5 rad" and refuses another
//   unit; a dimension too large for a double is refused as not finite;
// - a Sheet Metal Tables gauge row of 1e300 mm, one of 0.05 mm and a gauge listed twice do not
//   parse and nothing can be applied; the edge
//   flange's allowance override refuses 1e300 and reads "2 in";
// - an expression typed into Extrude's Distance binds it: accepted though the value is the
//   same, kept in the file, and the extrusion follows the global when it changes; a plain number
//   typed then unbinds it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "document/parameters.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "ring_part.h"
#include "sketch/builders.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace pane_fields_program {
namespace {

namespace fs = std::filesystem;
using PaneFieldsProgram = test::ProgramTest;

Json pick_at(QaRun& qa, double x, double y, double z = 0.0) {
    return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
}

Json press(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// The value the box holds once set.
std::string typed(QaRun& qa, const std::string& field, const std::string& text) {
    const Json answer = ok(qa, "set_value", {{"name", field}, {"value", text}});
    return answer["data"]["value"].is_string() ? answer["data"]["value"].get<std::string>() : answer.dump();
}

// A click on a button that must be refused: the reason it gives.
std::string refused(QaRun& qa, const std::string& button) {
    const Json answer = qa.call("click", {{"role", "Button"}, {"name", button}});
    EXPECT_NE(answer["ok"], true) << button << " took the click: " << answer.dump(2);
    return answer["error"].is_string() ? answer["error"].get<std::string>() : answer.dump();
}

bool says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether a line of the sketch runs along y = `y`.
bool has_line_at_y(const sketch::Sketch& s, double y) {
    for (const sketch::Line& l : test::sketch_lines(s))
        if (std::abs(l.start[1] - y) < 1e-6 && std::abs(l.end[1] - y) < 1e-6) return true;
    return false;
}

void edit_block_sketch(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ASSERT_EQ(press(qa, "MenuItem", "Edit Sketch")["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Zoom to Fit"}});
}

TEST_F(PaneFieldsProgram, TheSketchPanesBuildOnlyWhatTheirBoxesRead) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);
    edit_block_sketch(qa);
    const std::size_t lines = test::sketch_lines(test::sketch_named(saved_part(qa), "Sketch1")).size();

    // Sketch Offset of the top line: nothing is offset at the 5 mm held before a refused text.
    ok(qa, "command", {{"name", "Offset Entities"}});
    pick_at(qa, 0, 40);
    const struct {
        std::string text, reason;
    } offsets[] = {{"abc", "'abc' is not a number"},
                   {"1,5", "'1,5' is not a number"},
                   {"0", "0 mm is outside 0.001 mm to 1000000 mm"},
                   {"-1", "-1 mm is outside 0.001 mm to 1000000 mm"}};
    for (const auto& o : offsets) {
        EXPECT_EQ(typed(qa, "Offset distance", o.text), o.text);
        const std::string why = refused(qa, "Apply Offset");
        EXPECT_TRUE(says(why, "Cannot apply: Offset distance: " + o.reason)) << o.text << ": " << why;
    }
    EXPECT_EQ(test::sketch_lines(test::sketch_named(saved_part(qa), "Sketch1")).size(), lines) << "no offset built";
    EXPECT_EQ(typed(qa, "Offset distance", "2"), "2 mm");
    EXPECT_TRUE(status_of(press(qa, "Button", "Apply Offset")).starts_with("Offset created"));
    const sketch::Sketch offset = test::sketch_named(saved_part(qa), "Sketch1");
    EXPECT_EQ(test::sketch_lines(offset).size(), lines + 1);
    EXPECT_TRUE(has_line_at_y(offset, 42) || has_line_at_y(offset, 38)) << "2 mm from the top line";

    // Sketch Fillet of the top right corner: nothing at the old radius under a refused text.
    ok(qa, "command", {{"name", "Sketch Fillet"}});
    pick_at(qa, 60, -40);
    for (const auto& [text, reason] : {std::pair{"", "enter a value"}, std::pair{"30 deg", "unknown unit 'deg'"}}) {
        EXPECT_EQ(typed(qa, "Fillet radius", text), text);
        const std::string why = refused(qa, "Apply Fillet");
        EXPECT_TRUE(says(why, std::string("Cannot apply: Fillet radius: ") + reason)) << text << ": " << why;
    }
    const auto arcs = [](const sketch::Sketch& s) {
        std::vector<sketch::Arc> out;
        for (const auto& [id, e] : s.entities)
            if (const auto* a = std::get_if<sketch::Arc>(&e.geo)) out.push_back(*a);
        return out;
    };
    EXPECT_TRUE(arcs(test::sketch_named(saved_part(qa), "Sketch1")).empty()) << "no fillet built";
    EXPECT_EQ(typed(qa, "Fillet radius", "4"), "4 mm");
    EXPECT_TRUE(status_of(press(qa, "Button", "Apply Fillet")).starts_with("Fillet created"));
    const std::vector<sketch::Arc> rounded = arcs(test::sketch_named(saved_part(qa), "Sketch1"));
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_NEAR(std::hypot(rounded[0].start[0] - rounded[0].center[0], rounded[0].start[1] - rounded[0].center[1]), 4,
                1e-6);

    // Move Entities of the offset line: a delta that cannot be built is refused, one that can is
    // applied.
    const double offset_y = has_line_at_y(offset, 42) ? 42 : 38;
    const sketch::Sketch before_move = test::sketch_named(saved_part(qa), "Sketch1");
    ok(qa, "command", {{"name", "Select"}});
    pick_at(qa, 0, offset_y);
    ok(qa, "command", {{"name", "Move Entities"}});
    for (const auto& [text, reason] : {std::pair{std::string("1e300"), std::string("'1e300' is not a number")},
                                       std::pair{std::string(400, '9'), std::string("value must be finite")}}) {
        ok(qa, "set_value", {{"name", "Delta Y"}, {"value", text}});
        const std::string why = refused(qa, "Apply");
        EXPECT_TRUE(says(why, "Cannot apply: Delta Y: " + reason)) << why;
    }
    ok(qa, "set_value", {{"name", "Delta Y"}, {"value", "3"}});
    EXPECT_TRUE(status_of(press(qa, "Button", "Apply")).starts_with("Entities transformed"));
    const sketch::Sketch moved = test::sketch_named(saved_part(qa), "Sketch1");
    EXPECT_FALSE(moved == before_move) << "the typed delta moved the line";
    EXPECT_EQ(test::sketch_lines(moved).size(), test::sketch_lines(before_move).size()) << "no line lost";

    // Scale Entities says what it made of a factor of 0; Cancel builds nothing.
    pick_at(qa, 0, -40);
    ok(qa, "command", {{"name", "Scale Entities"}});
    ok(qa, "set_value", {{"name", "Scale factor"}, {"value", "0"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Scale factor: 0 is below 0.000001; 0.000001 is used"));
    press(qa, "Button", "Cancel");

    // Polygon sides: held within 3 to 64 aloud; a count too large to say is refused.
    ok(qa, "command", {{"name", "Polygon"}});
    ok(qa, "set_value", {{"name", "Polygon sides"}, {"value", "1000"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Polygon sides: 1000 is outside 3 to 64; 64 is used"));
    ok(qa, "set_value", {{"name", "Polygon sides"}, {"value", "1e300"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Polygon sides: '1e300' is not a whole number from 3 to 64"));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PaneFieldsProgram, TheWindowsBuildOnlyWhatTheirBoxesRead) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double block = volume(settled_state(qa));
    ASSERT_NEAR(block, test::kBlockVolume, 1e-3);

    // Combine / Split: Split is unavailable while its offset refuses its text.
    press(qa, "MenuItem", "Insert");
    press(qa, "MenuItem", "Combine / Split\u2026");
    press(qa, "ComboBox", "Body");
    press(qa, "ListBoxOption", "Body1");
    EXPECT_EQ(typed(qa, "Offset", ""), "");
    EXPECT_TRUE(says(refused(qa, "Split"), "Cannot apply: Offset: enter a value"));
    EXPECT_EQ(typed(qa, "Offset", "abc"), "abc");
    EXPECT_TRUE(says(refused(qa, "Split"), "Cannot apply: Offset: 'abc' is not a number"));
    EXPECT_EQ(feature_names(settled_state(qa)), (std::vector<std::string>{"Extrude1"})) << "no split added";
    press(qa, "Button", "Close");

    // New Sketch on Offset Plane: a refused distance makes no sketch; -5 makes one 5 below.
    ok(qa, "command", {{"name", "New Sketch on Offset Plane"}});
    EXPECT_EQ(typed(qa, "Offset distance", "abc"), "abc");
    EXPECT_TRUE(says(refused(qa, "Create Sketch"), "Cannot apply: Offset distance: 'abc' is not a number"));
    EXPECT_EQ(saved_part(qa).sketches.size(), 1u);
    EXPECT_EQ(typed(qa, "Offset distance", "-5"), "-5 mm");
    EXPECT_EQ(press(qa, "Button", "Create Sketch")["mode"], "SketchEdit");
    const Document part = saved_part(qa);
    ASSERT_EQ(part.sketches.size(), 2u);
    bool found = false;
    for (const auto& [id, node] : part.sketches) {
        const auto* offset = std::get_if<plane_ref::Offset>(&node.plane.as_variant());
        if (!offset) continue;
        found = true;
        EXPECT_DOUBLE_EQ(offset->distance, -5.0) << "the file holds the distance typed";
    }
    EXPECT_TRUE(found);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PaneFieldsProgram, APagesAngleReadsItsUnits) {
    START_PROGRAM(qa, dir, test::saved_half_ring(dir / "half.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double ring = test::full_ring_volume();
    ASSERT_NEAR(volume(settled_state(qa)), ring / 2, ring * 1e-6);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Revolve1"}, {"button", "secondary"}});
    press(qa, "MenuItem", "Edit Feature");
    EXPECT_EQ(typed(qa, "Angle", "0.5 rad"), "28.64789°");
    EXPECT_EQ(typed(qa, "Angle", "90°"), "90°");
    ok(qa, "set_value", {{"name", "Angle"}, {"value", "2 in"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Angle: unknown angle unit 'in'"));
    ok(qa, "set_value", {{"name", "Angle"}, {"value", "270 DEG"}});
    press(qa, "Button", "Accept feature");
    EXPECT_NEAR(volume(settled_state(qa)), ring * 3 / 4, ring * 1e-6);
    EXPECT_NEAR(std::get<Revolve>(saved_part(qa).features[0].def).angle, 1.5 * std::numbers::pi, 1e-12);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PaneFieldsProgram, ADimensionTooLargeForADoubleIsNotFinite) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);
    edit_block_sketch(qa);
    ok(qa, "command", {{"name", "Smart Dimension"}});
    pick_at(qa, -60, 0);
    pick_at(qa, -75, 0);
    ok(qa, "set_value", {{"name", "Dimension value"}, {"value", std::string(400, '9')}});
    EXPECT_EQ(status_of(press(qa, "Button", "Apply")), "Dimension input rejected: value must be finite");
    ok(qa, "quit", {{"discard", true}});
}

fs::path save_block_with_width(const fs::path& folder) {
    const fs::path path = test::saved_block_part(folder);
    auto part = load_part_file(path);
    EXPECT_TRUE(part) << part.error().to_string();
    part->globals["H"] = "40";
    EXPECT_TRUE(save_part_file(*part, path));
    return path;
}

double extrude_distance(const Document& part) { return std::get<ExtrudeBoss>(part.features.front().def).distance; }

TEST_F(PaneFieldsProgram, AnExpressionInAPageFieldBindsTheValueToTheGlobals) {
    START_PROGRAM(qa, dir, save_block_with_width(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ASSERT_NEAR(volume(settled_state(qa)), test::kBlockVolume, 1e-3);

    // =H where H is the 40 mm the extrusion has: the same value, and still an edit.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    press(qa, "MenuItem", "Edit Feature");
    EXPECT_EQ(typed(qa, "Distance", "=H"), "=H");
    EXPECT_EQ(status_of(press(qa, "Button", "Accept feature")), "Feature edit accepted");
    Document part = saved_part(qa);
    EXPECT_EQ(feature_equations_of(part, part.features.front().id),
              (std::map<std::string, std::string>{{"Distance", "H"}}));

    // H changed: the extrusion follows, in the model and in the file.
    press(qa, "MenuItem", "Tools");
    press(qa, "MenuItem", "Equations\u2026");
    ok(qa, "set_value", {{"name", "Expression of H"}, {"value", "30"}});
    press(qa, "Button", "Close");
    EXPECT_NEAR(volume(settled_state(qa)), 120.0 * 80.0 * 30.0, 1e-3);
    EXPECT_DOUBLE_EQ(extrude_distance(saved_part(qa)), 30.0);
    EXPECT_NEAR(test::rebuilt_volume(qa), 120.0 * 80.0 * 30.0, 1e-3);

    // The page shows what drives the value; a plain number typed there unbinds it.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    press(qa, "MenuItem", "Edit Feature");
    settled_state(qa);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Distance: =H gives 30 mm and follows the globals"));
    EXPECT_EQ(typed(qa, "Distance", "25"), "25 mm");
    EXPECT_EQ(status_of(press(qa, "Button", "Accept feature")), "Feature edit accepted");
    press(qa, "MenuItem", "Tools");
    press(qa, "MenuItem", "Equations\u2026");
    ok(qa, "set_value", {{"name", "Expression of H"}, {"value", "35"}});
    press(qa, "Button", "Close");
    EXPECT_NEAR(volume(settled_state(qa)), 120.0 * 80.0 * 25.0, 1e-3) << "no longer bound";
    part = saved_part(qa);
    EXPECT_TRUE(part.feature_equations.empty());
    ok(qa, "quit", {{"discard", true}});
}

fs::path save_plate(const fs::path& path) {
    Document part = new_part_document("Plate");
    test::add_base_flange(part, {0, 0}, {100, 60});
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

TEST_F(PaneFieldsProgram, SheetMetalTableRowsAndTheAllowanceOverrideReadAsLengths) {
    START_PROGRAM(qa, dir, save_plate(dir / "plate.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);

    // A gauge row of 1e300 mm does not parse: nothing to apply, the sheet stays as it was.
    ok(qa, "command", {{"name", "Sheet Metal Tables"}});
    ok(qa, "set_value", {{"name", "CSV text"}, {"value", "gauge,thickness_mm\n16,1e300\n"}});
    press(qa, "Button", "Parse");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "CSV row 2: thickness_mm must be at most 1000000"));
    EXPECT_NE(qa.call("click", {{"role", "Button"}, {"name", "Apply to document"}})["ok"], true);
    EXPECT_TRUE(saved_part(qa).gauge_table.empty());
    // Nor does a gauge thinner than the sheet takes (0.1 mm), or a gauge listed twice; each is
    // named at its row.
    ok(qa, "set_value", {{"name", "CSV text"}, {"value", "gauge,thickness_mm\n16,1.519\n30,0.05\n14,1.897\n16,1.6\n"}});
    press(qa, "Button", "Parse");
    EXPECT_TRUE(
        test::qa_shows(qa, "Label", "CSV row 3: thickness_mm 0.05 is below 0.1 mm, the thinnest sheet the part takes"));
    EXPECT_TRUE(test::qa_shows(qa, "Label", "CSV row 5: gauge 16 is listed twice (first on row 2)"));
    EXPECT_NE(qa.call("click", {{"role", "Button"}, {"name", "Apply to document"}})["ok"], true);
    EXPECT_TRUE(saved_part(qa).gauge_table.empty());
    press(qa, "Button", "Close");

    // The edge flange's allowance override refuses 1e300 and reads 2 in as 50.8 mm.
    ok(qa, "command", {{"name", "Edge Flange"}});
    pick_at(qa, 50, 0, 2);
    press(qa, "Button", "Accept feature");
    settled_state(qa);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "EdgeFlange1"}, {"button", "secondary"}});
    press(qa, "MenuItem", "Edit Feature");
    ok(qa, "set_value", {{"name", "Allowance override"}, {"value", "1e300"}});
    EXPECT_TRUE(says(refused(qa, "Accept feature"),
                     "Allowance override must be blank or a finite non-negative value: '1e300' is not a number"));
    ok(qa, "set_value", {{"name", "Allowance override"}, {"value", "2 in"}});
    EXPECT_EQ(status_of(press(qa, "Button", "Accept feature")), "Feature edit accepted");
    const Document part = saved_part(qa);
    ASSERT_FALSE(part.bends.empty());
    EXPECT_EQ(part.bends.back().allowance_override_mm, std::optional<double>(50.8));

    // The sheet's K-factor lies strictly between 0 and 1: the box refuses 0, 1 and -0.2 with that
    // reason (rather than bringing -0.2 to a 0 the flanges then fail on), and takes 0.3; the folded
    // body stays as it was.
    const double folded = volume(settled_state(qa));
    EXPECT_GT(folded, 100.0 * 60.0) << "the plate and its flange";
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Base-Flange1"}, {"button", "secondary"}});
    press(qa, "MenuItem", "Edit Feature");
    for (const std::string text : {"0", "1", "-0.2"}) {
        ok(qa, "set_value", {{"name", "K-factor"}, {"value", text}});
        EXPECT_TRUE(says(refused(qa, "Accept feature"), "K-factor: " + text + " is not greater than 0 and less than 1"))
            << text;
    }
    EXPECT_EQ(typed(qa, "K-factor", "0.3"), "0.30");
    EXPECT_EQ(status_of(press(qa, "Button", "Accept feature")), "Feature edit accepted");
    const Document sheet = saved_part(qa);
    ASSERT_TRUE(sheet.sheet_params);
    EXPECT_DOUBLE_EQ(sheet.sheet_params->k_factor, 0.3);
    EXPECT_NEAR(volume(settled_state(qa)), folded, 1e-6) << "the flanges build with it";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace pane_fields_program
}  // namespace cad
