// The flat-pattern exports, on a flanged sheet-metal plate rebuilt by the real kernel:
// - the bare pattern goes out as DXF that ezdxf audits clean, with the outline and the bend
//   lines on their layers and no table;
// - the titled sheet goes out as PDF that qpdf checks clean and pdftotext reads (bend table,
//   thickness, K-factor, the part's name), or as DXF with its bend table, when the path says so;
// - the extension test ignores ASCII case, and a wrong extension is refused before the unfold;
// - a file that cannot be written is reported with its path and nothing is left behind, and an
//   existing file stays as it was when the export fails;
// - both commands refuse while the part has no cleanly rebuilt sheet body, before any dialog;
//   they ask with their filters and names, and a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/export_validators.h"
#include "support/process.h"
#include "support/rebuilt_block.h"
#include "support/scripted_dialogs.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/commands/flat_pattern_exports.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using cad::test::audited_dxf;
using cad::test::have_ezdxf;

bool have(const char* program) { return fs::exists(program); }

// The plus-shaped plate with two of its edge flanges, 2 mm sheet, K-factor 0.44, named "Bracket".
class FlatPatternExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Bracket");
        cad::test::add_flanged_plate(part, 2, 0);
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        state->file_dialogs = dialogs;
    }

    cad::test::TempDir dir;
    std::optional<AppState> state;
    std::shared_ptr<cad::test::ScriptedDialogs> dialogs = std::make_shared<cad::test::ScriptedDialogs>();
};

TEST_F(FlatPatternExportsTest, TheBarePatternAsDxf) {
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const fs::path path = dir.path() / "cut.DXF";
    write_flat_pattern_dxf(PartContext{*state}, path);
    ASSERT_EQ(state->status_text, "Exported " + path.string());
    const std::string entities = audited_dxf(path);
    EXPECT_NE(entities.find(" PROFILE\n"), std::string::npos) << entities;
    EXPECT_NE(entities.find("LINE BEND\n"), std::string::npos) << entities;
    EXPECT_EQ(entities.find("BEND_TABLE"), std::string::npos) << entities;
}

TEST_F(FlatPatternExportsTest, TheTitledSheetAsPdfOrDxf) {
    if (!have("/usr/bin/qpdf") || !have("/usr/bin/pdftotext")) GTEST_SKIP() << "qpdf or pdftotext is not installed";
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const fs::path pdf = dir.path() / "sheet.Pdf";
    const auto exported = export_flat_pattern(PartContext{*state}, pdf, true);
    ASSERT_TRUE(exported) << exported.error();
    cad::test::expect_clean_pdf(pdf);
    const auto text = cad::test::run_process("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    for (const char* expected : {"BEND TABLE", "B1", "B2", "THICKNESS 2.000 mm", "K-FACTOR 0.440", "Bracket", "1:1"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;

    // A .dxf path gets the titled sheet too, not the bare pattern.
    const fs::path dxf = dir.path() / "sheet.dxf";
    dialogs->results = {platform::DialogChoice{dxf}};
    cmd_export_flat_pattern_sheet(*state);
    ASSERT_EQ(state->status_text, "Exported flat-pattern sheet " + dxf.string());
    const std::string entities = audited_dxf(dxf);
    EXPECT_NE(entities.find("TEXT BEND_TABLE\n"), std::string::npos) << entities;
    EXPECT_NE(entities.find(" PROFILE\n"), std::string::npos) << entities;
}

TEST_F(FlatPatternExportsTest, RefusalsLeaveNoFileAndKeepAnExistingOne) {
    const std::string extension_refusal = "Flat-pattern export requires a .dxf filename, or .pdf for a titled sheet";
    struct Case {
        const char* name;
        bool titled;
    };
    for (const Case c : {Case{"bare.pdf", false}, Case{"bare", false}, Case{"titled.txt", true}, Case{"titled", true},
                         Case{"titled.pdf.bak", true}}) {
        const fs::path path = dir.path() / c.name;
        EXPECT_EQ(export_flat_pattern(PartContext{*state}, path, c.titled), std::unexpected(extension_refusal))
            << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
    }
    write_flat_pattern_dxf(PartContext{*state}, dir.path() / "cut.pdf");
    EXPECT_EQ(state->status_text, "Flat-pattern DXF export failed: " + extension_refusal);

    // The PDF writer names the path it could not write; no file appears.
    const fs::path unwritable = dir.path() / "missing-folder" / "sheet.pdf";
    const auto failed = export_flat_pattern(PartContext{*state}, unwritable, true);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().starts_with("PDF export failed (" + unwritable.string() + "): ")) << failed.error();
    EXPECT_FALSE(fs::exists(unwritable));

    // An unfold that is refused leaves the file already there untouched.
    const fs::path existing = dir.path() / "existing.dxf";
    std::ofstream(existing) << "earlier cut";
    state->active_session().rebuild_pending = true;
    write_flat_pattern_dxf(PartContext{*state}, existing);
    EXPECT_EQ(state->status_text,
              "Flat-pattern DXF export failed: Finish the feature edit and rebuild the sheet body before flattening or "
              "exporting");
    EXPECT_EQ(cad::test::read_all(existing), "earlier cut");
}

TEST_F(FlatPatternExportsTest, TheCommandsRefuseWithoutARebuiltSheetBody) {
    struct Case {
        const char* name;
        void (*arrange)(AppState&);
    };
    const Case cases[] = {
        {"sketch mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch; }},
        {"a rebuild pending", [](AppState& s) { s.active_session().rebuild_pending = true; }},
        {"a rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }},
        {"no sheet-metal body", [](AppState& s) { s.active_session().part.sheet_bodies.clear(); }},
        {"rebuild errors", [](AppState& s) { s.active_session().rebuild_errors.push_back({}); }},
    };
    for (const Case& c : cases) {
        AppState& s = *state;
        const EditorMode mode = s.active_session().editor_mode;
        const GenerationPair generations = s.active_session().rebuild_generations;
        const auto sheet_bodies = s.active_session().part.sheet_bodies;
        c.arrange(s);
        cmd_export_flat_pattern_dxf(s);
        EXPECT_EQ(s.status_text, "A rebuilt sheet body is required for flat-pattern export") << c.name;
        s.status_text.clear();
        cmd_export_flat_pattern_sheet(s);
        EXPECT_EQ(s.status_text, "A rebuilt sheet body is required for flat-pattern export") << c.name;
        EXPECT_TRUE(dialogs->requests.empty()) << c.name;
        s.active_session().editor_mode = mode;
        s.active_session().rebuild_pending = false;
        s.active_session().rebuild_generations = generations;
        s.active_session().part.sheet_bodies = sheet_bodies;
        s.active_session().rebuild_errors.clear();
    }
    // Put back, the part exports again.
    dialogs->results = {platform::DialogChoice{dir.path() / "after.dxf"}};
    cmd_export_flat_pattern_dxf(*state);
    EXPECT_EQ(state->status_text, "Exported " + (dir.path() / "after.dxf").string());
}

TEST_F(FlatPatternExportsTest, TheCommandsAskForTheirFileAndACancelChangesNothing) {
    const fs::path bare = dir.path() / "asked.dxf";
    const fs::path titled = dir.path() / "asked.pdf";
    dialogs->results = {platform::DialogChoice{bare}, platform::DialogChoice{titled}};
    cmd_export_flat_pattern_dxf(*state);
    EXPECT_EQ(state->status_text, "Exported " + bare.string());
    cmd_export_flat_pattern_sheet(*state);
    EXPECT_EQ(state->status_text, "Exported flat-pattern sheet " + titled.string());
    EXPECT_TRUE(cad::test::read_all(titled).starts_with("%PDF-"));
    ASSERT_EQ(dialogs->requests.size(), 2u);
    EXPECT_EQ(dialogs->kinds, (std::vector{platform::DialogKind::Save, platform::DialogKind::Save}));
    EXPECT_EQ(dialogs->requests[0].filters, (std::vector<platform::FileDialogFilter>{{"DXF", {"dxf"}}}));
    EXPECT_EQ(dialogs->requests[0].default_file_name, "flat-pattern.dxf");
    EXPECT_EQ(dialogs->requests[1].filters, (std::vector<platform::FileDialogFilter>{{"DXF or PDF", {"dxf", "pdf"}}}));
    EXPECT_EQ(dialogs->requests[1].default_file_name, "flat-pattern.pdf");

    state->status_text = "before";
    cmd_export_flat_pattern_dxf(*state);
    cmd_export_flat_pattern_sheet(*state);
    EXPECT_EQ(state->status_text, "before");
}

}  // namespace
}  // namespace cad::ui
