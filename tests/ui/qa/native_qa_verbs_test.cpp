// The test mode's verbs, headless over a real application state with real files below the
// temporary folder:
// - the dispatcher sets the earliest settle frame and each verb answers its step;
// - extensions: last dot of the file name, dot files and trailing dots, ASCII case;
// - the write sandbox's refusals in order (relative, extension, no parent, missing parent,
//   outside the root, a linked parent inside and outside the root, a folder open to others,
//   an existing file and a dangling link) and the exclusive claim;
// - save_as writes a real file with the user's umask, as exports are written, and then save works; save refuses
// untitled and outside files;
//   a refused write leaves nothing on disk;
// - open: its refusals, upper-case extensions, a background tab activated, and the reopen of the
//   active tab's own file over unsaved changes: refused, or with discard reloaded from disk;
// - export: sandbox and availability before the missing writers' refusal; arm_file_dialog;
// - window and camera verbs: resize and scale requests, standard views, orbit, pan and zoom
//   about the window's centre without a viewport node; normal_to with nothing selected.
// The session verbs are in native_qa_session_verbs_test.cpp.
#include "ui/qa/native_qa_verbs.h"
#include "ui/state/document_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/atomic_file.h"
#include "qa_verbs_fixture.h"
#include "ui/kit/context.h"
#include "ui/kit/test_context.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using Kind = SettleThen::Kind;

fs::path temp_root() { return fs::canonical(fs::temp_directory_path()); }

using test::QaVerbs;

TEST_F(QaVerbs, DispatcherSetsTheSettleFrameAndEachVerbItsStep) {
    channel.frame = 40;
    auto ping = run(qa::Ping{});
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->kind, QaStep::Kind::Finish);
    EXPECT_EQ(command.settle_frame, 42u);

    expect_settle(run(qa::Settle{}));
    expect_settle(run(qa::Screenshot{"home"}), Kind::Screenshot);
    expect_settle(run(qa::State{}), Kind::State);
    expect_settle(run(qa::Sessions{}), Kind::Sessions);
}

TEST(QaPathExtension, LastDotOfTheFileNameWithAsciiCaseIgnored) {
    const struct {
        const char* path;
        bool part;
    } cases[] = {
        {"/t/a.cadpart", true},
        {"/t/a.CADPART", true},
        {"/t/a.b.CadAsm", true},
        {"/t/.cadpart", false},
        {"/t/a.", false},
        {"/t/a", false},
        {"/t/x.cadpart/..", false},
        {"/", false},
        {"/t/a.cadpart.txt", false},
        {"/t/a.cadpartx", false},
        {"rel/b.caddraw", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_extension_in(c.path, kQaDocumentExtensions), c.part) << c.path;
    }
    EXPECT_EQ(qa_path_extension("/t/a."), std::optional<std::string>(""));
    EXPECT_EQ(qa_path_extension("/t/.cadpart"), std::nullopt);
}

TEST_F(QaVerbs, WriteSandboxRefusesInOrder) {
    const fs::path root = temp_root();
    const fs::path d = fs::canonical(dir.path());
    fs::create_directory(d / "real");
    fs::permissions(d / "real", fs::perms::owner_all);
    fs::create_symlink(d / "real", d / "link");
    fs::create_symlink("/", d / "out");
    fs::create_directory(d / "open");
    ::chmod((d / "open").c_str(), 0777);
    fs::create_directories(d / "open" / "inner");
    fs::create_symlink(d / "nowhere", d / "dangling.cadpart");
    const fs::path existing = dir.write("existing.cadpart", "mine");

    const struct {
        fs::path path;
        std::string error;
    } cases[] = {
        {"rel/a.txt", "path must be absolute: rel/a.txt"},
        {d / "a.txt", "path must use .cadpart or .cadasm or .caddraw: " + (d / "a.txt").string()},
        {d / ".cadpart", "path must use .cadpart or .cadasm or .caddraw: " + (d / ".cadpart").string()},
        {d / "missing" / "a.cadpart",
         "parent directory must already exist: " + (d / "missing").string() + " (No such file or directory)"},
        {"/a.cadpart", "QA writes are limited to paths below " + root.string() + ": /a.cadpart"},
        {d / "out" / "a.cadpart",
         "QA writes are limited to paths below " + root.string() + ": " + (d / "out" / "a.cadpart").string()},
        {d / "link" / "a.cadpart", "parent directory must not be a symbolic link: " + (d / "link").string()},
        {d / "open" / "a.cadpart",
         "parent directory must be this user's and closed to other users: " + (d / "open").string()},
        {d / "open" / "inner" / "a.cadpart",
         "parent directory must be this user's and closed to other users: " + (d / "open").string()},
        {existing, "refusing to overwrite " + existing.string()},
        {d / "dangling.cadpart", "refusing to overwrite " + (d / "dangling.cadpart").string()},
    };
    for (const auto& c : cases) {
        auto checked = qa_check_write_path(c.path, kQaDocumentExtensions);
        ASSERT_FALSE(checked) << c.path;
        EXPECT_EQ(checked.error(), c.error);
    }
    EXPECT_TRUE(qa_check_write_path(d / "real" / "a.CADPART", kQaDocumentExtensions));
    EXPECT_TRUE(qa_check_write_path(d / "new.cadasm", kQaDocumentExtensions));
    EXPECT_EQ(cad::test::read_all(existing), "mine");
    EXPECT_FALSE(fs::exists(d / "real" / "a.CADPART")) << "a check writes nothing";

    // The claim is exclusive: a second one, or one on a link, is an overwrite.
    EXPECT_TRUE(qa_claim_write_path(d / "claimed.cadpart"));
    EXPECT_EQ(qa_claim_write_path(d / "claimed.cadpart").error(),
              "refusing to overwrite " + (d / "claimed.cadpart").string());
    EXPECT_FALSE(qa_claim_write_path(d / "dangling.cadpart"));
    EXPECT_FALSE(fs::exists(d / "nowhere")) << "never created through the link";
}

// A name the folder can hold saves however long it is (its temporary is cut to fit); one byte
// more is refused as too long, not as something already there, and nothing is written.
TEST_F(QaVerbs, SaveAsTakesNamesUpToTheFolderLimitAndRefusesLongerOnesAsTooLong) {
    const auto name_of = [](std::size_t bytes) { return std::string(bytes - 8, 'n') + ".cadpart"; };
    for (const std::size_t bytes : {std::size_t{200}, std::size_t{225}, std::size_t{255}}) {
        const fs::path target = dir / name_of(bytes);
        expect_settle(run(qa::SaveAs{target}));
        EXPECT_TRUE(fs::is_regular_file(target)) << bytes;
        EXPECT_EQ(state.active_session().file_path, target) << bytes;
        ui::test::edit_part(state);
        expect_settle(run(qa::Save{}));
        EXPECT_TRUE(state.status_text.starts_with("Saved")) << bytes << ": " << state.status_text;
    }
    const fs::path too_long = dir / name_of(256);
    EXPECT_EQ(error_of(qa::SaveAs{too_long}),
              "file name is too long: " + too_long.string() + " (256 bytes; the folder takes at most 255)");
    std::size_t parts = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) parts += e.path().extension() == ".cadpart";
    EXPECT_EQ(parts, 3u);
}

TEST_F(QaVerbs, SaveAsWritesARealFileAndThenSaveWorks) {
    EXPECT_EQ(error_of(qa::Save{}), "the document has no file path yet; use save_as");

    const fs::path target = dir / "bracket.cadpart";
    expect_settle(run(qa::SaveAs{target}));
    EXPECT_EQ(note(), "AppState::save_as_path, the File > Save As post-dialog path");
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_GT(fs::file_size(target), 0u);
    EXPECT_EQ(state.active_session().file_path, target);
    EXPECT_TRUE(active_file_below_temp_root(state.active_session()));

    ui::test::edit_part(state);
    expect_settle(run(qa::Save{}));
    EXPECT_TRUE(state.status_text.starts_with("Saved")) << state.status_text;
    EXPECT_FALSE(active_document_is_dirty(state.active_session()));

    // An existing file is refused and left alone.
    const std::string before = cad::test::read_all(target);
    ui::test::edit_part(state, "20");
    EXPECT_EQ(error_of(qa::SaveAs{target}), "refusing to overwrite " + target.string());
    EXPECT_EQ(cad::test::read_all(target), before);

    // A refused write leaves no empty claim behind.
    const fs::path wrong_kind = dir / "bracket.cadasm";
    EXPECT_TRUE(error_of(qa::SaveAs{wrong_kind}).starts_with("save_as failed: Save parts with the .cadpart extension"));
    EXPECT_FALSE(fs::exists(wrong_kind));

    // A document saved as through the test mode has the mode every other new file gets, the
    // user's umask over 0666, as an export beside it does.
    {
        const mode_t mask = ::umask(027);
        const fs::path other = dir / "other.cadpart";
        const fs::path exported = dir / "exported.txt";
        expect_settle(run(qa::SaveAs{other}));
        ASSERT_TRUE(write_file_atomically("bytes", exported));
        ::umask(mask);
        struct stat saved_stat {};
        struct stat exported_stat {};
        ASSERT_EQ(::stat(other.c_str(), &saved_stat), 0);
        ASSERT_EQ(::stat(exported.c_str(), &exported_stat), 0);
        EXPECT_EQ(saved_stat.st_mode & 07777, 0640u);
        EXPECT_EQ(saved_stat.st_mode & 07777, exported_stat.st_mode & 07777);
    }

    state.active_session().file_path = "/bracket.cadpart";
    EXPECT_FALSE(active_file_below_temp_root(state.active_session()));
    EXPECT_EQ(error_of(qa::Save{}),
              "save is limited to files below the temp root; the active file is /bracket.cadpart");
}

TEST_F(QaVerbs, OpenRefusalsAndTabs) {
    const fs::path saved = dir / "a.cadpart";
    ASSERT_TRUE(write_document_to_path(state, saved));
    const fs::path upper = dir / "B.CADPART";
    fs::copy_file(saved, upper);
    fs::create_directory(dir / "folder.cadpart");
    dir.write(".cadpart", "");

    const struct {
        fs::path path;
        std::string error;
    } refusals[] = {
        {dir / "a.txt", "open: path must be a .cadpart, .cadasm or .caddraw file: " + (dir / "a.txt").string()},
        {dir / ".cadpart", "open: path must be a .cadpart, .cadasm or .caddraw file: " + (dir / ".cadpart").string()},
        {dir / "gone.cadpart", "open: cannot read " + (dir / "gone.cadpart").string() + " (No such file or directory)"},
        {dir / "folder.cadpart", "open: not a regular file: " + (dir / "folder.cadpart").string()},
    };
    for (const auto& c : refusals) EXPECT_EQ(error_of(qa::Open{c.path}), c.error) << c.path;
    EXPECT_EQ(tab_count(state), 1u);

    expect_settle(run(qa::Open{upper}), Kind::Sessions);
    EXPECT_EQ(note(), "AppState::open_path, the File > Open post-dialog path");
    EXPECT_EQ(tab_count(state), 2u);
    EXPECT_EQ(state.active_tab, 1u);

    // A file open in a background tab, even with unsaved changes there: that tab comes forward.
    switch_to_tab(state, 0);
    ui::test::edit_part(state);
    switch_to_tab(state, 1);
    expect_settle(run(qa::Open{saved}), Kind::Sessions);
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(tab_count(state), 2u);
    EXPECT_TRUE(active_document_is_dirty(state.active_session())) << "activating a tab keeps its changes";
}

TEST_F(QaVerbs, ReopeningTheActiveFileOverUnsavedChangesRefusesOrReloads) {
    const fs::path saved = dir / "a.cadpart";
    ASSERT_TRUE(write_document_to_path(state, saved));
    ui::test::edit_part(state, "77");
    ASSERT_TRUE(active_document_is_dirty(state.active_session()));

    EXPECT_EQ(error_of(qa::Open{saved}),
              "reopening " + saved.string() +
                  " would discard the unsaved changes in that tab; save first or pass \"discard\": true");
    EXPECT_EQ(state.active_session().part.globals.count("w"), 1u) << "a refused open changes nothing";

    expect_settle(run(qa::Open{saved, true}), Kind::Sessions);
    EXPECT_FALSE(active_document_is_dirty(state.active_session()));
    EXPECT_EQ(state.active_session().part.globals.count("w"), 0u) << "the file on disk is loaded again";
    EXPECT_EQ(tab_count(state), 1u);

    // A clean reopen is a plain activation.
    expect_settle(run(qa::Open{saved}), Kind::Sessions);
}

TEST_F(QaVerbs, ExportChecksThePathBeforeTheWriter) {
    // Both STEP extensions in any case reach the writer, which finds no body on this part.
    const struct {
        qa::Export request;
        std::string error;
    } cases[] = {
        {{QaExportFormat::Step, dir / "a.STP"}, "export failed: Nothing to export"},
        {{QaExportFormat::Step, dir / "a.step"}, "export failed: Nothing to export"},
        {{QaExportFormat::Step, dir / "a.stl"}, "path must use .step or .stp: " + (dir / "a.stl").string()},
        {{QaExportFormat::Dxf, dir / "a.pdf"}, "path must use .dxf: " + (dir / "a.pdf").string()},
        {{QaExportFormat::Pdf, "a.pdf"}, "path must be absolute: a.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.request), c.error) << c.request.path;
    // The drawing's exports are not offered on a part.
    EXPECT_TRUE(error_of(qa::Export{QaExportFormat::Dxf, dir / "a.dxf"}).starts_with("export Dxf is disabled: "));
    for (const char* name : {"a.STP", "a.step", "a.stl", "a.pdf", "a.dxf"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
}

TEST_F(QaVerbs, ArmFileDialog) {
    const fs::path file = dir.write("in.cadpart", "x");
    EXPECT_EQ(error_of(qa::ArmFileDialog{dir / "none.cadpart", FileDialogPurpose::Open}),
              "arm_file_dialog: no file to open at " + (dir / "none.cadpart").string());
    EXPECT_EQ(error_of(qa::ArmFileDialog{dir.path(), FileDialogPurpose::Open}),
              "arm_file_dialog: no file to open at " + dir.path().string());
    EXPECT_EQ(error_of(qa::ArmFileDialog{dir / "out", FileDialogPurpose::Save}),
              "arm_file_dialog: a save path needs an extension: " + (dir / "out").string());
    EXPECT_EQ(error_of(qa::ArmFileDialog{file, FileDialogPurpose::Save}), "refusing to overwrite " + file.string());
    EXPECT_FALSE(file_dialog_armed(FileDialogContext{state}, platform::DialogKind::Save));

    auto save = run(qa::ArmFileDialog{dir / "out.pdf", FileDialogPurpose::Save});
    ASSERT_TRUE(save) << save.error();
    EXPECT_EQ(save->kind, QaStep::Kind::Finish);
    EXPECT_EQ(json::to_compact_text(data()), R"({"path":")" + (dir / "out.pdf").string() + R"(","purpose":"save"})");
    EXPECT_TRUE(file_dialog_armed(FileDialogContext{state}, platform::DialogKind::Save));
    EXPECT_FALSE(file_dialog_armed(FileDialogContext{state}, platform::DialogKind::Open));

    // An open answer is read, never written: the sandbox does not apply.
    ASSERT_TRUE(run(qa::ArmFileDialog{"/etc/passwd", FileDialogPurpose::Open}));
    EXPECT_TRUE(file_dialog_armed(FileDialogContext{state}, platform::DialogKind::Open));
}

TEST_F(QaVerbs, ResizeAndScaleAreWindowRequests) {
    auto resize = run(qa::Resize{800, 600});
    ASSERT_TRUE(resize);
    EXPECT_EQ(resize->kind, QaStep::Kind::Resize);
    EXPECT_EQ(resize->size, (std::array<float, 2>{800, 600}));
    EXPECT_LE(command.deadline, QaClock::now() + std::chrono::seconds(10)) << "brought forward";
    EXPECT_EQ(ui.ctx().take_inner_size_request(), (std::array<float, 2>{800, 600}));
    EXPECT_EQ(ui.ctx().take_inner_size_request(), std::nullopt);

    expect_settle(run(qa::SetPixelsPerPoint{2.0f}));
    EXPECT_FLOAT_EQ(ui.ctx().zoom_factor(), 2.0f);
    expect_settle(run(qa::SetPixelsPerPoint{0.0f}));
    EXPECT_FLOAT_EQ(ui.ctx().zoom_factor(), 1.0f) << "0 brings back the platform's scale";
}

TEST(QaZoomFactor, ScaleOnAHighDensityScreenIsRelativeToThePlatform) {
    TestUi ui(false, {1280, 800}, 2.0f);
    ui.frame();
    NativeQaChannel channel;
    QaActiveCommand command;
    command.request = qa::SetPixelsPerPoint{3.0f};
    cad::test::TempDir dir;
    AppState state = ui::test::test_app_state(dir);
    const QaAccessSource none;
    QaVerbContext cx{channel, command, ui.ctx(), state, none};
    ASSERT_TRUE(qa_execute_command(cx));
    EXPECT_FLOAT_EQ(ui.ctx().zoom_factor(), 1.5f);
    ui.ctx().set_zoom_factor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ui.ctx().zoom_factor(), 1.0f);
}

TEST_F(QaVerbs, CameraVerbsMoveTheLiveCamera) {
    expect_settle(run(qa::StandardView{{cad::StandardView::Top}}));
    EXPECT_FALSE(command.outcome.note);
    EXPECT_NEAR(state.active_session().camera.pitch, standard_view_angles(cad::StandardView::Top)[1], 1e-9);

    const Camera before_orbit = state.active_session().camera;
    expect_settle(run(qa::Orbit{40, 0}));
    EXPECT_EQ(note(), "viewport middle-drag camera call (Camera::orbit)");
    EXPECT_NE(state.active_session().camera.yaw, before_orbit.yaw);

    const Camera before_pan = state.active_session().camera;
    expect_settle(run(qa::Pan{30, 10}));
    EXPECT_EQ(note(), "viewport pan-drag camera call (Camera::pan)");
    EXPECT_NE(state.active_session().camera.target, before_pan.target);
    EXPECT_EQ(state.active_session().camera.distance, before_pan.distance);

    // No viewport node: the wheel zoom aims at the middle of the whole window.
    Camera expected = state.active_session().camera;
    camera_zoom_at_cursor(expected, 2, 640, 400, 1280, 800);
    expect_settle(run(qa::Zoom{2}));
    EXPECT_EQ(note(), "viewport wheel camera call (Camera::zoom_toward at the centre)");
    EXPECT_EQ(state.active_session().camera, expected);
    EXPECT_LT(state.active_session().camera.distance, before_pan.distance);
}

TEST_F(QaVerbs, ViewportSizeFallsBackToTheWindow) {
    EXPECT_EQ(qa_viewport_size(ui.ctx(), access), (std::array<double, 2>{1280, 800})) << "no tree";
    tree = UiAccessTree{};
    EXPECT_EQ(qa_viewport_size(ui.ctx(), access), (std::array<double, 2>{1280, 800})) << "no viewport node";
    TestUi tiny(false, {0, 0});
    tiny.frame();
    EXPECT_EQ(qa_viewport_size(tiny.ctx(), access), (std::array<double, 2>{1, 1}));
}

TEST_F(QaVerbs, NormalToWithNothingSelectedGivesTheStatusLine) {
    const std::string error = error_of(qa::StandardView{});
    ASSERT_TRUE(error.starts_with("normal_to needs a selected planar face or sketch: ")) << error;
    EXPECT_EQ(error.substr(error.find(": ") + 2), state.status_text);
    EXPECT_FALSE(state.status_text.empty());
}

}  // namespace
}  // namespace cad::ui
