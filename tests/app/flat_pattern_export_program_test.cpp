// The flat-pattern exports of a saved sheet-metal part in the real program, driven through the
// test mode: the bare pattern by the export verb and the titled sheet through the File menu's
// command with a prepared dialog, both as PDF and as DXF; the files pass qpdf and ezdxf's audit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/export_validators.h"
#include "support/process.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FlatPatternExportProgram = test::ProgramTest;

TEST_F(FlatPatternExportProgram, TheBarePatternAndTheTitledSheet) {
    if (!fs::exists("/usr/bin/qpdf")) GTEST_SKIP() << "qpdf is not installed";
    if (!test::have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const fs::path part_path = dir / "plate.cadpart";
    {
        Document part = new_part_document("Plate");
        test::add_flanged_plate(part, 2, 4);
        ASSERT_TRUE(save_part_file(part, part_path));
    }
    START_PROGRAM(qa, dir, part_path);
    const Json state = test::settled_state(qa);
    ASSERT_EQ(state["rebuild_errors"], 0) << state.dump(2);

    const fs::path bare = dir / "cut.dxf";
    const Json answer = ok(qa, "export", {{"format", "flat_pattern_dxf"}, {"path", bare.string()}});
    EXPECT_EQ(test::status_of(answer), "Exported " + bare.string());
    test::audited_dxf(bare);

    const fs::path sheet_pdf = dir / "sheet.pdf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", sheet_pdf.string()}});
    ok(qa, "command", {{"name", "Export Flat Pattern Sheet"}});
    EXPECT_EQ(test::status_of(test::settled_state(qa)), "Exported flat-pattern sheet " + sheet_pdf.string());
    test::expect_clean_pdf(sheet_pdf);

    const fs::path sheet_dxf = dir / "sheet.dxf";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", sheet_dxf.string()}});
    ok(qa, "command", {{"name", "Export Flat Pattern Sheet"}});
    EXPECT_EQ(test::status_of(test::settled_state(qa)), "Exported flat-pattern sheet " + sheet_dxf.string());
    test::audited_dxf(sheet_dxf);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
