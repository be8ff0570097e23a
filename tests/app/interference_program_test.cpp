// Check Interference end to end: the real program in test mode opens a saved assembly of two
// overlapping copies of a saved block part, loads and rebuilds them on the kernel, and the
// command run by its registry name answers on the status line with one interference; moved
// apart in a second assembly, the same command finds none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using InterferenceProgram = test::ProgramTest;

// Two components of block.cadpart (120 x 80 x 40, centred), the second moved along x.
fs::path save_pair(const fs::path& dir, const std::string& file, double offset) {
    AssemblyDoc assembly = new_assembly_document("Pair");
    new_component_instance(assembly, "Left", RelativePath{"block.cadpart"});
    const ComponentId right = new_component_instance(assembly, "Right", RelativePath{"block.cadpart"});
    find_component(assembly, right)->transform.translation = {offset, 0, 0};
    const fs::path path = dir / file;
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(InterferenceProgram, CheckInterferenceReportsTheOverlapOfTwoSavedBlocks) {
    const fs::path part = test::saved_block_part(dir.path());
    const fs::path overlapping = save_pair(dir.path(), "overlap.cadasm", 60);
    const fs::path apart = save_pair(dir.path(), "apart.cadasm", 200);

    START_PROGRAM(qa, dir, part);
    ok(qa, "open", {{"path", overlapping.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Interference Detection"}})["status"], "1 interference found");

    ok(qa, "open", {{"path", apart.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Interference Detection"}})["status"], "No interferences found");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
