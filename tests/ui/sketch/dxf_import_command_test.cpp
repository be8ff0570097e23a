// File > Import DXF as Sketch: the new sketch's name, plane and undo step, the status line with
// and without skipped entities, the cases that leave the document alone (assembly mode, a
// cancelled dialog, a file that fails), and the read on its own thread: the command returns
// before the file is read, and one import runs at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "document/rebuild_records.h"
#include "document/undo.h"
#include "geometry/occt/occt_kernel.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/sketch/dxf_import_command.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

using platform::DialogKind;

// The kernel is a function-local static, built on the first call and then shared by the tests in
// this process, so its start-up cost is paid once. The rebuild callback ignores its arguments and
// returns an empty report, so a rebuild run through it does no modelling.
WorkerServices services() {
    static const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    return WorkerServices{kernel, nullptr, [](Document&, GeometryKernel&, RebuildState&) { return RebuildReport{}; }};
}

// Answers at once with whatever the test put in answer and opens no window. Each request is
// recorded before the answer is given, so an empty kinds list shows that no dialog was asked for.
class RecordingDialogs final : public platform::FileDialogs {
public:
    platform::DialogResult show(DialogKind kind, const platform::FileDialogRequest& request) override {
        kinds.push_back(kind);
        requests.push_back(request);
        return answer;
    }
    // The default, a choice without a path, plays the cancelled dialog; a test that wants a file
    // assigns DialogChoice{path} before it runs the command.
    platform::DialogResult answer = platform::DialogChoice{};
    std::vector<DialogKind> kinds;
    std::vector<platform::FileDialogRequest> requests;
};

// DXF text is pairs of lines, a group code and then its value. The entities go in between two
// complete pairs, so each one passed in must begin with its own 0 pair and end with a newline.
std::string dxf(const std::string& entities) { return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n"; }
// Codes 10 and 20 hold the start and 11 and 21 the end, so this line runs from (0, 0) to (10, 0)
// on layer 0.
const std::string kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";
// The centre is (3, 4) and code 40 gives the radius, 2.
const std::string kCircle = "0\nCIRCLE\n8\n0\n10\n3\n20\n4\n40\n2\n";
const std::string kText = "0\nTEXT\n8\n0\n1\nnote\n";

class DxfImportCommandTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(services(), (dir.path() / "appdata").string());
        state.file_dialogs = dialogs;
    }
    // Runs a whole import in one call: passing true makes the finishing step wait for the reader.
    // It must return true even for a file that fails, since a failure is also a result to take. A
    // cancelled dialog can't go through here, because it leaves nothing to finish.
    void import(const std::filesystem::path& path) {
        dialogs->answer = platform::DialogChoice{path};
        execute_app_command(state, AppCommand(CommandKind::ImportSketchDxf));
        EXPECT_TRUE(finish_dxf_import(SketchContext{state}, true));
    }

    // Held by the fixture as well as by the state, so a test can change the answer and read the
    // records after SetUp.
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    AppState state;
};

TEST_F(DxfImportCommandTest, ImportsANamedSketchOnXyInOneUndoStep) {
    const std::size_t sketches_before = state.active_session().part.sketches.size();
    const std::size_t steps_before = state.active_session().part_history().undo_entries.size();
    // The text stands between the line and the circle, so the count of 2 also shows that reading
    // goes on after a skipped entity.
    const auto path = dir.write("part.dxf", dxf(kLine + kText + kCircle));
    import(path);

    ASSERT_EQ(dialogs->kinds, std::vector<DialogKind>{DialogKind::Open});
    EXPECT_EQ(dialogs->requests.at(0).filters, (std::vector<platform::FileDialogFilter>{{"DXF", {"dxf"}}}));
    EXPECT_EQ(state.status_text,
              "Imported DXF sketch " + path.string() + " (2 entities; skipped 1: TEXT (TEXT is not sketch geometry))");
    ASSERT_EQ(state.active_session().part.sketches.size(), sketches_before + 1);
    ASSERT_TRUE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    // A reference into the part's sketches, so it is read only before the undo below takes the
    // sketch out again.
    const SketchNode& node = state.active_session().part.sketches.at(*state.active_session().active_sketch);
    EXPECT_EQ(node.name, "part (DXF)");
    EXPECT_EQ(node.plane, PlaneRef{plane_ref::Reference{RefPlane::XY}});
    EXPECT_TRUE(node.visible);
    EXPECT_EQ(node.sketch.entities.size(), 3u) << "the two entities and the origin";

    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps_before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "import sketch DXF");
    execute_app_command(state, AppCommand(CommandKind::Undo));
    EXPECT_EQ(state.active_session().part.sketches.size(), sketches_before);
}

TEST_F(DxfImportCommandTest, AFileWithNothingSkippedSaysSkippedZero) {
    const auto path = dir.write("plate.dxf", dxf(kLine + kCircle));
    import(path);
    EXPECT_EQ(state.status_text, "Imported DXF sketch " + path.string() + " (2 entities; skipped 0)");
}

TEST_F(DxfImportCommandTest, FailuresAndCancelsLeaveTheDocumentAlone) {
    const Document before = state.active_session().part;
    // Start and end are both (1, 1). The file itself is well formed, and the message counts
    // entities from 0.
    const auto bad = dir.write("bad.dxf", dxf("0\nLINE\n8\n0\n10\n1\n20\n1\n11\n1\n21\n1\n"));
    import(bad);
    EXPECT_EQ(state.status_text, "DXF sketch import failed: DXF entity 0 malformed: LINE has coincident endpoints");
    EXPECT_EQ(state.active_session().part, before);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());

    // A marker text: a cancel that wrote any status at all would replace it.
    state.status_text = "as it was";
    dialogs->answer = platform::DialogChoice{};
    execute_app_command(state, AppCommand(CommandKind::ImportSketchDxf));
    EXPECT_FALSE(sketch_tab_state(state.active_session()).dxf_import);
    EXPECT_EQ(state.status_text, "as it was");
    EXPECT_EQ(state.active_session().part, before);
}

TEST_F(DxfImportCommandTest, AssemblyModeRefusesBeforeAnyDialog) {
    state.active_session().editor_mode = EditorMode::Assembly;
    // The dialog would hand over a good file, so an import that got past the mode check would show
    // up in kinds.
    dialogs->answer = platform::DialogChoice{dir.write("part.dxf", dxf(kLine))};
    // Through the executor the command is not even available; called on its own it says why.
    execute_app_command(state, AppCommand(CommandKind::ImportSketchDxf));
    cmd_import_sketch_dxf(state);
    EXPECT_TRUE(dialogs->kinds.empty());
    EXPECT_EQ(state.status_text, "DXF sketch import is unavailable in an assembly");
}

// A large file takes a while to read: the command comes back at once with the read under way,
// refuses a second import meanwhile, and the frame after the read adds the sketch.
TEST_F(DxfImportCommandTest, TheFileIsReadOffTheInterfaceThread) {
    std::string polyline = "0\nLWPOLYLINE\n8\n0\n";
    constexpr std::size_t kVertices = 200000;
    // The longest vertex, such as 999 and 199, takes 14 characters, so 24 for each leaves room and
    // the string does not grow while it is filled.
    polyline.reserve(polyline.size() + 24 * kVertices);
    // Vertices run in rows of 1000: number 999 is (999, 0) and number 1000 is (0, 1). Neighbours
    // always differ, so no segment has coincident endpoints. The polyline is open, so 200000
    // vertices give 199999 segments, the count in the final status.
    for (std::size_t k = 0; k < kVertices; ++k) polyline += fmt::format("10\n{}\n20\n{}\n", k % 1000, k / 1000);
    const auto path = dir.write("large.dxf", dxf(polyline));

    dialogs->answer = platform::DialogChoice{path};
    // Timing starts after the file is written, so it covers the command alone.
    const auto started = std::chrono::steady_clock::now();
    execute_app_command(state, AppCommand(CommandKind::ImportSketchDxf));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    ASSERT_TRUE(sketch_tab_state(state.active_session()).dxf_import);
    EXPECT_EQ(state.status_text, "Importing DXF " + path.string());
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());

    // No finishing call has run since the first command, so that import still counts as under way,
    // however fast the reader was.
    execute_app_command(state, AppCommand(CommandKind::ImportSketchDxf));
    EXPECT_EQ(state.status_text, "Importing DXF " + path.string() + "; wait for it to finish");
    EXPECT_EQ(dialogs->kinds.size(), 1u) << "no second dialog";

    ASSERT_TRUE(finish_dxf_import(SketchContext{state}, true));
    EXPECT_FALSE(sketch_tab_state(state.active_session()).dxf_import);
    EXPECT_EQ(state.status_text, "Imported DXF sketch " + path.string() + " (199999 entities; skipped 0)");
    ASSERT_TRUE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    // With the result already taken, a finishing call has nothing to do and says so with false.
    EXPECT_FALSE(finish_dxf_import(SketchContext{state}));
}

}  // namespace
}  // namespace cad::ui
