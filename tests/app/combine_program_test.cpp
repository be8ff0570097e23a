// Combine / Split end to end: the real program in test mode on a saved part holding two blocks
// extruded without merging, A (0,0)-(20,20) and B (10,10)-(30,30), 10 mm high, sharing a 10 mm
// cube; driven only through the test mode's verbs and read back from its state reports and the
// files it saves:
// - Insert > Combine / Split… opens the window; with A as target and B as tool, Add and Combine
//   leave one body of the union's volume (7,000 mm³ where the two bodies held 8,000) and close
//   the window;
// - saved and opened again, the Combine feature and the volume read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_json.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using CombineProgram = test::ProgramTest;

fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Blocks");
    const auto block = [&](Vec2 a, Vec2 b, std::string name) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, a, b);
        const SketchId sketch =
            add_sketch(part, SketchNode{name + "-profile", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
        ExtrudeBoss boss;
        boss.sketch = sketch;
        boss.distance = 10;
        boss.merge_result = false;
        insert_feature_node(part, name, std::move(boss));
    };
    block({0, 0}, {20, 20}, "A");
    block({10, 10}, {30, 30}, "B");
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

bool combine_open(const Json& state) { return test::modal_open(state, "combine"); }

TEST_F(CombineProgram, AddTwoOverlappingBodiesSaveReopen) {
    const fs::path fixture = save_fixture(dir / "blocks.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    Json state = settled_state(qa);
    ASSERT_EQ(state["data"]["bodies"].size(), 2u) << state.dump(2);
    EXPECT_NEAR(volume(state), 8000.0, 1e-3);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Insert"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Combine / Split\u2026"}});
    state = ok(qa, "state");
    ASSERT_TRUE(combine_open(state)) << state.dump(2);

    ok(qa, "click", {{"role", "RadioButton"}, {"name", "Body1"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Body2"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Combine"}});
    state = settled_state(qa);
    EXPECT_FALSE(combine_open(state)) << "the window closes once the feature is added";
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"A", "B", "Combine1"})) << state.dump(2);
    EXPECT_EQ(state["data"]["bodies"].size(), 1u) << state.dump(2);
    EXPECT_NEAR(volume(state), 7000.0, 1e-3);

    const Document saved = saved_part(qa);
    ASSERT_EQ(saved.features.size(), 3u);
    const auto* combine = std::get_if<Combine>(&saved.features.back().def);
    ASSERT_TRUE(combine) << test::file_text(saved.features.back().def);
    EXPECT_EQ(combine->op, CombineOp::Add);
    EXPECT_EQ(combine->tool_bodies.size(), 1u);

    const std::string path = ok(qa, "save")["file_path"];
    ok(qa, "save_as", {{"path", (qa.dir() / "copy.cadpart").string()}});
    ok(qa, "open", {{"path", path}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"A", "B", "Combine1"}));
    EXPECT_NEAR(volume(state), 7000.0, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

// Split with an offset plane beyond the bodies (both stand from z 0 to 10): refused in the window
// with where the body lies, nothing added; at 4 mm Body1 splits in two, its 4000 mm³ kept.
TEST_F(CombineProgram, ASplitPlaneThatMissesTheBodyIsRefusedInTheWindow) {
    const fs::path fixture = save_fixture(dir / "blocks.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Insert"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Combine / Split\u2026"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Body"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Body1"}});
    ok(qa, "set_value", {{"name", "Offset"}, {"value", "25"}});
    const std::string missed =
        "Cannot split: the plane at offset 25 mm misses the body, which lies from 0 mm to 10 mm along the plane's "
        "normal";
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Split"}})), missed);
    state = settled_state(qa);
    EXPECT_TRUE(combine_open(state)) << "the window stays to say why";
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"A", "B"})) << state.dump(2);
    EXPECT_TRUE(test::qa_shows(qa, "Label", missed));
    const Json again = qa.call("click", {{"role", "Button"}, {"name", "Split"}});
    EXPECT_NE(again["ok"], true) << "unavailable while the offset misses\n" << again.dump(2);

    ok(qa, "set_value", {{"name", "Offset"}, {"value", "4"}});
    EXPECT_FALSE(test::qa_shows(qa, "Label", missed));
    ok(qa, "click", {{"role", "Button"}, {"name", "Split"}});
    state = settled_state(qa);
    EXPECT_FALSE(combine_open(state));
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"A", "B", "Split1"})) << state.dump(2);
    EXPECT_EQ(state["data"]["bodies"].size(), 3u) << state.dump(2);
    EXPECT_NEAR(volume(state), 8000.0, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
