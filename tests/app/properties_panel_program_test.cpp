// The Properties panel end to end: the real program in test mode on a saved block with a free,
// empty sketch beside it, driven only through the test mode's verbs and read back from its
// answers and the file it saves:
// - a sketch selected in the tree shows its name and status in the panel, and the panel's
//   "Edit Sketch" opens it;
// - a face picked in the view shows the face's section, whose "Create Reference Point" adds a
//   point at the face;
// - with nothing selected the panel stays open with its hint;
// - the Title row of "Document properties" set to a new text is one document change, and the
//   saved file holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PropertiesPanelProgram = test::ProgramTest;

// Whether the window shows the control now, asked by clicking it: the ones asked about here do
// nothing the run reads when clicked, and a plain label is found but takes no click.
bool shown(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = qa.call("click", {{"role", role}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    if (error.starts_with("the injected click did not register as a click")) return true;
    EXPECT_NE(error.find("was not rendered"), std::string::npos) << answer.dump(2);
    return false;
}

std::uint64_t edits(const Json& answer) { return answer["edit_counter"].get<std::uint64_t>(); }

TEST_F(PropertiesPanelProgram, SketchStatusFaceSectionAndATitleSaved) {
    Document part = new_part_document("Block");
    test::add_block(part, "Boss-Extrude1");
    add_sketch(part, SketchNode{"Sketch2", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    const fs::path fixture = dir / "block.cadpart";
    ASSERT_TRUE(save_part_file(part, fixture));
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    settled_state(qa);

    // The free sketch: its name, its status and Edit Sketch.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch2"}});
    EXPECT_TRUE(shown(qa, "Label", "Properties"));
    EXPECT_TRUE(shown(qa, "Label", "Under-constrained (empty sketch)"));
    const Json entered = ok(qa, "click", {{"role", "Button"}, {"name", "Edit Sketch"}});
    EXPECT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    const Json left = ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_NE(left["mode"], "SketchEdit") << left.dump(2);

    // The top face of the block: the face's section with the reference point it makes.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 5.0}, {"z", 40.0}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create Reference Point"}});
    Json state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Boss-Extrude1", "Point1"})) << state.dump(2);

    // Nothing selected: the panel stays, with its hint.
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    EXPECT_TRUE(shown(qa, "Label", "Nothing selected. Select a feature, sketch, face or edge to edit it."));

    // The Title row: one document change, kept in the saved file.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Document properties"}});
    const std::uint64_t before = edits(ok(qa, "state"));
    const Json titled = ok(qa, "set_value", {{"name", "Title"}, {"value", "Bracket plate"}});
    state = ok(qa, "state");
    EXPECT_EQ(edits(state), before + 1) << titled.dump(2);
    const Document saved = test::saved_part(qa);
    ASSERT_TRUE(saved.custom_properties.contains("Title"));
    EXPECT_EQ(saved.custom_properties.at("Title"), "Bracket plate");
    EXPECT_EQ(saved.features.size(), 2u);
}

}  // namespace
}  // namespace cad
