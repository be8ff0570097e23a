// Insert Component end to end: the real program in test mode, driven only through the test
// mode's verbs. New Assembly opens an assembly tab; Insert Component takes the saved block part
// from the (prepared) open dialog and asks for a click; a click in the viewport places it; the
// assembly saved as .cadasm holds the component, grounded at the origin, its path stored beside
// the assembly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using InsertComponentProgram = test::ProgramTest;

TEST_F(InsertComponentProgram, NewAssemblyInsertsASavedBlockAndSavesIt) {
    fs::create_directories(dir / "project");
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    const fs::path block = dir / "project" / "block.cadpart";
    ASSERT_TRUE(save_part_file(part, block));
    ASSERT_TRUE(save_part_file(part, dir / "start.cadpart"));

    START_PROGRAM(qa, dir, dir / "start.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    ok(qa, "command", {{"name", "New Assembly"}});
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", block.string()}});
    ok(qa, "command", {{"name", "Insert Component"}});
    Json state = ok(qa, "state");
    EXPECT_NE(state.dump().find("Click in the viewport to place block at the origin"), std::string::npos)
        << state.dump(2);

    ok(qa, "click_viewport", {{"x", 0.5}, {"y", 0.5}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    state = ok(qa, "state");
    EXPECT_NE(state.dump().find("Inserted block"), std::string::npos) << state.dump(2);

    const fs::path saved = dir / "project" / "Assembly.cadasm";
    ok(qa, "save_as", {{"path", saved.string()}});
    ok(qa, "quit", {{"discard", true}});
    qa.finish();

    auto assembly = load_assembly_file(saved);
    ASSERT_TRUE(assembly.has_value()) << assembly.error().to_string();
    ASSERT_EQ(assembly->components.size(), 1u);
    const ComponentInstance& component = assembly->components[0];
    EXPECT_EQ(component.name, "block");
    EXPECT_EQ(component.part_path.path, fs::path("block.cadpart"));
    EXPECT_TRUE(component.fixed);
    EXPECT_EQ(component.transform, Transform{});
}

}  // namespace
}  // namespace cad
