// The Sheet Metal Tables window in a headless interface over a real application state: pasted
// text parsed into rows or every row error, applied as one undo step (again and again), the kind
// buttons dropping the parse but keeping the text, the gauge grid picking a gauge, the bend grids'
// cells, loading a file through the dialog, and the window refusing parts without sheet metal.
#include "ui/part/sheet_metal_tables_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/sheet_table_import.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_table_grids.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

SheetParams sheet(double thickness_mm) { return SheetParams{thickness_mm, thickness_mm, 0.44, Relief::Rect, 1.0, 1.0}; }

// A chooser that the user always closes without picking a file.
class CancelledDialogs : public platform::FileDialogs {
public:
    platform::DialogResult show(platform::DialogKind, const platform::FileDialogRequest& request) override {
        last_request = request;
        return platform::DialogChoice{};
    }
    platform::FileDialogRequest last_request;
};

class SheetMetalTablesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        state.active_session().part.sheet_params = sheet(1.0);
        state.active_session().part.sheet_bodies.insert(BodyId::new_id());
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { sheet_metal_tables_window(state, ctx); });
    }
    void open() {
        open_sheet_metal_tables(PartContext{state});
        ASSERT_TRUE(part_tab_state(state.active_session()).sheet_metal_tables_open) << state.status_text;
        frame();
        frame();
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // The click, and the parse or load it starts brought in as the frame would once it is done.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
        finish_sheet_table_parse(PartContext{state}, true);
        frame();
    }
    void paste(std::string text) {
        ASSERT_TRUE(ui.request_set_value("CSV text", std::move(text)));
        frame();
    }
    // The labels shown that start with `prefix`, in the order drawn.
    std::vector<std::string> labels_starting(std::string_view prefix) {
        std::vector<std::string> out;
        for (const AccessNode& n : ui.access().nodes())
            if (n.label.starts_with(prefix)) out.push_back(n.label);
        return out;
    }
    bool success_note_shown() { return node("CSV parsed successfully; apply to commit it.") != nullptr; }
    std::vector<std::string> undo_labels() const {
        std::vector<std::string> out;
        for (const auto& e : state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

TEST_F(SheetMetalTablesWindow, AParsedTableIsAppliedAsOneUndoStepEachTime) {
    open();
    ASSERT_TRUE(node("Apply to document"));
    EXPECT_TRUE(node("Apply to document")->disabled) << "nothing parsed yet";

    paste("gauge,thickness_mm\n10,3.4\n12,2.6\n");
    click("Parse");
    EXPECT_TRUE(success_note_shown());
    EXPECT_FALSE(node("Apply to document")->disabled);
    EXPECT_TRUE(state.active_session().part.gauge_table.empty()) << "parsing alone writes nothing";
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());

    state.active_session().rebuild_pending = false;
    click("Apply to document");
    const std::vector<GaugeRow> expected{{10, 3.4}, {12, 2.6}};
    EXPECT_EQ(state.active_session().part.gauge_table, expected);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"import sheet-metal table"});
    EXPECT_TRUE(state.active_session().rebuild_pending);
    // The grid shows the rows just applied.
    EXPECT_TRUE(node("Thickness (mm)"));
    EXPECT_TRUE(node("3.400000"));
    EXPECT_TRUE(node("2.600000"));

    // The parse is kept: the note stays and the same rows apply again as a second step.
    EXPECT_TRUE(success_note_shown());
    EXPECT_FALSE(node("Apply to document")->disabled);
    click("Apply to document");
    EXPECT_EQ(undo_labels().size(), 2u);
    EXPECT_EQ(state.active_session().part.gauge_table, expected);
}

TEST_F(SheetMetalTablesWindow, EveryBadRowIsShownAndNoTableChanges) {
    state.active_session().part.gauge_table = {{16, 1.5}};
    open();
    paste("gauge,thickness_mm\n10,3.4\nten,3.0\n12,-1\n14\n");
    click("Parse");
    EXPECT_EQ(labels_starting("CSV row "),
              (std::vector<std::string>{"CSV row 3: gauge 'ten' is not an unsigned integer",
                                        "CSV row 4: thickness_mm must be positive",
                                        "CSV row 5: expected gauge,thickness_mm"}));
    EXPECT_FALSE(success_note_shown());
    EXPECT_TRUE(node("Apply to document")->disabled);

    // The same text through the import entry point: refused, the part and its history untouched.
    EXPECT_FALSE(cad::test::import_sheet_metal_table_from_text(PartContext{state}, SheetTableKind::Gauge,
                                                               sheet_metal_tables_state(PartContext{state}).csv_text));
    EXPECT_EQ(state.active_session().part.gauge_table, (std::vector<GaugeRow>{{16, 1.5}}));
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).error_rows, 3u);

    // A good parse after a bad one clears the errors; a bad one after a good one drops the rows.
    paste("10,3.4\n");
    click("Parse");
    EXPECT_TRUE(labels_starting("CSV row ").empty());
    EXPECT_TRUE(success_note_shown());
    paste("10,x\n");
    click("Parse");
    EXPECT_FALSE(sheet_metal_tables_state(PartContext{state}).parsed);
    EXPECT_TRUE(node("Apply to document")->disabled);
}

// A text of a great many bad rows shows the first hundred and a count of the others; the lines
// are made by the parse, and a frame draws no more than they are.
TEST_F(SheetMetalTablesWindow, ManyBadRowsShowTheFirstHundredAndACount) {
    open();
    std::string text;
    for (int row = 1; row <= 250000; ++row) text += "x\n";
    paste(text);
    click("Parse");
    const std::vector<std::string> shown = labels_starting("CSV row ");
    ASSERT_EQ(shown.size(), kShownSheetTableErrors);
    EXPECT_EQ(shown.front(), "CSV row 1: expected gauge,thickness_mm");
    EXPECT_EQ(shown.back(), "CSV row 100: expected gauge,thickness_mm");
    EXPECT_EQ(labels_starting("\u2026 and "), std::vector<std::string>{"\u2026 and 249,900 more rows with errors"});
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).error_rows, 250000u);
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).error_lines.size(), kShownSheetTableErrors + 1);
    // The rows' lines scroll in a box of their own: the window, opened before them, stays on the
    // 1280 x 800 screen with the count and the tables below them, once it has taken its size.
    frame();
    frame();
    const AccessNode* window = node("Sheet Metal Tables");
    ASSERT_TRUE(window && window->bounds);
    EXPECT_LE(window->bounds->bottom, 800.0);
    const AccessNode* tables = node("Loaded tables");
    ASSERT_TRUE(tables && tables->bounds);
    EXPECT_LE(tables->bounds->bottom, window->bounds->bottom);
    const AccessNode* count = node("\u2026 and 249,900 more rows with errors");
    ASSERT_TRUE(count && count->bounds);
    EXPECT_LT(count->bounds->bottom, tables->bounds->top) << "the count in view above the tables";

    // Exactly a hundred: no count line.
    text.resize(2 * kShownSheetTableErrors);
    paste(text);
    click("Parse");
    EXPECT_EQ(labels_starting("CSV row ").size(), kShownSheetTableErrors);
    EXPECT_TRUE(labels_starting("\u2026").empty());
}

// A bad row that quotes a huge field is shown on one line, cut at a character; the parse runs off
// the interface thread, and a new one drops the one under way.
TEST_F(SheetMetalTablesWindow, AHugeBadFieldIsCutToALineAndTheParseRunsOffTheFrame) {
    open();
    std::string field;
    for (int k = 0; k < (1 << 21); ++k) field += "\u00e9";  // two bytes each: a cut can land inside one
    paste("12," + field + "\n");
    ASSERT_TRUE(ui.request_click("Parse"));
    frame();
    EXPECT_TRUE(sheet_table_parse_running(ConstPartContext{state}) || finish_sheet_table_parse(PartContext{state}))
        << "the frame did not parse";
    import_sheet_metal_tables_csv(PartContext{state});  // asked again: the first is dropped
    ASSERT_TRUE(finish_sheet_table_parse(PartContext{state}, true));
    frame();
    const std::vector<std::string> shown = labels_starting("CSV row 1: ");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LE(shown.front().size(), kSheetTableErrorLineBytes + std::string("\u2026").size());
    EXPECT_TRUE(shown.front().ends_with("\u00e9\u2026")) << "cut between two characters";
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).error_rows, 1u);
    EXPECT_FALSE(sheet_metal_tables_state(PartContext{state}).parsed);
}

TEST_F(SheetMetalTablesWindow, AKindButtonDropsTheParseButKeepsTheText) {
    open();
    const std::string text = "10,3.4\n";
    paste(text);
    click("Parse");
    ASSERT_TRUE(success_note_shown());

    click("Bend allowance");
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).kind, SheetTableKind::BendAllowance);
    EXPECT_FALSE(success_note_shown());
    EXPECT_TRUE(node("Apply to document")->disabled);
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).csv_text, text);
    EXPECT_EQ(node("CSV text")->value, text);

    // The gauge text read as a bend allowance table fails; the selected button clears that too.
    click("Parse");
    EXPECT_FALSE(labels_starting("CSV row ").empty());
    click("Bend allowance");
    EXPECT_TRUE(labels_starting("CSV row ").empty());
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).csv_text, text);
}

TEST_F(SheetMetalTablesWindow, AnEditOfTheTextDropsTheParseOfTheTextBefore) {
    open();
    paste("10,3.4\n");
    click("Parse");
    ASSERT_TRUE(success_note_shown());

    paste("10,3.4\n12,2.6\n");
    frame();
    EXPECT_FALSE(success_note_shown());
    EXPECT_TRUE(node("Apply to document")->disabled) << "the parse was of the text before the edit";
    click("Parse");
    EXPECT_TRUE(success_note_shown());
}

TEST_F(SheetMetalTablesWindow, TheBendGridsShowTheirRowsWithUnits) {
    state.active_session().part.bend_allowance_table = {{1.5, 2.0, 0.0, 90.0, 2.25, false},
                                                        {1.5, 2.0, 90.0, 180.0, 0.03, true}};
    state.active_session().part.bend_deduction_table = {{3.0, 4.0, 45.5, 45.5, 1.125, false}};
    open();
    click("Bend allowance");
    for (std::string_view text : {"Allowance", "1.500000 mm", "2.000000 mm", "0.000 deg", "180.000 deg", "2.250000 mm",
                                  "0.030000 mm", "total", "per degree"})
        EXPECT_TRUE(node(text)) << text;
    EXPECT_FALSE(node("Deduction"));
    EXPECT_FALSE(node("Gauge") && node("Active")) << "the gauge grid is not shown";

    click("Bend deduction");
    for (std::string_view text : {"Deduction", "3.000000 mm", "4.000000 mm", "45.500 deg", "1.125000 mm"})
        EXPECT_TRUE(node(text)) << text;
    EXPECT_FALSE(node("1.500000 mm")) << "the allowance rows are gone";

    // An empty table still shows its header row.
    state.active_session().part.bend_deduction_table.clear();
    frame();
    EXPECT_TRUE(node("Deduction"));
    EXPECT_TRUE(node("Mode"));
}

TEST_F(SheetMetalTablesWindow, ClickingAGaugePicksItAsOneUndoStep) {
    state.active_session().part.gauge_table = {{10, 3.4}, {12, 2.6}, {13, 2.6}};
    state.active_session().part.sheet_params = sheet(2.6);
    open();
    // Both gauges of the part's thickness are active.
    ASSERT_TRUE(node("12") && node("13") && node("10"));
    EXPECT_EQ(node("12")->selected, std::optional<bool>(true));
    EXPECT_EQ(node("13")->selected, std::optional<bool>(true));
    EXPECT_EQ(node("10")->selected, std::optional<bool>(false));
    EXPECT_EQ(labels_starting("yes").size(), 2u);

    state.active_session().rebuild_pending = false;
    click("10");
    EXPECT_DOUBLE_EQ(state.active_session().part.sheet_params->thickness_mm, 3.4);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"select sheet-metal gauge"});
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_EQ(node("10")->selected, std::optional<bool>(true));
    EXPECT_EQ(node("12")->selected, std::optional<bool>(false));

    // A gauge the table does not hold changes nothing.
    state.active_session().rebuild_pending = false;
    const std::uint64_t revision = state.active_session().part_history().current_revision;
    EXPECT_FALSE(select_sheet_metal_gauge(PartContext{state}, 99));
    EXPECT_EQ(state.active_session().part_history().current_revision, revision) << "the part does not count as changed";
    EXPECT_EQ(state.status_text, "gauge 99 is not in the gauge table");
    EXPECT_EQ(undo_labels().size(), 1u);
    EXPECT_DOUBLE_EQ(state.active_session().part.sheet_params->thickness_mm, 3.4);
    EXPECT_FALSE(state.active_session().rebuild_pending);
}

TEST(SheetTableGrids, ActiveGaugesAndCellTexts) {
    const GaugeRow row{14, 1.5};
    EXPECT_FALSE(gauge_row_active(row, std::nullopt)) << "no sheet parameters, no active row";
    EXPECT_TRUE(gauge_row_active(row, sheet(1.5 + 0.5e-9)));
    EXPECT_FALSE(gauge_row_active(row, sheet(1.5 + 2e-9)));
    EXPECT_EQ(gauge_thickness_text(1.5), "1.500000");
    EXPECT_EQ(bend_length_text(1.5), "1.500000 mm");
    EXPECT_EQ(bend_angle_text(90), "90.000 deg");
}

TEST_F(SheetMetalTablesWindow, LoadReadsTheFileIntoTheTextAndParsesIt) {
    const auto path = dir.path() / "gauges.csv";
    std::ofstream(path) << "\xEF\xBB\xBFgauge,thickness_mm\n18,1.2\n";
    open();
    paste("old text");
    arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Open, path);
    click("Load .csv...");
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).csv_text, "gauge,thickness_mm\n18,1.2\n")
        << "without the byte-order mark";
    EXPECT_EQ(state.status_text, "Loaded " + path.string());
    EXPECT_TRUE(success_note_shown()) << "parsed at once";
    EXPECT_TRUE(state.active_session().part.gauge_table.empty()) << "loading does not apply";

    // A file that cannot be read, or is larger than any table, keeps the text.
    const auto huge = dir.path() / "huge.csv";
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "10,3.4\n";
        for (std::uint64_t n = 0; n <= kSheetTableCsvReadLimit; n += line.size()) out << line;
    }
    for (const auto& unreadable : {dir.path() / "missing.csv", huge}) {
        SCOPED_TRACE(unreadable.string());
        arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Open, unreadable);
        click("Load .csv...");
        EXPECT_TRUE(state.status_text.starts_with("CSV load failed: ")) << state.status_text;
        EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).csv_text, "gauge,thickness_mm\n18,1.2\n");
    }

    // A cancelled chooser changes nothing; it was offered the CSV filter.
    auto dialogs = std::make_shared<CancelledDialogs>();
    state.file_dialogs = dialogs;
    state.dialog_answers->dialogs_must_be_armed = false;
    state.status_text = "Ready";
    click("Load .csv...");
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_EQ(sheet_metal_tables_state(PartContext{state}).csv_text, "gauge,thickness_mm\n18,1.2\n");
    EXPECT_EQ(dialogs->last_request.filters, (std::vector<platform::FileDialogFilter>{{"CSV", {"csv"}}}));
}

TEST_F(SheetMetalTablesWindow, CloseKeepsTheStateForTheNextOpening) {
    open();
    paste("10,3.4\n");
    click("Parse");
    click("Close");
    EXPECT_FALSE(part_tab_state(state.active_session()).sheet_metal_tables_open);
    open();
    EXPECT_EQ(node("CSV text")->value, "10,3.4\n");
    EXPECT_TRUE(success_note_shown());
}

TEST_F(SheetMetalTablesWindow, OnlySheetMetalPartsGetTheTables) {
    struct Case {
        const char* name;
        EditorMode mode;
        bool sheet_params;
        bool sheet_body;
    };
    const BodyId body = *state.active_session().part.sheet_bodies.begin();
    for (const Case c :
         {Case{"plain part", EditorMode::Part, false, false},
          // A suppressed or failed Base Flange leaves the parameters without a body.
          Case{"parameters without a sheet body", EditorMode::Part, true, false},
          Case{"sketch", EditorMode::Sketch, true, true}, Case{"assembly", EditorMode::Assembly, true, true},
          Case{"drawing", EditorMode::Drawing, true, true}}) {
        SCOPED_TRACE(c.name);
        state.active_session().editor_mode = EditorMode::Part;
        state.active_session().part.sheet_params = sheet(1.0);
        state.active_session().part.sheet_bodies = {body};
        part_tab_state(state.active_session()).sheet_metal_tables_open = false;
        state.active_session().editor_mode = c.mode;
        if (!c.sheet_params) state.active_session().part.sheet_params.reset();
        if (!c.sheet_body) state.active_session().part.sheet_bodies.clear();
        state.status_text = "Ready";
        open_sheet_metal_tables(PartContext{state});
        EXPECT_FALSE(part_tab_state(state.active_session()).sheet_metal_tables_open);
        EXPECT_EQ(state.status_text, "A sheet-metal part is required for Sheet Metal Tables");
        if (c.sheet_params && c.mode == EditorMode::Part) continue;

        // Left open from before, the window shows only why it is empty.
        part_tab_state(state.active_session()).sheet_metal_tables_open = true;
        frame();
        frame();
        EXPECT_TRUE(node("Sheet Metal Tables is available for sheet-metal parts only."));
        EXPECT_FALSE(node("Parse"));
        EXPECT_FALSE(node("CSV text"));
    }
}

}  // namespace
}  // namespace cad::ui
