// The drawing exports of the live tab, on a real part rebuilt by the kernel and a page projected
// from it:
// - in drawing mode the active legacy sheet goes out as PDF (qpdf finds nothing wrong, pdffonts
//   sees the drafting font embedded, pdftotext reads the title block, the sheet scale and the
//   hole callout) and as DXF (ezdxf's audit is clean); an engineering sheet goes out on its own
//   paper;
// - the format is the extension's, ASCII case ignored, whichever writer is called; any other
//   extension is refused with nothing written;
// - the readiness refusals: an empty sheet in drawing mode, a model that is not rebuilt, sketch
//   mode; the commands refuse before any dialog, ask with their filter and file name, and a
//   cancelled dialog leaves the status line alone;
// - a drawing older than its part (or its saved source) goes out as it is, and the status line
//   says so and names the command that brings it up to date from where the user is;
// - from a part tab the drawing set aside by Return to Model is exported with the part's
//   revision rows and a title block of the part's project and name at 1:1, without entering
//   drawing mode; a dimension that no longer renders stops the export and writes nothing;
// - from a part tab without a drawing, and from an assembly tab, the model's standard views are
//   laid out for the export alone; every component copied into place goes back to the kernel
//   after a success and after a failed transform or projection, which writes nothing;
// - the part's standard drawing made by New Drawing goes out with its hole callout and title
//   block, in drawing mode and again from the part tab after Return to Model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "drawing/page_view_projection.h"
#include "support/assembly_on_disk.h"
#include "support/counting_kernel.h"
#include "support/export_validators.h"
#include "support/process.h"
#include "support/rebuilt_block.h"
#include "support/scripted_dialogs.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using test::audited_dxf;
using test::checked_pdf_text;

bool have(const char* program) { return fs::exists(program); }

// A 60 x 40 x 10 block with one through hole of diameter 4, named "Bracket", project "Korvex
// Works", one revision row, rebuilt by the real kernel; and a legacy page with its top view
// projected by the kernel, a hole callout and a title block.
class DrawingExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Bracket");
        test::add_block(part, {0, 0}, {60, 40}, 10);
        test::add_hole_grid(part, 1, {30, 20}, 1);
        part.custom_properties["Project"] = "Korvex Works";
        part.revision_table = {RevisionRow{"B", "Hole added", "2026-12-30", "KW"}};
        auto rebuilt = test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_EQ(state->active_session().rebuild_result().bodies.size(), 1u);
        state->file_dialogs = dialogs;

        const ModelViewSpec top{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
        const ShapeHandle body = state->active_session().rebuild_result().bodies.front().shape;
        const auto projection = model_view_projection(state->kernel(), std::span(&body, 1), top);
        ASSERT_TRUE(projection) << projection.error().to_string();
        ASSERT_TRUE(add_model_view(page.sheet, page.views, "Top", *projection, 1, top, {120, 110}));
        page.annotations.annotations.push_back(
            drawing_annotation::HoleCallout{{170, 150}, {120, 110}, FeatureId::new_id(), "\u00d84 THRU"});
        page.title_block = title_block_from_texts("Korvex Works", "Bracket drawing", "A. Author", "2026-12-30", "");
        page.pdf_options.scale = 0.5;
    }

    // The page open in drawing mode, made from the tab's part.
    void enter_drawing(const DrawingSheetPage& sheet) {
        DrawingDocument document = new_drawing_document();
        document.sheets.front() = sheet;
        auto drawing = drawing_mode_from_document(std::move(document));
        ASSERT_TRUE(drawing);
        drawing_mode_state(state->active_session()) = std::move(*drawing);
        drawing_mode_state(state->active_session()).source_mode = 0;
        state->active_session().editor_mode = EditorMode::Drawing;
    }

    bool have_pdf_readers() const {
        return have("/usr/bin/qpdf") && have("/usr/bin/pdffonts") && have("/usr/bin/pdftotext");
    }
    bool have_ezdxf() const { return test::have_ezdxf(); }

    cad::test::TempDir dir;
    std::optional<AppState> state;
    std::shared_ptr<test::ScriptedDialogs> dialogs = std::make_shared<test::ScriptedDialogs>();
    DrawingSheetPage page;
};

TEST_F(DrawingExportsTest, TheActiveLegacySheetAsPdfAndDxf) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    enter_drawing(page);
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state->active_session()));

    const fs::path pdf = dir.path() / "bracket.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    EXPECT_EQ(state->status_text, "Exported sheet " + pdf.string());
    const std::string text = checked_pdf_text(pdf);
    for (const char* expected : {"Korvex Works", "Bracket drawing", "A. Author", "1:2", "\u00d84 THRU"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const fs::path dxf = dir.path() / "bracket.dxf";
    render_drawing_dxf(DrawingContext{*state}, dxf);
    EXPECT_EQ(state->status_text, "Exported drawing " + dxf.string());
    const std::string entities = audited_dxf(dxf);
    for (const char* expected : {"LINE VISIBLE", "TEXT"})
        EXPECT_NE(entities.find(expected), std::string::npos) << expected << "\n" << entities;

    // The export reads the drawing and leaves it as it was, in drawing mode.
    EXPECT_EQ(state->active_session().editor_mode, EditorMode::Drawing);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(state->active_session())), before));
}

TEST_F(DrawingExportsTest, AStaleDrawingGoesOutAsItIsAndTheStatusSaysSo) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    enter_drawing(page);
    const std::uint64_t now = state->active_session().part_history().current_revision;
    drawing_mode_state(state->active_session()).live_source_link = LiveSourceLink{state->active_session().id, now};
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}), std::nullopt)
        << "views made from the part as it is";

    // The part edited since the views were made: the sheet goes out as it is, and the status
    // line says the drawing is older and which command brings it up to date.
    drawing_mode_state(state->active_session()).live_source_link->edit_revision = now + 1;
    const fs::path pdf = dir.path() / "stale.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    EXPECT_EQ(state->status_text, "Exported sheet " + pdf.string() +
                                      ". This drawing is older than its part: Update views above the sheet brings "
                                      "it up to date.");
    EXPECT_NE(checked_pdf_text(pdf).find("\u00d84 THRU"), std::string::npos) << "the views as they were";
    const fs::path dxf = dir.path() / "stale.dxf";
    render_drawing_dxf(DrawingContext{*state}, dxf);
    EXPECT_EQ(state->status_text, "Exported drawing " + dxf.string() +
                                      ". This drawing is older than its part: Update views above the sheet brings "
                                      "it up to date.");

    // Without a live model, the sheet's saved source changed: a part's refreshes in place, an
    // assembly's to a new sheet.
    drawing_mode_state(state->active_session()).source_mode.reset();
    drawing_mode_state(state->active_session()).live_source_link.reset();
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}), std::nullopt);
    drawing_mode_state(state->active_session()).working.source_stale = true;
    drawing_mode_state(state->active_session()).working.source =
        drawing_source::Part{dir.path() / "bracket.cadpart", "f"};
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}),
              "This drawing is older than its saved part: Update views above the sheet brings it up to date.");
    drawing_mode_state(state->active_session())
        .working.annotations.annotations.push_back(
            drawing_annotation::Balloon{{150, 140}, ComponentId::new_id(), std::nullopt, std::nullopt});
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}),
              "This drawing is older than its saved part: Refresh part to new sheet (Properties) brings it up to "
              "date.")
        << "balloons cannot be refreshed on their sheet";
    drawing_mode_state(state->active_session()).working.annotations.annotations.pop_back();
    drawing_mode_state(state->active_session()).working.source =
        drawing_source::Assembly{dir.path() / "rig.cadasm", "f", {}, true};
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}),
              "This drawing is older than its saved assembly: Refresh assembly to new sheet (Properties) brings it "
              "up to date.");

    // From the part tab the drawing set aside is the one written; New Drawing goes back to it.
    drawing_mode_state(state->active_session()).working.source_stale = false;
    drawing_mode_state(state->active_session()).working.source.reset();
    drawing_mode_state(state->active_session()).source_mode = kPartSourceMode;
    drawing_mode_state(state->active_session()).live_source_link = LiveSourceLink{state->active_session().id, now + 1};
    drawing_tab_state(state->active_session()).stashed =
        std::make_unique<DrawingModeState>(std::move(drawing_mode_state(state->active_session())));
    drawing_mode_state(state->active_session()) = default_drawing_mode_state();
    state->active_session().editor_mode = EditorMode::Part;
    const fs::path from_part = dir.path() / "stale-from-part.pdf";
    render_drawing_pdf(DrawingContext{*state}, from_part);
    EXPECT_EQ(state->status_text, "Exported sheet " + from_part.string() +
                                      ". This drawing is older than its part: Open Drawing Sheet brings it back up "
                                      "to date.");
    drawing_tab_state(state->active_session()).stashed->live_source_link->edit_revision = now;
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}), std::nullopt);
    drawing_tab_state(state->active_session()).stashed.reset();
    EXPECT_EQ(drawing_export_staleness(ConstDrawingContext{*state}), std::nullopt)
        << "a layout made for the export is never stale";
}

TEST_F(DrawingExportsTest, AnEngineeringSheetGoesOutOnItsOwnPaper) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    page.format_style = SheetFormatStyle::Engineering;
    page.format = SheetFormat::A3Landscape;
    page.title_block.revision = "B";
    enter_drawing(page);

    const fs::path pdf = dir.path() / "engineering.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    ASSERT_EQ(state->status_text, "Exported sheet " + pdf.string());
    const std::string text = checked_pdf_text(pdf);
    EXPECT_NE(text.find("Bracket drawing"), std::string::npos) << text;
    EXPECT_NE(text.find("SHEET 1 OF 1"), std::string::npos) << text;

    const fs::path dxf = dir.path() / "engineering.dxf";
    render_drawing_dxf(DrawingContext{*state}, dxf);
    ASSERT_EQ(state->status_text, "Exported drawing " + dxf.string());
    audited_dxf(dxf);
}

// The page size pdfinfo reads, in points: "W x H".
std::string pdf_page_size(const fs::path& pdf) {
    const auto info = test::run_process("/usr/bin/pdfinfo", {pdf.string()});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    std::istringstream rows(info.out);
    for (std::string row; std::getline(rows, row);)
        if (row.starts_with("Page size:")) return row.substr(row.find_first_not_of(' ', 10));
    return "";
}

// A legacy sheet at 1:1 whose drawing outgrows its A4 format: with "Auto size" as its PDF paper
// it prints on a page fitted to the drawing; with A4 chosen as the paper the export says it does
// not fit and writes nothing.
TEST_F(DrawingExportsTest, AutoSizePaperFitsTheDrawing) {
    if (!have("/usr/bin/pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
    page.format = SheetFormat::A4Landscape;
    page.pdf_options.scale = 1;
    page.sheet.layers.push_back({"VISIBLE", {drawing_entity::Line{{0, 0}, {380, 260}}}});
    struct Case {
        std::optional<SheetFormat> paper;
        const char* written;  // the page size, or none when nothing may be written
    };
    const Case cases[] = {
        // 380 + 20 by 260 + 40 + 20 mm of drawing, title strip and margins.
        {std::nullopt, "1133.86 x 907.087 pts"},
        {SheetFormat::A4Landscape, nullptr},
    };
    for (const Case& c : cases) {
        page.pdf_options.format = c.paper;
        enter_drawing(page);
        const fs::path pdf = dir.path() / (c.paper ? "a4.pdf" : "auto.pdf");
        render_drawing_pdf(DrawingContext{*state}, pdf);
        if (c.written) {
            ASSERT_EQ(state->status_text, "Exported sheet " + pdf.string());
            EXPECT_EQ(pdf_page_size(pdf), c.written);
        } else {
            EXPECT_TRUE(state->status_text.starts_with("PDF export failed: Drawing needs 400.0 × 320.0 mm at 1:1"))
                << state->status_text;
            EXPECT_FALSE(fs::exists(pdf));
        }
    }
}

TEST_F(DrawingExportsTest, TheExtensionPicksTheFormat) {
    enter_drawing(page);
    struct Case {
        const char* name;
        bool dxf_writer;
        const char* written;  // the file's first bytes, or none when nothing may be written
    };
    const Case cases[] = {
        {"capitals.PDF", false, "%PDF-"},
        {"mixed.Dxf", false, "  0\r\nSECTION"},
        // The writer only words the report: the path decides what is written.
        {"through-dxf.pdf", true, "%PDF-"},
        {"no-extension", false, nullptr},
        {"notes.txt", true, nullptr},
        {"archive.pdf.bak", false, nullptr},
        {"trailing-dot.", true, nullptr},
    };
    for (const Case& c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.dxf_writer) {
            render_drawing_dxf(DrawingContext{*state}, path);
        } else {
            render_drawing_pdf(DrawingContext{*state}, path);
        }
        const std::string verb = c.dxf_writer ? "Exported drawing " : "Exported sheet ";
        const std::string failure = c.dxf_writer ? "Drawing DXF export failed: " : "PDF export failed: ";
        if (c.written) {
            EXPECT_EQ(state->status_text, verb + path.string()) << c.name;
            EXPECT_TRUE(test::read_all(path).starts_with(c.written)) << c.name;
        } else {
            EXPECT_EQ(state->status_text, failure + "Drawing export requires .pdf or .dxf") << c.name;
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
    }
}

TEST_F(DrawingExportsTest, ReadinessRefusalsComeBeforeAnyDialog) {
    const fs::path path = dir.path() / "refused.pdf";
    struct Case {
        const char* name;
        void (*arrange)(AppState&, const DrawingSheetPage&);
        const char* refusal;
    };
    const Case cases[] = {
        {"an empty sheet in drawing mode",
         [](AppState& s, const DrawingSheetPage&) {
             drawing_mode_state(s.active_session()) = default_drawing_mode_state();
             s.active_session().editor_mode = EditorMode::Drawing;
         },
         "No drawing sheet to export"},
        {"views but no sheet geometry",
         [](AppState& s, const DrawingSheetPage& p) {
             DrawingSheetPage bare = p;
             bare.sheet.layers.clear();
             DrawingDocument document = new_drawing_document();
             document.sheets.front() = bare;
             drawing_mode_state(s.active_session()) = *drawing_mode_from_document(std::move(document));
             s.active_session().editor_mode = EditorMode::Drawing;
         },
         "No drawing sheet to export"},
        {"a part waiting for its rebuild",
         [](AppState& s, const DrawingSheetPage&) { s.active_session().rebuild_pending = true; },
         "Finish the current edit and successfully rebuild a visible model before creating or exporting a drawing"},
        {"sketch mode",
         [](AppState& s, const DrawingSheetPage&) { s.active_session().editor_mode = EditorMode::Sketch; },
         "Finish the current edit and successfully rebuild a visible model before creating or exporting a drawing"},
    };
    for (const Case& c : cases) {
        AppState& s = *state;
        const EditorMode mode = s.active_session().editor_mode;
        const DrawingModeState drawing = drawing_mode_state(s.active_session());
        c.arrange(s, page);
        EXPECT_EQ(render_drawing_for_export(DrawingContext{s}, path), std::unexpected(std::string(c.refusal)))
            << c.name;
        s.status_text.clear();
        cmd_export_sheet_pdf(s);
        EXPECT_EQ(s.status_text, c.refusal) << c.name;
        cmd_export_drawing_dxf(s);
        EXPECT_EQ(s.status_text, c.refusal) << c.name;
        EXPECT_TRUE(dialogs->requests.empty()) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
        s.active_session().editor_mode = mode;
        drawing_mode_state(s.active_session()) = drawing;
        s.active_session().rebuild_pending = false;
    }
}

TEST_F(DrawingExportsTest, TheCommandsAskForTheirFileAndACancelChangesNothing) {
    enter_drawing(page);
    const fs::path pdf = dir.path() / "asked.pdf";
    const fs::path dxf = dir.path() / "asked.dxf";
    dialogs->results = {platform::DialogChoice{pdf}, platform::DialogChoice{dxf}};
    cmd_export_sheet_pdf(*state);
    EXPECT_EQ(state->status_text, "Exported sheet " + pdf.string());
    cmd_export_drawing_dxf(*state);
    EXPECT_EQ(state->status_text, "Exported drawing " + dxf.string());
    ASSERT_EQ(dialogs->requests.size(), 2u);
    EXPECT_EQ(dialogs->kinds, (std::vector{platform::DialogKind::Save, platform::DialogKind::Save}));
    EXPECT_EQ(dialogs->requests[0].filters, (std::vector<platform::FileDialogFilter>{{"PDF", {"pdf"}}}));
    EXPECT_EQ(dialogs->requests[0].default_file_name, "drawing.pdf");
    EXPECT_EQ(dialogs->requests[1].filters, (std::vector<platform::FileDialogFilter>{{"DXF", {"dxf"}}}));
    EXPECT_EQ(dialogs->requests[1].default_file_name, "drawing.dxf");
    EXPECT_TRUE(dialogs->requests[1].start_folder.empty());

    // No more scripted answers: the user cancels both.
    state->status_text = "before";
    cmd_export_sheet_pdf(*state);
    cmd_export_drawing_dxf(*state);
    EXPECT_EQ(state->status_text, "before");
}

TEST_F(DrawingExportsTest, APartTabExportsTheDrawingItSetAside) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    enter_drawing(page);
    drawing_tab_state(state->active_session()).stashed =
        std::make_unique<DrawingModeState>(std::move(drawing_mode_state(state->active_session())));
    drawing_mode_state(state->active_session()) = default_drawing_mode_state();
    state->active_session().editor_mode = EditorMode::Part;
    const DrawingModeState stashed = *drawing_tab_state(state->active_session()).stashed;

    const fs::path pdf = dir.path() / "from-part.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    ASSERT_EQ(state->status_text, "Exported sheet " + pdf.string());
    const std::string text = checked_pdf_text(pdf);
    // The part's revision row and the model's own title block, at 1:1 whatever the sheet's scale.
    for (const char* expected : {"Hole added", "Korvex Works", "Bracket", "1:1", "\u00d84 THRU"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Bracket drawing"), std::string::npos) << text;
    EXPECT_EQ(state->active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(*drawing_tab_state(state->active_session()).stashed),
                             collect_drawing_sheets(stashed)));

    // A dimension whose view has gone stops the export before anything is written.
    drawing_tab_state(state->active_session())
        .stashed->working.dimensions.push_back(Dimension{.kind = dimension_kind::Linear{{99, 0, 0}, {99, 0, 1}},
                                                         .offset = 10,
                                                         .tolerance = {},
                                                         .precision = 0,
                                                         .whole_number = false,
                                                         .unresolved = std::nullopt,
                                                         .unresolved_endpoints = {}});
    const fs::path broken = dir.path() / "broken.dxf";
    render_drawing_dxf(DrawingContext{*state}, broken);
    EXPECT_TRUE(state->status_text.starts_with("Drawing DXF export failed: Drawing dimensions could not render: "))
        << state->status_text;
    EXPECT_FALSE(fs::exists(broken));
}

TEST_F(DrawingExportsTest, APartTabWithoutADrawingExportsItsStandardViews) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    auto counting = std::make_shared<test::CountingKernel>(state->services.kernel);
    state->services.kernel = counting;

    const fs::path pdf = dir.path() / "standard.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    ASSERT_EQ(state->status_text, "Exported sheet " + pdf.string());
    EXPECT_EQ(counting->calls("hlr_project_many"), 4u);
    const std::string text = checked_pdf_text(pdf);
    for (const char* expected : {"Hole added", "Korvex Works", "Bracket", "1:1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const fs::path dxf = dir.path() / "standard.dxf";
    render_drawing_dxf(DrawingContext{*state}, dxf);
    ASSERT_EQ(state->status_text, "Exported drawing " + dxf.string());
    const std::string entities = audited_dxf(dxf);
    for (const char* expected : {"LINE VISIBLE", "LINE HIDDEN", "TEXT REVISION_TABLE"})
        EXPECT_NE(entities.find(expected), std::string::npos) << expected << "\n" << entities;

    // Nothing of it stays with the tab: no drawing, no mode change, no shape left in the kernel.
    EXPECT_EQ(state->active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(drawing_tab_state(state->active_session()).stashed);
    EXPECT_TRUE(drawing_mode_state(state->active_session()).working.views.empty());
    EXPECT_EQ(counting->live_shapes(), 0u);

    counting->fail_after("hlr_project_many", 2, KernelError::operation_failed("no outline"));
    const fs::path failed = dir.path() / "failed.pdf";
    render_drawing_pdf(DrawingContext{*state}, failed);
    EXPECT_EQ(state->status_text, "PDF export failed: Drawing projection failed: operation failed: no outline");
    EXPECT_FALSE(fs::exists(failed));
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(DrawingExportsTest, NewDrawingsStandardDrawingGoesOutFromEitherMode) {
    if (!have_pdf_readers()) GTEST_SKIP() << "qpdf, pdffonts or pdftotext is not installed";
    if (!have_ezdxf()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    open_model_drawing(*state);
    ASSERT_EQ(state->active_session().editor_mode, EditorMode::Drawing) << state->status_text;

    const fs::path pdf = dir.path() / "standard-drawing.pdf";
    render_drawing_pdf(DrawingContext{*state}, pdf);
    ASSERT_EQ(state->status_text, "Exported sheet " + pdf.string());
    const std::string text = checked_pdf_text(pdf);
    for (const char* expected : {"\u00d84 THRU", "Bracket"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const fs::path dxf = dir.path() / "standard-drawing.dxf";
    render_drawing_dxf(DrawingContext{*state}, dxf);
    ASSERT_EQ(state->status_text, "Exported drawing " + dxf.string());
    audited_dxf(dxf);

    // Saved and set aside by Return to Model, the same drawing is what the part tab exports.
    drawing_mode_state(state->active_session()).drawing_file_path = (dir.path() / "standard-drawing.caddraw").string();
    set_sheets_baseline(drawing_mode_state(state->active_session()));
    drawing_mode_state(state->active_session()).baseline_opened_or_saved = true;
    return_to_model(DrawingContext{*state});
    ASSERT_EQ(state->active_session().editor_mode, EditorMode::Part);
    ASSERT_TRUE(drawing_tab_state(state->active_session()).stashed);
    const fs::path again = dir.path() / "from-the-part.pdf";
    render_drawing_pdf(DrawingContext{*state}, again);
    ASSERT_EQ(state->status_text, "Exported sheet " + again.string());
    const std::string from_part = checked_pdf_text(again);
    for (const char* expected : {"\u00d84 THRU", "Bracket", "Hole added", "1:1"})
        EXPECT_NE(from_part.find(expected), std::string::npos) << expected << "\n" << from_part;
    EXPECT_EQ(state->active_session().editor_mode, EditorMode::Part);
}

// Two saved blocks placed side by side in an assembly tab, its kernel counting what the export makes.
class AssemblyDrawingExportTest : public test::AssemblyOnDisk {
protected:
    void SetUp() override {
        write_part("block.cadpart", block_part(5));
        show_blocks({0, 30});
        counting = std::make_shared<test::CountingKernel>(state.services.kernel);
        state.services.kernel = counting;
    }
    std::shared_ptr<test::CountingKernel> counting;
};

TEST_F(AssemblyDrawingExportTest, TheComponentsAreCopiedIntoPlaceAndGivenBack) {
    if (!have("/usr/bin/qpdf")) GTEST_SKIP() << "qpdf is not installed";
    state.active_session().assembly().custom_properties["Project"] = "Korvex Works";
    const fs::path pdf = dir / "assembly.pdf";
    render_drawing_pdf(DrawingContext{state}, pdf);
    ASSERT_EQ(state.status_text, "Exported sheet " + pdf.string());
    EXPECT_EQ(counting->calls("transform_shape"), 2u);
    EXPECT_EQ(counting->calls("hlr_project_many"), 4u);
    EXPECT_EQ(counting->live_shapes(), 0u);
    test::expect_clean_pdf(pdf);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);

    struct Case {
        const char* name;
        const char* operation;
        std::size_t passes;
        std::string status;
    };
    const Case cases[] = {
        {"the second component's transform", "transform_shape", 1,
         "PDF export failed: Drawing component transform failed: operation failed: kernel says no"},
        {"the third view's projection", "hlr_project_many", 2,
         "PDF export failed: Drawing projection failed: operation failed: kernel says no"},
    };
    for (const Case& c : cases) {
        counting->clear_failures();
        counting->fail_after(c.operation, c.passes, KernelError::operation_failed("kernel says no"));
        const fs::path path = dir / (std::string(c.operation) + ".pdf");
        render_drawing_pdf(DrawingContext{state}, path);
        EXPECT_EQ(state.status_text, c.status) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
        EXPECT_EQ(counting->live_shapes(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace cad::ui
