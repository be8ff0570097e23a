// The exchange commands of the File menu on a rebuilt part (real kernel, real files):
// - Export STL: the dialog's one filter, the file and the status text for each format and
//   quality, "Nothing to export" for a part whose only body is hidden or has an empty display
//   mesh (no dialog, no file), the
//   display mesh standing in when the kernel cannot tessellate, a cancelled dialog;
// - Export STEP: refused while the rebuild left messages, written with hidden bodies and the
//   body names, read back by the kernel;
// - Import STEP: the feature "Import{n}" labelled with the file stem, one undo step, the status;
//   a cancel changes nothing; every dialog is given the main window as its owner; from an
//   assembly tab the body goes into a new part tab, never the part hidden behind the assembly;
// - the conversion of a STEP file into a part that opens, and the refusal of a native file of
//   the other system;
// - Import STEP Assembly with a window: on a thread of its own, its progress and Cancel on the
//   status line, the assembly opened when it ends, nothing left behind when it is stopped;
// - Export Sketch as DXF: which sketch it takes, its refusals, the proposed file name;
// - the drawing commands do nothing while their gates are closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/undo.h"
#include "file_io/step_manifest.h"
#include "platform/dialog_request.h"
#include "support/assembly_session.h"
#include "support/block_feature.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/core/conversion_job.h"
#include "ui/commands/exchange_commands.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/status_bar.h"
#include "ui/sketch/core/sketch_dxf_export.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"
#include "ui/worker/background_job.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using cad::test::ScriptedDialogs;
using platform::DialogKind;

class ExchangeCommandsTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, 5);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt) << "the rebuild did not settle";
        state.emplace(std::move(*rebuilt));
        ASSERT_EQ(state->active_session().rebuild_result().bodies.size(), 1u);
        state->file_dialogs = dialogs;
    }
    AppState& s() { return *state; }
    void answer(const fs::path& path) { dialogs->results.push_back(platform::DialogChoice{path}); }
    void run(CommandKind kind) { execute_app_command(s(), AppCommand(kind)); }
    const BodyId& body() { return s().active_session().rebuild_result().bodies.front().body; }

    std::optional<AppState> state;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

TEST_F(ExchangeCommandsTest, StlExportWritesEachFormatAndQuality) {
    struct Case {
        std::uint8_t format, quality;
        std::string texts;
    };
    for (const Case& c : {Case{0, 1, "binary, Normal"}, Case{1, 0, "ASCII, Coarse"}, Case{0, 2, "binary, Fine"}}) {
        const fs::path path = dir / ("block" + std::to_string(c.format) + std::to_string(c.quality) + ".stl");
        s().stl_export_format = static_cast<StlExportFormat>(c.format);
        s().stl_export_quality = c.quality;
        answer(path);
        run(CommandKind::ExportStl);
        ASSERT_TRUE(fs::exists(path)) << s().status_text;
        // A box is twelve triangles at every deflection.
        EXPECT_EQ(s().status_text, "Exported " + path.string() + " (12 triangles, " + c.texts + ")");
        const std::string bytes = cad::test::read_all(path);
        if (c.format == 1) {
            EXPECT_EQ(bytes.rfind("solid", 0), 0u);
        } else {
            EXPECT_EQ(bytes.size(), 84u + 50u * 12u);
        }
    }
    ASSERT_EQ(dialogs->requests.size(), 3u);
    EXPECT_EQ(dialogs->kinds.front(), DialogKind::Save);
    EXPECT_EQ(dialogs->requests.front().filters, (std::vector<platform::FileDialogFilter>{{"STL", {"stl"}}}));

    const std::string before = s().status_text;
    run(CommandKind::ExportStl);  // the script is empty: the dialog is cancelled
    EXPECT_EQ(s().status_text, before);
}

TEST_F(ExchangeCommandsTest, HiddenBodyIsLeftOutOfStlButWrittenToStep) {
    s().active_session().part.body_visibility[body()] = false;
    const fs::path stl = dir / "hidden.stl";
    write_stl_export(s(), stl);
    EXPECT_EQ(s().status_text, "Nothing to export");
    EXPECT_FALSE(fs::exists(stl));
    s().status_text = "Ready";
    run(CommandKind::ExportStl);  // not available: the command does nothing, asks nothing
    EXPECT_EQ(s().status_text, "Ready");
    EXPECT_TRUE(dialogs->requests.empty());

    const fs::path step = dir / "hidden.step";
    answer(step);
    run(CommandKind::ExportStep);
    EXPECT_EQ(s().status_text, "Exported " + step.string());
    EXPECT_EQ(dialogs->requests.at(0).filters, (std::vector<platform::FileDialogFilter>{{"STEP", {"step", "stp"}}}));
    EXPECT_NE(cad::test::read_all(step).find("Body1"), std::string::npos) << "the body's name";
    auto bodies = s().kernel().import_step_bodies(step);
    ASSERT_TRUE(bodies) << bodies.error().to_string();
    EXPECT_EQ(bodies->size(), 1u);
    for (ShapeHandle h : *bodies) s().kernel().release_shape(h);
}

// A file of one format is written only under a name of that format: the dialog's answer of
// another name is refused and leaves no file.
TEST_F(ExchangeCommandsTest, AnExportRefusesANameOfAnotherFormat) {
    for (const char* name : {"block.glb", "block"}) {
        answer(dir / name);
        run(CommandKind::ExportStl);
        EXPECT_EQ(s().status_text, "STL export failed: STL export requires a .stl filename") << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    answer(dir / "block.stl.txt");
    run(CommandKind::ExportStep);
    EXPECT_EQ(s().status_text, "STEP export failed: STEP export requires a .step or .stp filename");
    EXPECT_FALSE(fs::exists(dir / "block.stl.txt"));
}

TEST_F(ExchangeCommandsTest, AnEmptyDisplayMeshLeavesNothingToExport) {
    s().active_session().body_mesh_cache()[s().active_session().rebuild_result().bodies.front().key] =
        std::make_shared<const BodyMesh>();
    write_stl_export(s(), dir / "empty.stl");
    EXPECT_EQ(s().status_text, "Nothing to export");
    EXPECT_FALSE(fs::exists(dir / "empty.stl"));
}

TEST_F(ExchangeCommandsTest, DialogsAreOwnedByTheMainWindow) {
    platform::set_dialog_parent_window(0x2a);
    run(CommandKind::ImportStep);
    platform::set_dialog_parent_window(std::nullopt);
    run(CommandKind::ImportStep);
    ASSERT_EQ(dialogs->requests.size(), 2u);
    EXPECT_EQ(dialogs->requests[0].parent_window, std::uintptr_t{0x2a});
    EXPECT_EQ(dialogs->requests[1].parent_window, std::nullopt) << "no window, no owner";
}

TEST_F(ExchangeCommandsTest, StlFallsBackToTheDisplayMeshWhenTheKernelCannotTessellate) {
    auto counting = std::make_shared<cad::test::CountingKernel>(s().services.kernel);
    counting->fail_always("tessellate", KernelError::operation_failed("no mesh"));
    s().services.kernel = counting;
    s().stl_export_quality = 2;
    const fs::path path = dir / "fallback.stl";
    write_stl_export(s(), path);
    EXPECT_EQ(s().status_text, "Exported " + path.string() + " (12 triangles, binary, Fine)");
    EXPECT_EQ(counting->calls("tessellate"), 1u);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ExchangeCommandsTest, StepExportWaitsForEquationErrorsToBeFixed) {
    s().active_session().rebuild_messages = {"equation 1 failed"};
    run(CommandKind::ExportStep);
    EXPECT_EQ(s().status_text, "Fix the equation errors and rebuild before exporting geometry");
    EXPECT_TRUE(dialogs->requests.empty()) << "refused before the dialog";
    const fs::path path = dir / "refused.step";
    write_step_export(PartContext{s()}, path);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExchangeCommandsTest, DrawingCommandsRunOnlyPastTheirGates) {
    // The gates pass on the rebuilt part: the export asks for its file.
    dispatch_app_command(s(), AppCommand(CommandKind::ExportSheetPdf));
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].default_file_name, "drawing.pdf");
    // A rebuild still to come closes both gates: the commands do nothing.
    s().active_session().rebuild_pending = true;
    s().status_text = "Ready";
    for (CommandKind kind : {CommandKind::NewDrawing, CommandKind::OpenDrawingSheet, CommandKind::ExportDrawingDxf})
        execute_app_command(s(), AppCommand(kind));
    EXPECT_EQ(s().status_text, "Ready");
    EXPECT_EQ(dialogs->requests.size(), 1u);
    s().active_session().rebuild_pending = false;
    dispatch_app_command(s(), AppCommand(CommandKind::NewDrawing));
    run_tab_commands(s());
    EXPECT_EQ(s().status_text, "Drawing sheet ready at 1:1");
}

TEST_F(ExchangeCommandsTest, StepImportAddsANamedFeatureInOneStep) {
    const fs::path path = dir / "bracket.step";
    const std::size_t features = s().active_session().part.features.size();
    const std::size_t steps = s().active_session().part_history().undo_entries.size();
    run(CommandKind::ImportStep);  // cancelled
    EXPECT_EQ(s().active_session().part.features.size(), features);
    EXPECT_EQ(dialogs->requests.at(0).filters, (std::vector<platform::FileDialogFilter>{{"STEP", {"step", "stp"}}}));

    answer(path);
    run(CommandKind::ImportStep);
    EXPECT_EQ(s().status_text, "Importing " + path.string());
    ASSERT_EQ(s().active_session().part.features.size(), features + 1);
    const FeatureNode& added = s().active_session().part.features.back();
    EXPECT_EQ(added.name, "Import1");
    EXPECT_EQ(added.def, FeatureDef(ImportedBody{path, "bracket"}));
    ASSERT_EQ(s().active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(s().active_session().part_history().undo_entries.back().label, "add feature");
    EXPECT_TRUE(s().active_session().rebuild_pending);
}

TEST_F(ExchangeCommandsTest, StepImportFromAnAssemblyTabLandsInANewPartTab) {
    const fs::path path = dir / "bracket.step";
    write_step_export(PartContext{s()}, path);
    ASSERT_TRUE(fs::exists(path)) << s().status_text;
    run(CommandKind::NewAssembly);
    ASSERT_EQ(s().active_session().editor_mode, EditorMode::Assembly);
    // A saved assembly (a blank new one would give its tab to the part, as New Part does).
    s().active_session().file_path = dir / "top.cadasm";
    const std::size_t assembly_tab = s().active_tab;
    const std::size_t tabs = s().tabs.size();

    answer(path);
    run(CommandKind::ImportStep);
    EXPECT_EQ(s().tabs.size(), tabs + 1);
    EXPECT_NE(s().active_tab, assembly_tab);
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Part);
    ASSERT_EQ(s().active_session().part.features.size(), 1u);
    EXPECT_EQ(s().active_session().part.features.back().def, FeatureDef(ImportedBody{path, "bracket"}));
    EXPECT_EQ(s().status_text, "Importing " + path.string());
    const DocumentSession* assembly = session_of_tab(s(), assembly_tab);
    ASSERT_NE(assembly, nullptr);
    EXPECT_TRUE(assembly->part.features.empty()) << "nothing went into the assembly's hidden part";
}

TEST_F(ExchangeCommandsTest, ConversionOpensThePartItWrote) {
    const fs::path source = dir / "plate.step";
    write_step_export(PartContext{s()}, source);
    ASSERT_TRUE(fs::exists(source)) << s().status_text;

    answer(source);
    run(CommandKind::ImportSolidWorks);
    EXPECT_EQ(dialogs->requests.at(0).filters,
              (std::vector<platform::FileDialogFilter>{{"SolidWorks / STEP", {"sldprt", "sldasm", "step", "stp"}}}));
    ASSERT_TRUE(s().active_session().file_path) << s().status_text;
    EXPECT_EQ(s().active_session().file_path->parent_path(), dir.path());
    EXPECT_EQ(s().active_session().file_path->extension(), ".cadpart");
    EXPECT_EQ(s().status_text, "Converted 'Body1' to " + s().active_session().file_path->string())
        << "named after the STEP product";

    const fs::path native = dir.write("bracket.sldprt", "not a STEP file");
    import_solidworks_file(s(), native);
    EXPECT_EQ(s().status_text.rfind("SolidWorks import failed: ", 0), 0u) << s().status_text;
}

class CountingRepaint final : public RepaintTarget {
public:
    void request_repaint() override { ++count; }
    std::atomic<int> count{0};
};

TEST_F(ExchangeCommandsTest, AStepAssemblyImportRunsOffTheWindowsThreadWithItsCancel) {
    // Forty components of twenty part files.
    const ShapeHandle block = s().active_session().rebuild_result().bodies.front().shape;
    std::vector<StepAssemblyComponent> components;
    for (int i = 0; i < 40; ++i) {
        components.push_back({ComponentId::new_id(),
                              "Block " + std::to_string(i + 1),
                              "k" + std::to_string(i % 20),
                              {{block, "Block", std::nullopt}},
                              Transform{{0, 0, 0, 1}, {30.0 * i, 0, 0}}});
    }
    const fs::path manifest = dir / "row.json";
    ASSERT_TRUE(write_step_manifest(s().kernel(), components, manifest));
    s().repaint_context = std::make_shared<CountingRepaint>();

    // Stopped at once: nothing it wrote stays, and its answer never arrives.
    import_step_assembly_file(s(), manifest);
    ASSERT_NE(pending_conversion(), nullptr);
    const auto line = running_job_line(ConstPartContext{s()}, pending_conversion()->started + std::chrono::seconds(1));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "Importing row.json\u2026");
    EXPECT_TRUE(line->offers_cancel);
    EXPECT_EQ(running_job_cancel_hover(s().active_session()), "Stop the import; nothing it wrote stays");
    ASSERT_TRUE(stop_running_job(s()));
    EXPECT_EQ(s().status_text, "Import stopped: " + manifest.string());
    EXPECT_EQ(pending_conversion(), nullptr);
    join_retired_threads();
    EXPECT_FALSE(finish_conversion(s()));
    EXPECT_FALSE(fs::exists(dir / "row_imported"));

    // Left to run, the window's thread goes on meanwhile and the assembly opens when it ends.
    import_step_assembly_file(s(), manifest);
    EXPECT_EQ(s().status_text, "Converting " + manifest.string());
    import_step_assembly_file(s(), manifest);
    EXPECT_EQ(s().status_text, "Converting " + manifest.string() + "; wait for it to finish");
    ASSERT_TRUE(finish_conversion(s(), true));
    const fs::path made = dir / "row_imported" / "row_imported.cadasm";
    EXPECT_EQ(s().status_text, "Converted assembly 'row' (40 components) to " + made.string());
    ASSERT_TRUE(s().active_session().file_path);
    EXPECT_EQ(*s().active_session().file_path, made);
    EXPECT_EQ(pending_conversion(), nullptr);
}

TEST_F(ExchangeCommandsTest, SketchDxfExportTakesTheEditedOrFirstSelectedSketch) {
    const SketchId first = s().active_session().part.sketches.begin()->first;
    const SketchId second = SketchId::new_id();
    s().active_session().part.sketches.emplace(second, SketchNode{.name = "Sketch3", .sketch = sketch::new_sketch()});
    const SketchId gone = SketchId::new_id();

    EXPECT_FALSE(check_sketch_dxf_export(s().active_session()));
    cmd_export_sketch_dxf(s());
    EXPECT_EQ(s().status_text, "Select or activate a sketch to export");

    s().active_session().selection = {SelectionItem::sketch(gone)};
    cmd_export_sketch_dxf(s());
    EXPECT_EQ(s().status_text, "Selected sketch is unavailable");

    s().active_session().selection = {SelectionItem::sketch(gone), SelectionItem::sketch(second),
                                      SelectionItem::sketch(first)};
    EXPECT_EQ(check_sketch_dxf_export(s().active_session()), second)
        << "the first of the part's sketches in selection order";
    s().active_session().editor_mode = EditorMode::Sketch;
    s().active_session().active_sketch = first;
    EXPECT_EQ(check_sketch_dxf_export(s().active_session()), first) << "the edited sketch, whatever is selected";
    s().active_session().editor_mode = EditorMode::Part;
    EXPECT_TRUE(dialogs->requests.empty()) << "no refusal opens a dialog";

    const fs::path path = dir / "out.dxf";
    answer(path);
    run(CommandKind::ExportSketchDxf);
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].default_file_name, "Sketch3.dxf");
    EXPECT_EQ(dialogs->requests[0].filters, (std::vector<platform::FileDialogFilter>{{"DXF", {"dxf"}}}));
    EXPECT_EQ(s().status_text, "Exported " + path.string());
    EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace cad::ui
