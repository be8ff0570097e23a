// Load source model on real part and assembly files in a temporary folder:
// - the refusals in their order, each leaving the drawing a snapshot: a live drawing before any
//   file is looked at, a drawing never saved (even with an absolute source path), a stale sheet
//   before the file system is asked, a missing source and a folder in its place, a source
//   changed since the sheet was made, one that cannot be read, unsaved changes of the tab's model;
// - loading in place: the part (by a path relative to the drawing's folder) or the assembly
//   comes into the tab beneath the drawing, which keeps its views and becomes live;
// - a source open, unchanged and free in another tab: the drawing moves into that tab (its own
//   tab, holding nothing else, goes); that tab with a drawing of its own or with changes refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_component_sources.h"
#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "support/block_feature.h"
#include "support/drawing_save.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// Shared ending of the refusals where the model differs from the sheet: a stale sheet, a changed
// file, and a changed model in another tab.
const std::string kSnapshotStays =
    "The drawing stays a snapshot; use Refresh from saved source (Properties) to update it from the saved file.";

// Fixture with a saved part, a record of it as a drawing source, and a session that can be put
// into the state of a reopened drawing. The tests shape the session directly and then run the load
// command on it.
class LoadSourceModel : public cad::test::TempDirTest {
public:
    // Member initializers run after the base class is built, so dir is already usable here. The
    // two paths below are just names until SetUp creates their folders.
    AppState state = new_app_state(test::quiet_worker_services(), (dir.path() / "appdata").string());
    fs::path part_path = dir.path() / "models" / "bracket.cadpart";
    fs::path drawing_path = dir.path() / "drawings" / "bracket.caddraw";
    DrawingSource record;

    void SetUp() override {
        fs::create_directories(part_path.parent_path());
        fs::create_directories(drawing_path.parent_path());
        Document part = new_part_document("Bracket");
        test::add_block(part, {0, 0}, {10, 20}, 5);
        ASSERT_TRUE(save_part_file(part, part_path));
        // The record is made from the part read back from disk, not from the one in memory, so it
        // describes what the command will find when it reads the same file.
        auto loaded = load_part_file(part_path);
        ASSERT_TRUE(loaded);
        auto made = make_drawing_source(*loaded, part_path);
        ASSERT_TRUE(made);
        record = *made;
    }

    // The live tab shows a reopened drawing of `source` with one view, saved at `drawing_path`.
    void show_snapshot(const DrawingSource& source) {
        state.active_session().editor_mode = EditorMode::Drawing;
        // Without a source mode the drawing counts as a snapshot; this is the field the command
        // fills in when it succeeds.
        drawing_mode_state(state.active_session()).source_mode.reset();
        drawing_mode_state(state.active_session()).drawing_file_path = drawing_path.string();
        drawing_mode_state(state.active_session()).working.source = source;
        DrawingView view;
        view.id = 1;
        view.name = "Front";
        // The view's one edge has the same end points as the line in the VISIBLE layer below, so
        // the view and the sheet show the same geometry.
        view.edges.push_back(ViewEdge{{{0, 0}, {10, 0}}, true, std::nullopt, std::nullopt});
        drawing_mode_state(state.active_session()).working.views = {view};
        drawing_mode_state(state.active_session()).working.sheet.layers = {
            Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {10, 0}}}}};
    }

    // Changes the path and keeps the fingerprint of the bracket, so a case can vary where the
    // source is without also varying what it is expected to hold. The record must be of a part;
    // std::get throws for another kind.
    DrawingSource record_at(const fs::path& path) const {
        DrawingSource moved = record;
        std::get<drawing_source::Part>(moved).path = path;
        return moved;
    }

    // Holds for a drawing set up by show_snapshot: still in drawing mode, no source mode set, and
    // its one view kept.
    void expect_still_a_snapshot() {
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
        EXPECT_FALSE(drawing_mode_state(state.active_session()).source_mode);
        EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u);
    }
};

TEST_F(LoadSourceModel, RefusalsLeaveTheSnapshot) {
    const fs::path missing = dir.path() / "models" / "gone.cadpart";
    // The folder carries a part file's extension and does exist, so a check for mere existence
    // would let it through; it has to be refused as not found.
    const fs::path folder = dir.path() / "models" / "folder.cadpart";
    fs::create_directories(folder);
    const fs::path garbage = dir.write("models/garbage.cadpart", "not a part");
    DrawingSource changed = record;
    // The path still leads to the intact bracket file; the fingerprint alone differs, which leads
    // to the refusal for a changed source.
    std::get<drawing_source::Part>(changed).fingerprint = "an older fingerprint";

    // The setup runs after show_snapshot and spoils one thing in a drawing that would otherwise
    // load. Some cases spoil a second thing on purpose, to show which check comes first.
    struct Case {
        const char* what;
        std::function<void(LoadSourceModel&)> setup;
        std::string refusal;
    };
    const Case cases[] = {
        {"part mode", [](LoadSourceModel& t) { t.state.active_session().editor_mode = EditorMode::Part; },
         "Open a drawing first."},
        {"already live, even with its file gone",
         [&](LoadSourceModel& t) {
             // The missing file would give a refusal of its own, so getting the message about the
             // live source proves that this check runs before the file is looked at.
             drawing_mode_state(t.state.active_session()).working.source = t.record_at(missing);
             drawing_mode_state(t.state.active_session()).source_mode = 0;
         },
         "This drawing already uses its live source model."},
        {"no record", [](LoadSourceModel& t) { drawing_mode_state(t.state.active_session()).working.source.reset(); },
         "This sheet has no recorded source model. Create a new drawing from the saved part or assembly to add cuts."},
        {"never saved, the source path absolute",
         [](LoadSourceModel& t) { drawing_mode_state(t.state.active_session()).drawing_file_path.reset(); },
         "Save the drawing before loading its source model."},
        {"stale, the file not looked at",
         [&](LoadSourceModel& t) {
             // Both faults are present, a stale sheet and a missing file. The expected message is
             // the one for staleness, so the flag must be tested before the file system.
             drawing_mode_state(t.state.active_session()).working.source = t.record_at(missing);
             drawing_mode_state(t.state.active_session()).working.source_stale = true;
         },
         "Source part changed after this sheet was made; not loaded. " + kSnapshotStays},
        {"missing",
         [&](LoadSourceModel& t) {
             drawing_mode_state(t.state.active_session()).working.source = t.record_at(missing);
         },
         "Source part not found: " + missing.string() +
             ". The drawing stays a snapshot; restore the file or create a new drawing from the model."},
        {"a folder",
         [&](LoadSourceModel& t) { drawing_mode_state(t.state.active_session()).working.source = t.record_at(folder); },
         "Source part not found: " + folder.string() +
             ". The drawing stays a snapshot; restore the file or create a new drawing from the model."},
        {"changed since the sheet was made",
         [&](LoadSourceModel& t) { drawing_mode_state(t.state.active_session()).working.source = changed; },
         "Source part " + part_path.string() + " changed since this sheet was made; not loaded. " + kSnapshotStays},
        {"the model has unsaved changes",
         [](LoadSourceModel& t) { t.state.active_session().part_history().current_revision = 7; },
         "The model session has unsaved changes; save or discard them before loading this drawing's source."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case, because the setups change the mode, the source record and
        // the history, and one case must not leak into the next.
        state = new_app_state(test::quiet_worker_services(), (dir.path() / "appdata").string());
        show_snapshot(record);
        c.setup(*this);
        // Taken after the setup, since the case of a live drawing starts with source mode 0 and
        // the others with none. Comparing with this value suits both, where
        // expect_still_a_snapshot would fail for the live case and for part mode.
        const std::optional<std::uint8_t> live_before = drawing_mode_state(state.active_session()).source_mode;
        const auto outcome = cmd_drawing_load_source_model(state);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), c.refusal);
        EXPECT_EQ(drawing_mode_state(state.active_session()).source_mode, live_before);
        EXPECT_FALSE(state.active_session().file_path);  // no model was opened
    }

    // Kept out of the table because the middle of the message is the reader's own error text; the
    // beginning and the end are pinned here. The record still has the bracket's fingerprint, so an
    // unreadable file is reported as such and not as a changed one.
    state = new_app_state(test::quiet_worker_services(), (dir.path() / "appdata").string());
    show_snapshot(record_at(garbage));
    const auto unreadable = cmd_drawing_load_source_model(state);
    ASSERT_FALSE(unreadable);
    EXPECT_TRUE(unreadable.error().starts_with("Cannot read source part " + garbage.string() + ": "));
    EXPECT_TRUE(unreadable.error().ends_with(". The drawing stays a snapshot."));
    expect_still_a_snapshot();
}

TEST_F(LoadSourceModel, LoadsThePartInPlaceBeneathTheDrawing) {
    // Stored relative to the drawing's folder, as a drawing file keeps it.
    show_snapshot(record_at(fs::path("..") / "models" / "bracket.cadpart"));
    const auto outcome = cmd_drawing_load_source_model(state);
    ASSERT_TRUE(outcome) << outcome.error();
    // The message gives the resolved path: the drawings folder joined with
    // ../models/bracket.cadpart comes out as part_path, without the relative step.
    EXPECT_EQ(*outcome, "Loaded source part " + part_path.string() +
                            "; Section View and Projected View are available once it has rebuilt");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    // A part source gives mode 0; the assembly test below expects 3.
    EXPECT_EQ(drawing_mode_state(state.active_session()).source_mode, std::optional<std::uint8_t>(0));
    ASSERT_TRUE(drawing_mode_state(state.active_session()).live_source_link);
    // The link pairs the tab's id with the revision of its part history, so it names both the
    // session the drawing depends on and the state of the model in it.
    EXPECT_EQ(*drawing_mode_state(state.active_session()).live_source_link,
              (LiveSourceLink{state.active_session().id, state.active_session().part_history().current_revision}));
    ASSERT_TRUE(state.active_session().file_path);
    // The session now has two paths: file_path belongs to the model, while drawing_file_path,
    // checked below, still belongs to the drawing.
    EXPECT_EQ(*state.active_session().file_path, part_path);
    EXPECT_EQ(state.active_session().part.meta.name, "Bracket");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u);
    EXPECT_EQ(drawing_mode_state(state.active_session()).drawing_file_path,
              std::optional<std::string>(drawing_path.string()));
    EXPECT_TRUE(state.status_text.empty());
    // Live now, waiting only for the part to rebuild.
    EXPECT_EQ(check_drawing_section_source(ConstDrawingContext{state}),
              "The source model is still rebuilding or has rebuild errors; a new cut needs a clean rebuilt body.");
    // A second run is refused by the same check as in the table of refusals, which shows that the
    // first run really made the drawing live.
    EXPECT_EQ(cmd_drawing_load_source_model(state).error(), "This drawing already uses its live source model.");
}

TEST_F(LoadSourceModel, LoadsTheAssemblyInPlace) {
    const fs::path assembly_path = dir.path() / "models" / "top.cadasm";
    AssemblyDoc assembly = new_assembly_document("Top");
    // The component's path is relative to the assembly's folder. Both files lie in models, so the
    // bare file name leads to the bracket saved by SetUp.
    new_component_instance(assembly, "Bracket", RelativePath{"bracket.cadpart"});
    ASSERT_TRUE(save_assembly_file(assembly, assembly_path));
    auto read = load_assembly_file(assembly_path);
    ASSERT_TRUE(read);
    // Built from the assembly as read back from disk, for the same reason as the part's record in
    // SetUp.
    auto assembly_record = sub_assembly_drawing_source(*read, assembly_path);
    ASSERT_TRUE(assembly_record);
    ASSERT_TRUE(std::get<drawing_source::Assembly>(*assembly_record).complete);

    show_snapshot(*assembly_record);
    const auto outcome = cmd_drawing_load_source_model(state);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, "Loaded source assembly " + assembly_path.string() +
                            "; Section View and Projected View are available once it has rebuilt");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(drawing_mode_state(state.active_session()).source_mode, std::optional<std::uint8_t>(3));
    // For an assembly the revision in the link comes from the assembly history, not from the part
    // history used for a part source.
    EXPECT_EQ(*drawing_mode_state(state.active_session()).live_source_link,
              (LiveSourceLink{state.active_session().id, state.active_session().assembly_history().current_revision}));
    EXPECT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_EQ(state.active_session().file_path, std::optional<fs::path>(assembly_path));
}

// Adds a second tab, so that the source is already open elsewhere when the command runs from the
// drawing's tab.
class LoadSourceModelTabs : public LoadSourceModel {
protected:
    std::uint64_t model_tab_id = 0;

    // Tab 0 has the part open; tab 1, live, the reopened drawing of it.
    void SetUp() override {
        // The base has to run first: it writes the part file opened next and makes the record
        // shown in the drawing's tab.
        LoadSourceModel::SetUp();
        open_document_file(state, part_path, false);
        ASSERT_EQ(state.active_session().file_path, std::optional<fs::path>(part_path));
        // The id is remembered because it identifies the tab after the move, when the number of
        // tabs and their positions have changed.
        model_tab_id = state.active_session().id;
        // The new tab becomes the active one, so show_snapshot below writes into it and not into
        // the model's tab. It is given no file path, which leaves it with nothing but the drawing.
        push_session_tab(state, new_part_document("Part1"), EditorMode::Part, std::nullopt, std::nullopt);
        state.active_session().rebuild_pending = false;
        show_snapshot(record);
        ASSERT_EQ(tab_count(state), 2u);
    }
    // The part is opened first and the drawing's tab is pushed after it, so index 0 is the model
    // as long as no tab has been closed.
    DocumentSession& model_tab() { return *state.tabs[0]; }
};

TEST_F(LoadSourceModelTabs, MovesTheDrawingIntoTheTabOfItsModel) {
    const auto outcome = cmd_drawing_load_source_model(state);
    ASSERT_TRUE(outcome) << outcome.error();
    // Unlike loading in place, the message does not make the cuts wait for a rebuild.
    EXPECT_EQ(*outcome, "Moved this drawing to the tab of its source part " + part_path.string() +
                            "; Section View and Projected View are available");
    // The drawing's own tab held nothing else and is gone; the model's tab shows the drawing.
    EXPECT_EQ(tab_count(state), 1u);
    // The surviving tab is the model's own, recognised by its id, and not the drawing's tab with
    // the model loaded into it.
    EXPECT_EQ(state.active_session().id, model_tab_id);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(state.active_session().file_path, std::optional<fs::path>(part_path));
    EXPECT_EQ(drawing_mode_state(state.active_session()).source_mode, std::optional<std::uint8_t>(0));
    // The link must name the model's tab, even though the drawing came from a tab with another id.
    EXPECT_EQ(*drawing_mode_state(state.active_session()).live_source_link,
              (LiveSourceLink{model_tab_id, state.active_session().part_history().current_revision}));
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u);
    EXPECT_EQ(drawing_mode_state(state.active_session()).drawing_file_path,
              std::optional<std::string>(drawing_path.string()));
}

TEST_F(LoadSourceModelTabs, ModelTabThatCannotTakeTheDrawingRefuses) {
    // A stashed drawing is one the tab holds while it shows its model. Taking in a second drawing
    // would have to displace it, so the command refuses.
    drawing_tab_state(model_tab()).stashed = std::make_unique<DrawingModeState>(default_drawing_mode_state());
    auto outcome = cmd_drawing_load_source_model(state);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "Source part " + part_path.string() +
                                   " is open in another tab that already has a drawing of its own; not loaded.");
    expect_still_a_snapshot();

    // The stash is removed first, so the next refusal can come from the edited model alone.
    drawing_tab_state(model_tab()).stashed.reset();
    // The name is written straight into the part and the history's revision is left alone, so the
    // change has to be noticed from the part's content.
    model_tab().part.meta.name = "Bracket edited";
    outcome = cmd_drawing_load_source_model(state);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "Source part " + part_path.string() +
                                   " is open in another tab with changes since this sheet was made; not loaded. " +
                                   kSnapshotStays);
    expect_still_a_snapshot();
    EXPECT_EQ(tab_count(state), 2u);
    // The drawing's tab still has no model path: after the refusals the command did not fall back
    // to loading the file in place.
    EXPECT_FALSE(state.active_session().file_path);
}

// Takes the path a user takes, through a drawing saved to disk and opened again, where the tests
// above put the drawing into the session by hand. It shows that the source record survives the
// file well enough to be matched with the open part.
TEST_F(LoadSourceModel, ADrawingOpenedFromItsFileMovesToTheOpenPart) {
    open_document_file(state, part_path, false);
    DrawingDocument drawing = new_drawing_document();
    // The record, the view and the layer repeat what show_snapshot sets, this time in a document
    // that can be saved.
    drawing.sheets[0].source = record;
    DrawingView view;
    view.id = 1;
    view.edges.push_back(ViewEdge{{{0, 0}, {10, 0}}, true, std::nullopt, std::nullopt});
    drawing.sheets[0].views = {view};
    drawing.sheets[0].sheet.layers = {Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {10, 0}}}}};
    ASSERT_TRUE(save_drawing_file(drawing, drawing_path));
    open_or_activate_files(state, drawing_path, false);
    // The drawing must get a tab of its own beside the part; without two tabs here, the count of
    // one at the end would prove no move.
    ASSERT_EQ(tab_count(state), 2u);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing) << state.status_text;
    const auto outcome = cmd_drawing_load_source_model(state);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(tab_count(state), 1u);
}

}  // namespace
}  // namespace cad::ui
