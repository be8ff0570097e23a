// An assembly file whose component pattern stores a count far past what the Pattern dialog makes
// (2^32 - 1 occurrences) opens in the real window: the pattern is read as the dialog's largest,
// 500 occurrences, so the panel, the picks and the checks walk 499 instances instead of freezing
// the program as it opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "assembly/assembly_patterns.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PatternCountProgram = test::ProgramTest;

TEST_F(PatternCountProgram, AStoredCountPastTheDialogsRangeOpensAsFiveHundred) {
    const fs::path part = test::saved_block_part(dir.path());
    AssemblyDoc assembly = new_assembly_document("Row");
    const ComponentId block = new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
    add_component_pattern(assembly, "Row", block, LinearPatternDef{{1, 0, 0}, 200, 4294967295u});
    const fs::path path = dir / "row.cadasm";
    auto saved = save_assembly_file(assembly, path);
    ASSERT_TRUE(saved) << saved.error().to_string();

    START_PROGRAM(qa, dir, part);
    ok(qa, "open", {{"path", path.string()}});
    const Json state = settled_state(qa);
    ASSERT_EQ(state["mode"], "Assembly") << state.dump(2);
    EXPECT_EQ(state["data"]["assembly"]["panel"]["patterns"], Json::array({"Row \u2014 Linear \u00d7500 of Block"}));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
