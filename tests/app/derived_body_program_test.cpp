// Bodies from other files end to end: the real program in test mode opens, through the open
// verb, a part whose only feature derives the mirrored body of another saved part, named
// relative to the part's own folder, then a part that imports a STEP file the kernel wrote
// beside it; the state report's volume is the source's each time. A part deriving from itself opens with the
// cycle named in its feature's error and the program still answers.
// - A part file the reader refuses does not open: the open answers, and the status line reads,
//   "Open failed: serialization: " with the reader's words and the fault's line and column, and
//   the tab shown stays as it was; a body derived from that file fails its feature with the same
//   words ("derived source {} is invalid: ..."), since the evaluator reads sources with the same
//   reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "features/eval_utils.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DerivedBodyProgram = test::ProgramTest;

void save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    ASSERT_TRUE(saved) << saved.error().to_string();
}

// A 10 x 20 x 5 block at x 5..15: 1,000 mm³.
Document block_part() {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {5, 0}, {15, 20});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Block-profile", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 5;
    insert_feature_node(part, "Block", std::move(boss));
    return part;
}

Document single_feature_part(std::string name, FeatureDef def) {
    Document part = new_part_document(name);
    insert_feature_node(part, name, std::move(def));
    return part;
}

TEST_F(DerivedBodyProgram, DerivedAndImportedBodiesOpenWithTheirSourcesVolume) {
    fs::create_directories(dir / "parts" / "sources");
    save(block_part(), dir / "parts" / "sources" / "block.cadpart");
    save(single_feature_part("Derived", DerivedBody{.path = "sources/block.cadpart", .mirror = RefPlane::YZ}),
         dir / "parts" / "derived.cadpart");
    {
        // The STEP file as the kernel writes it, beside the part that imports it.
        auto kernel = new_occt_kernel();
        auto box = kernel->extrude(rectangle_profile(Plane{}, 0, 10, 0, 10), ExtrudeParams{.distance = 3});
        ASSERT_TRUE(box);
        ASSERT_TRUE(kernel->export_step({*box}, dir / "parts" / "plate.step"));
        kernel->release_shape(*box);
    }
    save(single_feature_part("Imported", ImportedBody{.path = "plate.step", .label = "Plate"}),
         dir / "parts" / "imported.cadpart");
    save(single_feature_part("Self", DerivedBody{.path = "self.cadpart"}), dir / "parts" / "self.cadpart");

    // The test mode moves the part it starts on to its own folder (a save must not write over
    // the fixture), so the parts naming others relative to their folder come in through open.
    START_PROGRAM(qa, dir, dir / "parts" / "sources" / "block.cadpart");
    Json state = settled_state(qa);
    EXPECT_NEAR(volume(state), 1000.0, 1e-6) << state.dump(2);

    ok(qa, "open", {{"path", (dir / "parts" / "derived.cadpart").string()}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 1000.0, 1e-6) << state.dump(2);

    ok(qa, "open", {{"path", (dir / "parts" / "imported.cadpart").string()}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 300.0, 1e-6) << state.dump(2);

    ok(qa, "open", {{"path", (dir / "parts" / "self.cadpart").string()}, {"discard", true}});
    state = settled_state(qa);
    const std::string dump = state.dump();
    EXPECT_NE(dump.find("derived source cycle detected: self.cadpart -> self.cadpart"), std::string::npos)
        << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(DerivedBodyProgram, ARefusedPartFileSaysTheReadersWordsOnOpenAndThroughADerivedBody) {
    const fs::path block = dir / "block.cadpart";
    save(block_part(), block);
    Document nameless = new_part_document("Nameless");
    save(nameless, dir / "nameless.cadpart");
    std::string text = test::read_all(dir / "nameless.cadpart");
    const std::string name_line = "      \"name\": \"Nameless\",\n";
    ASSERT_NE(text.find(name_line), std::string::npos) << text;
    text.erase(text.find(name_line), name_line.size());
    dir.write("nameless.cadpart", text);
    // A comma before "]" in a member of no meaning: the version probe finds it first.
    text = test::read_all(block);
    ASSERT_EQ(text.rfind("{\n  \"format_version\": 1,\n  \"document\": {\n", 0), 0u) << text;
    text.insert(text.find("\"document\": {") + 13, "\"x\": [1,],");
    dir.write("comma.cadpart", text);
    save(single_feature_part("Derived", DerivedBody{.path = "comma.cadpart"}), dir / "derives_comma.cadpart");

    START_PROGRAM(qa, dir, block);
    const Json before = settled_state(qa);
    ASSERT_NEAR(volume(before), 1000.0, 1e-6) << before.dump(2);
    ASSERT_EQ(before["session_count"], 1);

    struct Case {
        const char* file;
        std::string words;
    };
    const Case cases[] = {
        {"nameless.cadpart", "missing field `name` at line 6 column 5"},
        {"comma.cadpart", "expected value at line 3 column 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Json state = test::refused_open(qa, dir / c.file, "Open failed: serialization: " + c.words, before);
        EXPECT_NEAR(volume(state), 1000.0, 1e-6);
    }

    ok(qa, "open", {{"path", (dir / "derives_comma.cadpart").string()}, {"discard", true}});
    const Json state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 1) << state.dump(2);
    EXPECT_NE(state.dump().find("derived source comma.cadpart is invalid: expected value at line 3 column 24"),
              std::string::npos)
        << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
