// The exchange commands end to end: the real program in test mode on the saved block part,
// driven only through the test mode's verbs. STL and STEP of the rebuilt part are written by the
// export verb and through the File menu's commands with a prepared dialog, and read back here
// (admesh for STL, the kernel for STEP); the STEP file comes back in as an imported feature,
// and a DXF file as a sketch, each with its status text. A large DXF file is read while the
// window goes on drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "block_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/admesh.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ExchangeProgram = test::ProgramTest;

std::string status_after(QaRun& qa) { return test::status_of(test::settled_state(qa)); }

TEST_F(ExchangeProgram, StlAndStepOfTheRebuiltBlockAndImportsBack) {
    const fs::path fixture = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // STL through the export verb, and through the menu command with the dialog answered.
    const fs::path verb_stl = dir / "verb.stl";
    Json answer = ok(qa, "export", {{"format", "stl"}, {"path", verb_stl.string()}});
    EXPECT_EQ(answer["data"]["bytes"], 84 + 50 * 12) << answer.dump(2);
    EXPECT_EQ(test::status_of(answer), "Exported " + verb_stl.string() + " (12 triangles, binary, Normal)");
    if (test::admesh_installed()) {
        EXPECT_EQ(test::admesh_facets(verb_stl), 12);
    }

    const fs::path menu_stl = dir / "menu.stl";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", menu_stl.string()}});
    ok(qa, "command", {{"name", "Export STL"}});
    EXPECT_EQ(status_after(qa), "Exported " + menu_stl.string() + " (12 triangles, binary, Normal)");
    EXPECT_EQ(fs::file_size(menu_stl), 84u + 50u * 12u);

    // STEP, read back by the kernel: the whole 120 x 80 x 40 block.
    const fs::path step = dir / "block.STP";
    answer = ok(qa, "export", {{"format", "step"}, {"path", step.string()}});
    EXPECT_EQ(test::status_of(answer), "Exported " + step.string());
    {
        auto kernel = new_occt_kernel();
        auto bodies = kernel->import_step_bodies(step);
        ASSERT_TRUE(bodies) << bodies.error().to_string();
        ASSERT_EQ(bodies->size(), 1u);
        auto mass = kernel->mass_properties(bodies->front());
        ASSERT_TRUE(mass);
        EXPECT_NEAR(mass->volume, 120.0 * 80.0 * 40.0, 1e-3);
    }
    // A refused path writes nothing and says why.
    answer = qa.call("export", {{"format", "step"}, {"path", (dir / "block.stl").string()}});
    EXPECT_EQ(answer["ok"], false) << answer.dump(2);

    // The STEP file back in as a feature of the part, read by the rebuild that follows (whose
    // summary replaces "Importing ..." on the status line).
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", step.string()}});
    ok(qa, "command", {{"name", "Import STEP"}});
    Json state = test::settled_state(qa);
    const std::vector<std::string> names = test::feature_names(state);
    ASSERT_FALSE(names.empty()) << state.dump(2);
    EXPECT_EQ(names.back(), "Import1");
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_EQ(test::status_of(state).rfind("Rebuilt ", 0), 0u) << state.dump(2);

    // A DXF file as a new sketch, entered at once.
    const fs::path dxf = dir / "outline.dxf";
    std::ofstream(dxf) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                          "0\nCIRCLE\n8\n0\n10\n3\n20\n4\n40\n2\n0\nENDSEC\n0\nEOF\n";
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", dxf.string()}});
    answer = ok(qa, "command", {{"name", "Import DXF as Sketch"}});
    EXPECT_EQ(test::status_of(answer), "Imported DXF sketch " + dxf.string() + " (2 entities; skipped 0)")
        << answer.dump(2);

    // The sketch being edited goes out as DXF under the name the dialog proposes.
    const fs::path sketch_dxf = dir / "outline-out.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", sketch_dxf.string()}});
    answer = ok(qa, "command", {{"name", "Export Sketch as DXF"}});
    const std::string status = test::status_of(answer);
    EXPECT_EQ(status, "Exported " + sketch_dxf.string());
    ASSERT_TRUE(fs::exists(sketch_dxf));
    {
        std::ifstream in(sketch_dxf);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\nAC1032\r\n"), std::string::npos) << "an R2018 file";
        EXPECT_NE(text.find("\nLINE\r\n"), std::string::npos);
        EXPECT_NE(text.find("\nCIRCLE\r\n"), std::string::npos);
    }

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

// A DXF file that takes a second or so to read, and is then refused (it ends inside its header):
// the window draws on meanwhile, so no frame of the command waits for the read.
TEST_F(ExchangeProgram, ALargeDxfIsReadWhileTheWindowDraws) {
    const fs::path dxf = dir / "large.dxf";
    {
        std::string header = "0\nSECTION\n2\nHEADER\n";
        constexpr std::size_t kGroups = 24000000;
        header.reserve(header.size() + 5 * kGroups);
        for (std::size_t k = 0; k < kGroups; ++k) header += "9\n$\n";
        std::ofstream(dxf, std::ios::binary) << header;
    }
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});

    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", dxf.string()}});
    const Json answer = ok(qa, "command", {{"name", "Import DXF as Sketch"}});
    EXPECT_EQ(test::status_of(answer), "DXF sketch import failed: DXF import failed (" + dxf.string() +
                                           "): the file ends inside the HEADER section")
        << answer.dump(2);
    const Json& timing = answer["frame_timing"];
    EXPECT_GT(answer["elapsed_ms"].get<double>(), 400.0) << "the read is long enough to show";
    EXPECT_LT(timing["max_ms"].get<double>(), 250.0) << timing.dump(2);

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
