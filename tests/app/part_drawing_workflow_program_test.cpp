// A part and its drawing as a user makes them, in the real program under test mode on the real
// kernel, driven only through the test mode's verbs:
// - the block filleted along one top edge and holed with a 4 mm hole through it from the Hole
//   Wizard, each volume against its closed form, each command's own sentence left on the status
//   line after its rebuild;
// - on that part as written by the libraries, New Drawing shows the hole's callout "Ø4 THRU";
//   Return to model asks "Save drawing changes?" (listed among the state report's dialogs), and
//   once the drawing is saved it returns;
// - the hole edited to 8 mm from its tree menu, New Drawing brings the drawing back: the callout
//   reads "Ø8 THRU", every centre mark and centerline is attached to the new edges, and the
//   dimensions still measure the block;
// - Export PDF and Export DXF: both show the new callout and no old one, the DXF carries the
//   title block the PDF prints, and its shading comes before the edges drawn over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "block_drawing.h"
#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PartDrawingWorkflowProgram = test::ProgramTest;

constexpr double kBlock = 120.0 * 80.0 * 40.0;
constexpr double kFillet = 5;

double fillet_removes(double r, double length) { return (1 - std::numbers::pi / 4) * r * r * length; }
double hole_removes(double diameter) { return std::numbers::pi * diameter * diameter / 4 * 40.0; }

Json drawing_of(QaRun& qa) { return settled_state(qa)["data"]["drawing"]; }

std::vector<std::string> callout_texts(const Json& drawing) {
    std::vector<std::string> out;
    for (const Json& a : drawing["annotations"]["annotations"])
        if (a.contains("HoleCallout")) out.push_back(a["HoleCallout"]["specification"]);
    return out;
}

// The annotations that say they lost their edge, as "Kind: why".
std::vector<std::string> unresolved_annotations(const Json& drawing) {
    std::vector<std::string> out;
    for (const Json& a : drawing["annotations"]["annotations"]) {
        const Json& body = a.begin().value();
        if (body.is_object() && body.contains("unresolved") && !body["unresolved"].is_null())
            out.push_back(a.begin().key() + ": " + body["unresolved"].dump());
    }
    return out;
}

std::size_t count_kind(const Json& drawing, const std::string& kind) {
    return static_cast<std::size_t>(
        std::ranges::count_if(drawing["annotations"]["annotations"], [&](const Json& a) { return a.contains(kind); }));
}

std::vector<double> dimension_values(const Json& drawing) {
    std::vector<double> out;
    for (const Json& d : drawing["dimensions"]) out.push_back(d["value"].is_number() ? d["value"].get<double>() : NAN);
    return out;
}

bool lists(const Json& names, const std::string& name) { return std::ranges::find(names, Json(name)) != names.end(); }

// The status line once it starts with one of `endings`.
std::string status_ending(QaRun& qa, std::initializer_list<std::string_view> endings) {
    return test::status_when(qa, [&](const std::string& s) {
        return std::ranges::any_of(endings, [&](std::string_view e) { return s.starts_with(e); });
    });
}

// The status line after the rebuild the last command started has been applied.
std::string settled_status(QaRun& qa) { return status_of(ok(qa, "settle", {{"timeout_ms", 20000}})); }

// The block as the fillet and Hole Wizard steps leave it, saved: its front top edge (along x at
// y = -40) filleted at 5 and a 4 mm hole through all from (20, 10) on the top face.
fs::path save_filleted_holed_block(const fs::path& path) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    test::add_fillet_and_hole(part, extrude, -40, kFillet, {20, 10}, 4);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// Opens the Edit Feature page of a tree row from its menu.
void edit_from_tree(QaRun& qa, const std::string& row) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", row}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
}

TEST_F(PartDrawingWorkflowProgram, TheBlockFilletedAndHoledFromTheirPages) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kBlock, 1e-3) << state.dump(2);

    // ---- the block's front top edge filleted, then a 4 mm hole through its top
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "5"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_EQ(settled_status(qa), "Fillet1 created");
    state = settled_state(qa);
    const double filleted = kBlock - fillet_removes(kFillet, 120);
    ASSERT_NEAR(volume(state), filleted, 1e-2) << state.dump(2);

    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Hole Wizard: Type page"}});
    ok(qa, "set_value", {{"name", "Diameter"}, {"value", "4"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_NEAR(volume(state), filleted - hole_removes(4), 1e-2) << state.dump(2);
    ASSERT_EQ(test::feature_names(state).size(), 3u) << state.dump(2);
    ok(qa, "save");
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(PartDrawingWorkflowProgram, HoleEditedUnderItsDrawingShowsTheNewHoleEverywhere) {
    if (!test::export_validators_installed()) GTEST_SKIP() << "qpdf, poppler-utils or python3-ezdxf not installed";
    START_PROGRAM(qa, dir, save_filleted_holed_block(dir / "holed.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    const double filleted = kBlock - fillet_removes(kFillet, 120);
    ASSERT_NEAR(volume(state), filleted - hole_removes(4), 1e-2) << state.dump(2);
    const std::vector<std::string> names = test::feature_names(state);
    ASSERT_EQ(names.size(), 3u) << state.dump(2);
    const std::string hole = names.back();

    // ---- New Drawing: the callout reads the 4 mm hole
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_TRUE(status_of(made).starts_with("Drawing sheet ready at 1:")) << made.dump(2);
    Json drawing = drawing_of(qa);
    EXPECT_EQ(callout_texts(drawing), std::vector<std::string>{"\u00d84 THRU"}) << drawing["annotations"].dump(2);
    const std::size_t marks = count_kind(drawing, "CenterMark"), lines = count_kind(drawing, "Centerline");
    EXPECT_GE(marks, 1u);
    EXPECT_GE(lines, 1u);
    EXPECT_EQ(unresolved_annotations(drawing), std::vector<std::string>{});
    const std::vector<double> dimensions = dimension_values(drawing);

    // ---- Return to model asks about the unsaved drawing; saved, it returns
    ok(qa, "command", {{"name", "Return to model"}});
    state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Drawing");
    EXPECT_TRUE(lists(state["data"]["dialogs"], "Save drawing changes?")) << state["data"]["dialogs"].dump();
    const fs::path drawing_file = dir / "block.caddraw";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", drawing_file.string()}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Save drawing"}});
    state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);
    EXPECT_FALSE(lists(state["data"]["dialogs"], "Save drawing changes?"));
    EXPECT_TRUE(status_of(state).starts_with("Saved drawing " + drawing_file.string())) << status_of(state);
    ASSERT_TRUE(fs::exists(drawing_file));

    // ---- the hole made 8 mm from its tree menu
    edit_from_tree(qa, hole);
    ok(qa, "set_value", {{"name", "Diameter"}, {"value", "8"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), filleted - hole_removes(8), 1e-2) << state.dump(2);

    // ---- New Drawing brings the drawing back, brought up to date
    const Json back = ok(qa, "command", {{"name", "New Drawing"}});
    EXPECT_EQ(status_of(back), "Returned to this model's drawing; Views updated to match the model") << back.dump(2);
    drawing = drawing_of(qa);
    EXPECT_EQ(callout_texts(drawing), std::vector<std::string>{"\u00d88 THRU"}) << drawing["annotations"].dump(2);
    EXPECT_EQ(unresolved_annotations(drawing), std::vector<std::string>{});
    EXPECT_EQ(count_kind(drawing, "CenterMark"), marks);
    EXPECT_EQ(count_kind(drawing, "Centerline"), lines);
    const std::vector<double> after = dimension_values(drawing);
    ASSERT_EQ(after.size(), dimensions.size()) << drawing["dimensions"].dump(2);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], dimensions[i], 1e-6) << "dimension " << i << ": " << drawing["dimensions"][i].dump();

    // ---- Export PDF and Export DXF show the hole as it is now
    const fs::path pdf = dir / "block.pdf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", pdf.string()}});
    ok(qa, "command", {{"name", "Export PDF"}});
    EXPECT_EQ(status_ending(qa, {"Exported sheet", "PDF export failed", "Export PDF"}),
              "Exported sheet " + pdf.string());
    const std::string text = test::checked_pdf_text(pdf);
    EXPECT_NE(text.find("8 THRU"), std::string::npos) << text;
    EXPECT_EQ(text.find("4 THRU"), std::string::npos) << text;
    EXPECT_NE(text.find("SCALE"), std::string::npos) << text;

    const fs::path dxf = dir / "block.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", dxf.string()}});
    ok(qa, "command", {{"name", "Export DXF"}});
    EXPECT_EQ(status_ending(qa, {"Exported drawing", "Drawing DXF export failed", "Export DXF"}),
              "Exported drawing " + dxf.string());
    const std::string entities = test::audited_dxf(dxf);
    const std::string bytes = test::read_file(dxf).value_or("");
    EXPECT_NE(bytes.find("8 THRU"), std::string::npos);
    EXPECT_EQ(bytes.find("4 THRU"), std::string::npos);
    // The title block the PDF prints, on its own layer.
    for (const char* caption : {"PROJECT", "PART", "SCALE"})
        EXPECT_NE(bytes.find(caption), std::string::npos) << caption;
    EXPECT_NE(entities.find(" TITLE_BLOCK\n"), std::string::npos) << entities;
    // Every shading hatch before the first visible edge, so the edges are drawn over it.
    std::istringstream rows(entities);
    std::size_t row = 0, last_hatch = 0, first_edge = SIZE_MAX;
    for (std::string line; std::getline(rows, line); ++row) {
        if (line.starts_with("HATCH ")) last_hatch = row;
        if (line.ends_with(" VISIBLE") && first_edge == SIZE_MAX) first_edge = row;
    }
    EXPECT_GT(last_hatch, 0u) << "the isometric view is shaded:\n" << entities;
    EXPECT_LT(last_hatch, first_edge) << entities;

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
