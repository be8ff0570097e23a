// The application state, its document sessions and the tab list, headless: real workers on a
// real kernel, real settings files in a temporary folder, no window.
#include "ui/state/document_tabs.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <cstdlib>
#include <fstream>
#include <type_traits>

#include "document/history.h"
#include "document/materials.h"
#include "document/undo.h"
#include "geometry/occt/occt_kernel.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_palette_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/document_session.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/recent_files.h"
#include "ui/state/session_results.h"
#include "ui/state/session_summaries.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker_test_support.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// The kernel is a function-local static, so the first call creates it and later calls share it:
// states and sessions of a whole test run work on one kernel. The rebuild callback returns an
// empty report and leaves the document alone, so worker threads really run here but no test gets
// bodies out of a rebuild. A test that needs a body or a mesh puts it into the session itself.
WorkerServices services() {
    static const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    return WorkerServices{kernel, nullptr, [](Document&, GeometryKernel&, RebuildState&) { return RebuildReport{}; }};
}

// Every path a state of this fixture uses hangs off the test's own folder: make_state passes it as
// the data root and write_settings puts the file where a state with that root looks for it, under
// "cad".
class AppStateTest : public cad::test::TempDirTest {
protected:
    // The settings are read while the state is built, so write_settings and the creation of
    // templates have to come before this call. Later changes on disk do not reach a state that
    // exists already.
    AppState make_state() { return new_app_state(services(), dir.path().string()); }
    // A second call replaces the file, since opening the stream truncates it. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the caller
    // builds a state.
    void write_settings(const std::string& json) {
        fs::create_directories(dir.path() / "cad");
        std::ofstream(dir.path() / "cad" / "ui-settings.json") << json;
    }
};

// ---- construction and settings -------------------------------------------------------------

TEST_F(AppStateTest, StartsWithOneUntitledTabUnderTheGivenDataRoot) {
    // The templates are created as b, then a, while the expected list is a, then b: the order has
    // to come from sorting, not from creation.
    fs::create_directories(dir.path() / "cad" / "templates");
    std::ofstream(dir.path() / "cad" / "templates" / "b.cadpart") << "{}";
    std::ofstream(dir.path() / "cad" / "templates" / "a.cadpart") << "{}";
    write_settings(R"({"theme":"dark","display_mode":"Wireframe","default_units":"Inches","confirm_delete":false})");

    const AppState state = make_state();
    EXPECT_EQ(state.status_text, "Ready");
    ASSERT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.tabs[0].get(), &state.active_session()) << "the active tab's slot holds the live session";
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(state.active_session().part.meta.name, "Part1");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(state.active_session().worker().running());

    const fs::path cad = dir.path() / "cad";
    EXPECT_EQ(state.settings_path, cad / "ui-settings.json");
    EXPECT_EQ(state.recent_files_path, cad / "recent-files.json");
    EXPECT_EQ(state.templates_dir, cad / "templates");
    EXPECT_EQ(state.autosave_dir, cad / "autosave");
    EXPECT_EQ(state.template_files,
              (std::vector<fs::path>{cad / "templates" / "a.cadpart", cad / "templates" / "b.cadpart"}));

    EXPECT_EQ(state.theme, ThemeMode::dark);
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    EXPECT_EQ(state.default_units, UnitSystem::Inches);
    EXPECT_FALSE(state.confirm_delete);
    // There is no window to report a size, so the aspect is the start value of 16:9. The checks
    // from here on are about start values that the settings file above does not set.
    EXPECT_EQ(state.viewport_aspect, 16.0 / 9.0);
    EXPECT_EQ(state.command_manager_context, 1);
    EXPECT_EQ(state.command_manager_tab, CommandTab::Features);
    EXPECT_EQ(state.active_session().lod_deflection, 0.1);
    EXPECT_EQ(state.active_session().lod_edge_deflection, 1.0 / 24.0);
}

TEST_F(AppStateTest, WithoutAppDataThePathsLieUnderThePerUserRootNotTheTemporaryFolder) {
    // The value is copied before setenv, because changing the environment may invalidate the
    // pointer getenv returned. Afterwards old_xdg is compared with null but not read through
    // again.
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = old_xdg ? old_xdg : "";
    // Without a given data root the state falls back to the per-user one. Pointing the variable at
    // the test's folder keeps the test away from the real user's settings.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const AppState state = new_app_state(services(), std::nullopt);
    // The environment is put back before the first expectation, so that other tests in the process
    // see the old value whatever this one finds. A variable that was absent is unset, as an empty
    // one is not the same as none.
    if (old_xdg) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }

    // The four paths have the form root/cad/leaf, so two steps up must give the root. A fallback
    // to the system's temporary folder would show here as a different parent.
    for (const fs::path& p : {state.settings_path, state.recent_files_path, state.templates_dir, state.autosave_dir}) {
        EXPECT_EQ(p.parent_path().parent_path(), dir.path()) << p;
        EXPECT_EQ(p.parent_path().filename(), "cad") << p;
    }
}

TEST_F(AppStateTest, AutosaveIntervalIsClampedOnLoadAndOnSave) {
    struct Case {
        std::uint32_t stored;
        std::int64_t seconds;
    };
    // Stored minutes are limited to 1 to 60 and then turned into seconds: 0 becomes 1 minute, so
    // 60; 7 is in range and gives 7 * 60 = 420; 61 and 500 become 60 minutes, so 3600. Both ends
    // are tested together with the value just past them.
    for (const Case c : {Case{0, 60}, Case{1, 60}, Case{7, 420}, Case{60, 3600}, Case{61, 3600}, Case{500, 3600}}) {
        write_settings(R"({"autosave_interval_minutes":)" + std::to_string(c.stored) + "}");
        EXPECT_EQ(make_state().autosave_interval.count(), c.seconds) << c.stored;
    }

    AppState state = make_state();
    // On the way out, seconds are divided by 60 with the remainder dropped, then limited to 1 to
    // 60. So 59 gives 0, raised to 1; 90 gives 1 and 150 gives 2, where rounding to nearest would
    // turn 90 into 2; 7200 gives 120, lowered to 60.
    for (auto [seconds, minutes] : {std::pair{30, 1}, {59, 1}, {90, 1}, {150, 2}, {3600, 60}, {7200, 60}}) {
        // The field is set directly, past set_autosave_interval and its limits, so that the
        // conversion meets values the setter would not let through.
        state.autosave_interval = std::chrono::seconds(seconds);
        EXPECT_EQ(current_ui_settings(ConstSettingsContext{state}).autosave_interval_minutes,
                  static_cast<std::uint32_t>(minutes))
            << seconds;
    }
}

TEST_F(AppStateTest, SettingsChangesAreSavedAndAFailedSaveOnlyReportsInTheStatusLine) {
    AppState state = make_state();
    // Zero minutes is raised to the minimum of 1, and the message names the interval in force, not
    // the one asked for.
    set_autosave_interval(SettingsContext{state}, 0);
    EXPECT_EQ(state.status_text, "Autosave interval set to 1 minutes");
    EXPECT_EQ(state.autosave_interval.count(), 60);
    set_theme(SettingsContext{state}, ThemeMode::dark);
    EXPECT_EQ(state.status_text, "Autosave interval set to 1 minutes") << "a successful theme save says nothing";
    // Reading the file back shows that both setters wrote it, and that the save made by the theme
    // change still carried the interval set before it.
    const UiSettings saved = load_ui_settings(state.settings_path);
    EXPECT_EQ(saved.autosave_interval_minutes, 1u);
    EXPECT_EQ(saved.theme, ThemeMode::dark);

    // A regular file standing where the folder should be makes the save fail even for a user whom
    // file permissions do not stop.
    state.settings_path = dir.write("blocker", "x") / "ui-settings.json";  // its folder is a file
    // 90 minutes is above the limit of 60, hence the 3600 seconds below. The interval is applied
    // in memory whether or not the file can be written.
    set_autosave_interval(SettingsContext{state}, 90);
    EXPECT_TRUE(state.status_text.starts_with("Failed to save UI preferences: ")) << state.status_text;
    EXPECT_EQ(state.autosave_interval.count(), 3600) << "the new interval stays in force";
}

TEST_F(AppStateTest, ChangingUnitsRecordsOneUndoStepOnlyWhenTheyDiffer) {
    AppState state = make_state();
    // A new part is in millimetres already, so this call changes nothing and must leave no undo
    // step. An empty step would make the document count as edited and cost the user an undo that
    // does nothing.
    change_document_units(state.active_session(), UnitSystem::Millimeters);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
    change_document_units(state.active_session(), UnitSystem::Inches);
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries[0].label, "change units");
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);
}

TEST_F(AppStateTest, MaterialEditsRecordOneUndoStepOnlyWhenTheyChangeSomething) {
    AppState state = make_state();
    // The part has no features, so this id belongs to no body of it. The commands still take it:
    // materials and appearances are kept by body id without asking a rebuild result whether the
    // body exists.
    const BodyId body = BodyId::new_id();
    // The material is added to the document directly, not through a command, so it leaves no entry
    // in the history and the labels compared below begin with the first command.
    ASSERT_TRUE(
        cad::add_custom_material(state.active_session().part, CustomMaterial{"Walnut", {0.1f, 0.2f, 0.3f}, 0.6}));
    // Gives the undo history's labels from oldest to newest. One comparison at the end thus checks
    // which calls recorded a step, how many there were and in what order.
    auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& e : state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    };

    // Of these three calls just the first "Walnut" records a step: "Teak" is unknown to the part
    // and is refused, and the repeat finds the material assigned already.
    set_custom_material_command(state.active_session(), "Teak");  // the part has no such material
    set_custom_material_command(state.active_session(), "Walnut");
    set_custom_material_command(state.active_session(), "Walnut");
    EXPECT_EQ(state.active_session().part.assigned_custom_material, "Walnut");

    // Five calls, three steps: Brass once, Custom with 2.0 once and Custom with 3.0 once. Two
    // custom materials are equal only if their densities are, so the change from 2.0 to 3.0 is an
    // edit although the kind stays the same.
    set_body_material_command(state.active_session(), body, material::Brass{});
    set_body_material_command(state.active_session(), body, material::Brass{});
    set_body_material_command(state.active_session(), body, material::Custom{2.0});
    set_body_material_command(state.active_session(), body, material::Custom{2.0});
    set_body_material_command(state.active_session(), body, material::Custom{3.0});  // another custom density

    // The look is what the body shows at this point, without any appearance set for it. Setting
    // exactly that look changes nothing visible and therefore records no step.
    const Appearance look = body_display_color(state.active_session().part, body);
    edit_body_appearance_command(state.active_session(), body, look);
    // Made valid first: NaN and out-of-range values land on the defaults and the range's ends.
    edit_body_appearance_command(state.active_session(), body, Appearance{{1.5f, -0.2f, std::nanf("")}, 2.0f});
    // Traced by component: 1.5 is cut to 1, -0.2 is raised to 0, NaN has no nearest end and
    // becomes the default 0.68, and the last value 2.0 is cut to 1.
    EXPECT_EQ(body_display_color(state.active_session().part, body), (Appearance{{1.0f, 0.0f, 0.68f}, 1.0f}));
    // The same appearance in its valid form equals what is stored now, so this call adds no step
    // and the list below ends with a single appearance edit.
    edit_body_appearance_command(state.active_session(), body, Appearance{{1.0f, 0.0f, 0.68f}, 1.0f});

    // One step for the custom material, three for the body material and one for the appearance
    // make five out of eleven command calls.
    EXPECT_EQ(labels(), (std::vector<std::string>{"set custom material", "set body material", "set body material",
                                                  "set body material", "edit body appearance"}));
    undo(state.active_session().part_history(), state.active_session().part);
    EXPECT_EQ(body_display_color(state.active_session().part, body), look);
}

// ---- sessions ----------------------------------------------------------------------------------

// What a session and the state keep on the heap is theirs: a reader holding the tab or the state
// const (as every `Const…Context` does) gets the undo history, the assembly, the rebuild result,
// the worker and the application's panels only to read. A reference member would hand them out
// changeable through a const owner.
template <class Member>
constexpr bool gives_const = std::is_const_v<std::remove_reference_t<Member>>&& std::is_lvalue_reference_v<Member>;
// All four requirements must hold, with the exact non-const reference type in each. An owner for
// which even one accessor gives a const reference, or cannot be called, does not satisfy the
// concept.
template <class Owner>
concept HandsOutChangeable = requires(Owner& owner) {
    { owner.part_history() } -> std::same_as<PartUndoStack&>;
    { owner.assembly() } -> std::same_as<AssemblyDoc&>;
    { owner.rebuild_result() } -> std::same_as<PartRebuildResult&>;
    { owner.worker() } -> std::same_as<RebuildWorker&>;
};
static_assert(HandsOutChangeable<DocumentSession>, "a writer changes the tab's held members");
// The negation is already true when a single one of the four accessors refuses to give a
// changeable reference, so it alone does not prove that all of them do. The assertions below check
// the accessors one by one.
static_assert(!HandsOutChangeable<const DocumentSession>, "a const tab hands out nothing to change");

using ReaderSession = decltype((std::declval<const ConstPartContext&>().session));
// The session is reached through a const context here, so this pins down that the context itself
// hands out a const session. The checks on ReaderSession that follow rest on it.
static_assert(std::is_same_v<ReaderSession, const DocumentSession&>);
// These checks happen at compile time; declval inside decltype is not evaluated, so no session is
// built. Both halves of gives_const count: a changeable reference fails the const part, and a copy
// returned by value fails the reference part. An accessor added to the session for a held member
// needs its own line here.
static_assert(gives_const<decltype(std::declval<ReaderSession>().part_history())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().assembly_history())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().assembly())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().rebuild_result())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().preview_display())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().section_clip_cache())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().files_on_disk())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().body_mesh_cache())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().feature_mesh_cache())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().sketch_diagnostics())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().worker())>);
static_assert(gives_const<decltype(std::declval<ReaderSession>().pending_delete())>);

using ReaderState = const AppState&;
static_assert(gives_const<decltype(std::declval<ReaderState>().recovery_candidate())>);
static_assert(gives_const<decltype(std::declval<ReaderState>().recovery_queue())>);
static_assert(gives_const<decltype(std::declval<ReaderState>().recent_files())>);
// The commands wing's and the shell's state of the application and the view wing's of the live
// tab, through their accessors.
static_assert(gives_const<decltype(explorer_state(std::declval<ReaderState>()))>);
static_assert(gives_const<decltype(command_palette(std::declval<ReaderState>()))>);
// The double parentheses matter: plane_drag is a data member, and with one pair decltype would
// give its declared type, which says nothing about the constness of the object it is read from.
// With two pairs it gives the type of the expression, a const reference if the tab is const.
static_assert(gives_const<decltype((view3d_live_tab(std::declval<ReaderState>()).plane_drag))>);

// A session and the state keep part of their members on the heap, reached through accessors: a
// move must hand the members over to a heap of the new record's own (the references of the new
// record never point into the old one), and the record moved from must still take an assignment.
TEST_F(AppStateTest, AMovedSessionOwnsItsHeldMembersAndTheOneMovedFromCanBeAssigned) {
    // The session is built without an application state, and then something recognisable is put
    // into several of its held members, so that a member lost or shared by the move shows up by
    // its content.
    DocumentSession first = new_document_session(services(), DisplayMode::ShadedWithEdges);
    first.assembly().meta.name = "Frame";
    record_undo(first.part_history(), "rename", first.part);
    first.rebuild_result().bodies.push_back(BodyEntry{next_uuid(), BodyId::new_id(), ShapeHandle{}});
    first.body_mesh_cache()[next_uuid()] = std::make_shared<const BodyMesh>();
    ASSERT_TRUE(first.worker().running());

    DocumentSession second(std::move(first));
    EXPECT_EQ(second.assembly().meta.name, "Frame");
    EXPECT_EQ(second.part_history().undo_entries.size(), 1u);
    EXPECT_EQ(second.rebuild_result().bodies.size(), 1u);
    EXPECT_EQ(second.body_mesh_cache().size(), 1u);
    EXPECT_TRUE(second.worker().running());
    EXPECT_FALSE(first.worker().running()) << "the thread went with the move";
    // Calling the accessors on the moved-from session is part of the test: it must still have
    // members of its own to refer to. Different addresses show that the two sessions do not share
    // them, and the renaming below shows the same through the content.
    EXPECT_NE(&first.assembly(), &second.assembly());
    EXPECT_NE(&first.rebuild_result(), &second.rebuild_result());
    EXPECT_NE(&first.worker(), &second.worker());
    second.assembly().meta.name = "Changed";
    EXPECT_NE(first.assembly().meta.name, "Changed");

    // The assigned session is new, with the assembly name "Assembly1", empty lists and a running
    // worker, so anything left over from before the move would be seen. The second session must
    // not notice the assignment.
    first = new_document_session(services(), DisplayMode::Wireframe);
    EXPECT_EQ(first.assembly().meta.name, "Assembly1");
    EXPECT_TRUE(first.part_history().undo_entries.empty());
    EXPECT_TRUE(first.rebuild_result().bodies.empty());
    EXPECT_TRUE(first.worker().running());
    EXPECT_TRUE(second.worker().running()) << "assigning the other record leaves this one's worker alone";
    EXPECT_EQ(second.assembly().meta.name, "Changed");

    // The same for the whole state, with one member held by the state itself (the recent files)
    // and one held by a session inside it (the pending delete), so that both levels of ownership
    // are moved.
    AppState state = make_state();
    state.recent_files().paths.push_back("/parts/a.cadpart");
    state.active_session().pending_delete() = PendingDelete{};
    AppState moved(std::move(state));
    EXPECT_EQ(moved.recent_files().paths, std::vector<fs::path>{"/parts/a.cadpart"});
    EXPECT_TRUE(moved.active_session().pending_delete().has_value());
    EXPECT_NE(&moved.recent_files(), &state.recent_files());
    // The path above was added in memory and not written to the recent files on disk. The new
    // state reads the same data root and therefore starts with an empty list, while the moved one
    // keeps its entry.
    state = make_state();
    EXPECT_TRUE(state.recent_files().paths.empty());
    EXPECT_FALSE(state.active_session().pending_delete().has_value());
    EXPECT_EQ(moved.recent_files().paths.size(), 1u);
}

TEST_F(AppStateTest, SessionNumbersGrowAndAreNeverReused) {
    AppState state = make_state();
    // The numbers are compared relative to this one rather than to fixed values, as sessions made
    // earlier in the same process may have used some up.
    const std::uint64_t first = state.active_session().id;
    push_session_tab(state, new_part_document("A"), EditorMode::Part, std::nullopt, std::nullopt);
    const std::uint64_t second = state.active_session().id;
    EXPECT_EQ(second, first + 1);
    close_active_session(state);
    push_session_tab(state, new_part_document("B"), EditorMode::Part, std::nullopt, std::nullopt);
    // The tab with number `second` is closed by now. If its number were free again, the new tab
    // would get it; instead the count goes on to second + 1. Anything still holding the old number
    // therefore cannot take the new tab for the closed one.
    EXPECT_EQ(state.active_session().id, second + 1);
    EXPECT_NE(state.active_session().instance_key, session_of_tab(state, 0)->instance_key);
}

TEST_F(AppStateTest, BlankUnsavedAndTitleFollowTheDocumentAndItsRevisions) {
    AppState state = make_state();
    EXPECT_TRUE(session_is_blank(state.active_session()));
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_TRUE(collect_unsaved_documents(state.active_session()).empty());
    EXPECT_EQ(session_tab_title(state.active_session()), "Part1");

    // Recording the undo step and applying the edit go together, which moves the history's current
    // revision away from the saved one. That difference is what makes the document unsaved.
    record_undo_and_apply(state.active_session().part_history(), "add sketch", state.active_session().part,
                          [](Document& d) {
                              add_sketch(d, SketchNode{"Sketch1", new_sketch_for_node(), {}, true});
                          });
    EXPECT_FALSE(session_is_blank(state.active_session()));
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"Part1"}));

    undo(state.active_session().part_history(), state.active_session().part);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session())) << "undone back to the saved revision";
    EXPECT_TRUE(session_is_blank(state.active_session()));

    // Restored content counts as unsaved even though the revisions agree, since it exists in the
    // backup and not in the user's own file. The mark is taken off again so that the checks below
    // depend on path and revision alone.
    state.active_session().restored_from_backup = RestoredFromBackup{DocumentKind::Part, dir / "unsaved-1.cadpart"};
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    state.active_session().restored_from_backup.reset();

    // A path alone ends the blank state, although the part is empty, and the title becomes the
    // file's name without its extension. The file need not exist: only the path is looked at.
    state.active_session().file_path = dir / "sub" / "bracket.cadpart";
    EXPECT_FALSE(session_is_blank(state.active_session()));
    EXPECT_EQ(session_tab_title(state.active_session()), "bracket");
    // The revision is set by hand in place of an edit. Whatever differs from the saved revision is
    // unsaved, and the list now uses the file's name where it used the part's name before.
    state.active_session().part_history().current_revision = 5;
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"bracket"}));
    // The name without its extension is three spaces, which would leave the tab without a readable
    // title, so both the title and the close prompt's list fall back to the part's own name.
    state.active_session().file_path = dir / "   .cadpart";
    EXPECT_EQ(session_tab_title(state.active_session()), "Part1");
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"Part1"}));
    state.active_session().file_path = fs::path("\xff\xfe.cadpart");
    EXPECT_EQ(session_tab_title(state.active_session()), "Part1")
        << "a name that is not UTF-8 never makes a broken title";
}

TEST_F(AppStateTest, AssemblyModeAnswersForTheTabsAssembly) {
    AppState state = make_state();
    // A tab holds a part and an assembly side by side, each with its own history and saved
    // revision. A new assembly starts with the two revisions equal, so it does not count as
    // unsaved before its first edit.
    EXPECT_EQ(state.active_session().assembly().meta.name, "Assembly1");
    EXPECT_EQ(state.active_session().assembly_history().limit, 128u);
    EXPECT_EQ(state.active_session().assembly_saved_revision,
              state.active_session().assembly_history().current_revision);

    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(session_tab_title(state.active_session()), "Assembly1");
    EXPECT_TRUE(session_is_blank(state.active_session()));

    // An unsaved part does not count in assembly mode, nor an unsaved assembly in part mode.
    state.active_session().part_history().current_revision = 3;
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    // Put back to the saved revision, so that the assembly edit below is the one thing that can
    // make the tab unsaved.
    state.active_session().part_history().current_revision = state.active_session().part_saved_revision;

    record_undo_and_apply(state.active_session().assembly_history(), "insert component",
                          state.active_session().assembly(), [](AssemblyDoc& d) {
                              ComponentInstance bracket;
                              bracket.id = ComponentId::new_id();
                              bracket.name = "Bracket";
                              d.components.push_back(std::move(bracket));
                          });
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_FALSE(session_is_blank(state.active_session()));
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"Assembly1"}));
    // The path belongs to the tab and not to one of its documents, so in assembly mode it names
    // the assembly.
    state.active_session().file_path = dir / "rig.cadasm";
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"rig"}));

    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    // The tab still has the path rig.cadasm, yet the label is "Part1": document_kind_label goes by
    // the document's own name, where session_tab_title goes by the file.
    EXPECT_EQ(document_kind_label(state.active_session()), "Part1");
    EXPECT_FALSE(session_is_blank(state.active_session())) << "a component makes the tab used in any mode";

    state.active_session().editor_mode = EditorMode::Assembly;
    undo(state.active_session().assembly_history(), state.active_session().assembly());
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session())) << "undone back to the saved revision";
    // A restored backup counts only when its kind fits the mode. Both revisions are at their saved
    // values here, so the answer depends on the kind alone: an assembly backup makes the tab
    // unsaved in assembly mode, a part backup does not.
    state.active_session().restored_from_backup = RestoredFromBackup{DocumentKind::Assembly, dir / "unsaved-1.cadasm"};
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    state.active_session().restored_from_backup = RestoredFromBackup{DocumentKind::Part, dir / "unsaved-1.cadpart"};
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
}

// A part edited in the context of the tab's assembly: the tab is the assembly's, and the close
// prompt lists the part by its own file, then the assembly.
TEST_F(AppStateTest, APartEditedInContextListsItsFileThenTheAssembly) {
    AppState state = make_state();
    DocumentSession& tab = state.active_session();
    tab.part.meta.name = "Bracket";
    // An in-context edit means that the part in this tab belongs to the assembly around it. The
    // editor mode stays Part, so the label "Assembly1" below comes from this member and not from
    // the mode.
    assembly_tab_state(tab).in_context_edit.emplace();
    assembly_tab_state(tab).in_context_edit->part_path = dir / "parts" / "bracket-v2.cadpart";
    EXPECT_EQ(document_kind_label(tab), "Assembly1");
    // Both histories are moved off their saved revisions, so both documents must be listed.
    // Without the in-context edit, part mode would list the part alone.
    tab.part_history().current_revision = 2;
    tab.assembly_history().current_revision = 3;
    EXPECT_EQ(collect_unsaved_documents(tab), (std::vector<std::string>{"bracket-v2", "Assembly1"}));
    // The byte FF cannot occur in UTF-8. It is replaced by the replacement character U+FFFD, whose
    // UTF-8 form is EF BF BD. This differs from a tab title, which falls back to the document's
    // name for such a path.
    assembly_tab_state(tab).in_context_edit->part_path = dir / "\xff.cadpart";
    EXPECT_EQ(collect_unsaved_documents(tab), (std::vector<std::string>{"\xEF\xBF\xBD", "Assembly1"}))
        << "a name that is not UTF-8 still shows";
    // With an empty path there is no file to name, so the part's own name stands in the list.
    assembly_tab_state(tab).in_context_edit->part_path.clear();
    EXPECT_EQ(collect_unsaved_documents(tab), (std::vector<std::string>{"Bracket", "Assembly1"}));
}

// ---- tabs --------------------------------------------------------------------------------------

// A state with tabs named T0..T{n-1}, the first one live.
AppState state_with_tabs(AppState state, int n) {
    // The state is passed in and returned by value, so it is moved along the way and keeps its
    // sessions. Its first tab is renamed and the others are added behind it, so that Tn sits at
    // index n.
    state.active_session().part.meta.name = "T0";
    for (int i = 1; i < n; ++i) {
        push_session_tab(state, new_part_document("T" + std::to_string(i)), EditorMode::Part, std::nullopt,
                         std::nullopt);
    }
    // Each push makes its new tab live, which leaves the last one live after the loop. With n = 1
    // the first tab is live already and this call changes nothing.
    switch_to_tab(state, 0);
    return state;
}

std::string live_name(const AppState& app) { return app.active_session().part.meta.name; }

// A switch changes which session is live; none moves, so a session found before still is that tab's.
TEST_F(AppStateTest, SwitchingMakesAnotherSessionLiveInPlaceAndRetargetsTheRepaint) {
    AppState state = state_with_tabs(make_state(), 2);
    // The counter is attached after the tabs are built, since building them switches tabs too, and
    // those switches must not be counted.
    auto repaint = std::make_shared<test::CountingRepaint>();
    state.repaint_context = repaint;

    // The live tab gets values unlike those of a new tab, whose camera distance is 400 as checked
    // below. A view carried over to the other tab would then be noticed.
    state.active_session().camera.distance = 123.0;
    state.active_session().section_view_enabled = true;
    state.active_session().preview_source = PreviewSource{"k", "err", ExtrudeBoss{}, {}};
    const std::uint64_t id0 = state.active_session().id;
    // The tab list holds its sessions through pointers, and a switch changes which one is live
    // without moving any of them. The addresses taken here must still be right after it; code that
    // keeps a pointer to a session across a switch relies on that.
    const DocumentSession* first = &state.active_session();
    const DocumentSession* second = state.tabs[1].get();

    EXPECT_FALSE(switch_to_tab(state, 0)) << "already live";
    EXPECT_FALSE(switch_to_tab(state, 2)) << "out of range";
    ASSERT_TRUE(switch_to_tab(state, 1));
    EXPECT_EQ(live_name(state), "T1");
    EXPECT_EQ(state.active_session().camera.distance, 400.0);
    EXPECT_FALSE(state.active_session().section_view_enabled);
    EXPECT_EQ(&state.active_session(), second);
    ASSERT_EQ(state.tabs[0].get(), first);
    EXPECT_EQ(state.tabs[0]->id, id0);
    EXPECT_EQ(state.tabs[0]->camera.distance, 123.0) << "the parked tab keeps its own view";
    // One repaint for three calls: the two refused switches ask for none and the successful one
    // asks for one.
    EXPECT_EQ(repaint->count.load(), 1);

    ASSERT_TRUE(switch_to_tab(state, 0));
    EXPECT_EQ(state.active_session().id, id0);
    EXPECT_EQ(state.active_session().camera.distance, 123.0);
    EXPECT_TRUE(state.active_session().section_view_enabled);
    ASSERT_TRUE(state.active_session().preview_source);
    EXPECT_EQ(state.active_session().preview_source->error, "err");
    EXPECT_FALSE(state.active_session().rebuild_pending) << "a switch requests no rebuild";
}

// The page, picks and windows open over a tab are its own, as is what the status line keeps for
// its rebuild: a new tab and the tab switched to show none of them, the tab switched back to shows them again (with the
// pick filter its command set, over the one the user chose meanwhile), a summary of the parked tabs leaves them where
// they are, and a closed tab takes them along.
TEST_F(AppStateTest, ATabsOpenPageAndWindowsTravelWithItAndGoWhenItCloses) {
    // Puts a tab into the middle of a profile command by setting the members directly. The step
    // remembers Edges as the user's own filter, while the state's filter is the command's Faces.
    // The tests below follow how these two values change places as tabs come and go.
    const auto open_over_live_tab = [](AppState& app) {
        app.active_session().part_mode->panel_edit.profile_step =
            PanelEditState::ProfileStep{.kind = ProfileCommandKind::Sketch, .saved_pick_filter = PickFilter::Edges};
        app.pick_filter = PickFilter::Faces;  // the command's own
        app.active_session().equations_dialog_open = true;
        app.active_session().whats_wrong_open = true;
        app.active_session().pending_delete() = PendingDelete{};
        sketch_live_tab(app).offset_plane_window_open = true;
        app.active_session().rebuild_keeps_status = true;  // the sentence of the edit whose rebuild runs
    };
    // True if none of the six things opened above is left on the live tab; a single one makes it
    // false. The pick filter is not among them, as it belongs to the application, and is checked
    // separately.
    const auto nothing_open = [](const AppState& app) {
        return !app.active_session().part_mode->panel_edit.profile_step &&
               !app.active_session().equations_dialog_open && !app.active_session().whats_wrong_open &&
               !app.active_session().pending_delete() && !sketch_live_tab(app).offset_plane_window_open &&
               !app.active_session().rebuild_keeps_status;
    };

    AppState state = make_state();
    state.active_session().part.meta.name = "T0";
    open_over_live_tab(state);
    push_session_tab(state, new_part_document("T1"), EditorMode::Part, std::nullopt, std::nullopt);
    EXPECT_TRUE(nothing_open(state)) << "a new tab";
    // Leaving the tab takes the command's filter off and puts the remembered one, Edges, back in
    // force. The new tab would otherwise start with a filter from a command it does not have.
    EXPECT_EQ(state.pick_filter, PickFilter::Edges) << "the user's filter, which the command had put aside";

    // The user changes the filter while the command's tab is parked. On return the two are
    // exchanged: Vertices becomes the remembered filter in place of Edges, and the command's Faces
    // is in force again.
    state.pick_filter = PickFilter::Vertices;
    ASSERT_TRUE(switch_to_tab(state, 0));
    ASSERT_TRUE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->kind, ProfileCommandKind::Sketch);
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->saved_pick_filter, PickFilter::Vertices);
    EXPECT_EQ(state.pick_filter, PickFilter::Faces);
    EXPECT_TRUE(state.active_session().equations_dialog_open && state.active_session().whats_wrong_open &&
                state.active_session().pending_delete());
    EXPECT_TRUE(sketch_live_tab(state).offset_plane_window_open && state.active_session().rebuild_keeps_status);

    collect_session_summaries(state);
    EXPECT_TRUE(state.active_session().part_mode->panel_edit.profile_step)
        << "a summary makes each tab live for a moment only";
    // T1 must still be empty after T0 was shown again and summarised: what is open over one tab
    // has not leaked into the other.
    ASSERT_TRUE(switch_to_tab(state, 1));
    EXPECT_TRUE(nothing_open(state));
    ASSERT_TRUE(switch_to_tab(state, 0));

    // The tab closes in the middle of its command. The filter remembered last, Vertices, must come
    // back; otherwise the closed command's Faces would go on limiting the picks of T1.
    close_active_session(state);
    EXPECT_EQ(live_name(state), "T1");
    EXPECT_TRUE(nothing_open(state)) << "the closed tab's page and windows went with it";
    EXPECT_EQ(state.pick_filter, PickFilter::Vertices);

    // T1 is the only tab left. Opening again remembers Edges, so after the close the filter must
    // be Edges and not the Vertices of the round before.
    open_over_live_tab(state);
    close_active_session(state);
    EXPECT_EQ(live_name(state), "Part1");
    EXPECT_TRUE(nothing_open(state)) << "the fresh part that replaced the only tab";
    EXPECT_EQ(state.pick_filter, PickFilter::Edges);
}

TEST_F(AppStateTest, ANewTabKeepsTheDisplayModeAndRebuildsOnTheNextFrame) {
    AppState state = make_state();
    // The display mode is set on the old tab and expected on the new one, where camera and section
    // view start afresh.
    state.active_session().display_mode = DisplayMode::Wireframe;
    const std::size_t index = push_session_tab(state, new_part_document("Bracket"), EditorMode::Sketch, std::nullopt,
                                               dir / "bracket.cadpart");
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(state.active_tab, 1u);
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    EXPECT_EQ(state.active_session().part.meta.name, "Bracket");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    // The document is handed over ready-made, so the new tab has nothing to show until it has been
    // rebuilt. The push just marks the rebuild as due and leaves it to a later frame.
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_TRUE(state.active_session().worker().running());
    EXPECT_TRUE(state.tabs[0] && state.tabs[0]->worker().running()) << "a parked tab keeps its worker";
}

TEST_F(AppStateTest, CyclingWrapsAndNeedsTwoTabs) {
    // With a single tab, both directions would lead back to the same tab, so the command reports
    // that it did nothing.
    AppState one = make_state();
    EXPECT_FALSE(cmd_cycle_document_tab(one, +1));
    EXPECT_FALSE(cmd_cycle_document_tab(one, -1));

    AppState state = state_with_tabs(make_state(), 3);
    state.status_text = "Dimension updated";
    // From index 0 one step back wraps to 2, the last of three tabs; the step forward below goes
    // from 2 to index 0.
    ASSERT_TRUE(cmd_cycle_document_tab(state, -1));
    EXPECT_EQ(state.active_tab, 2u);
    EXPECT_EQ(live_name(state), "T2");
    EXPECT_EQ(state.status_text, "Ready") << "the message of the tab left behind is not shown in this one";
    ASSERT_TRUE(cmd_cycle_document_tab(state, +1));
    EXPECT_EQ(state.active_tab, 0u);
}

TEST_F(AppStateTest, ClosingATabMakesItsNeighbourLive) {
    struct Case {
        int live;   // the tab live before
        int close;  // the tab asked to close
        const char* now;
        std::size_t index;
    };
    // The tab behind the closed one moves into its index and becomes live: closing index 1 of T0,
    // T1, T2 leaves T2 at 1. The last tab has none behind it, so closing index 2 makes T1 live.
    // The third case closes a parked tab: the live one does not stay T0 but becomes the neighbour
    // of the closed tab.
    for (const Case c : {Case{1, 1, "T2", 1}, Case{2, 2, "T1", 1}, Case{0, 1, "T2", 1}, Case{0, 0, "T1", 0}}) {
        AppState state = state_with_tabs(make_state(), 3);
        switch_to_tab(state, static_cast<std::size_t>(c.live));
        // None of these tabs has an edit, so the request closes the tab at once. With unsaved
        // changes it would open the prompt instead, as the next test shows.
        request_close_tab(state, static_cast<std::size_t>(c.close));
        EXPECT_EQ(state.tabs.size(), 2u);
        EXPECT_EQ(live_name(state), c.now) << c.live << " " << c.close;
        EXPECT_EQ(state.active_tab, c.index);
        for (const auto& tab : state.tabs) EXPECT_TRUE(tab) << "every slot holds its tab";
    }
}

TEST_F(AppStateTest, ClosingAnUnsavedTabShowsItAndAsksFirst) {
    AppState state = state_with_tabs(make_state(), 2);
    // Tab 1 is made live to get its edit and is then left again, so that the request below
    // concerns a tab the user is not looking at.
    switch_to_tab(state, 1);
    state.active_session().part_history().current_revision = 3;  // an unsaved edit
    switch_to_tab(state, 0);
    // Questions left open over the tabs give way to the close prompt.
    state.parked_command = AppCommand(CommandKind::Open);
    state.save_part_changes_prompt = SavePartChangesPrompt{"Bracket", "Cart", std::nullopt};
    // This question belongs to tab 1, while the two before it belong to the state. The close
    // request has to clear both sorts, or two prompts would be open at once.
    drawing_mode_state(*state.tabs[1]).return_prompt_open = true;
    request_close_tab(state, 1);
    // No tab is gone yet. The one in question has been made live, so the user sees what the prompt
    // is about, and its index is kept for when the answer comes.
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(live_name(state), "T1");
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_EQ(state.close_pending_tab, 1u);
    EXPECT_FALSE(state.parked_command);
    EXPECT_FALSE(state.save_part_changes_prompt);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open);
}

TEST_F(AppStateTest, ClosingTheOnlyTabLeavesAFreshUntitledPart) {
    AppState state = make_state();
    state.active_session().display_mode = DisplayMode::Shaded;
    state.active_session().part.meta.name = "Old";
    // The number tells a new session from the old one merely emptied: the list has one tab before
    // and after, so its size cannot show the difference.
    const std::uint64_t old_id = state.active_session().id;
    close_active_session(state);
    EXPECT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.active_session().part.meta.name, "Part1");
    EXPECT_NE(state.active_session().id, old_id);
    // The display mode is taken over from the closed tab; the document, its name and the session's
    // number are new.
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Shaded);
    EXPECT_EQ(state.status_text, "New part");
    EXPECT_TRUE(state.active_session().worker().running());
}

TEST_F(AppStateTest, OpeningReusesABlankTabOrTheTabOfThatFileAndAFailedOpenIsUndone) {
    AppState state = make_state();
    const fs::path file = dir / "bracket.cadpart";

    // The live tab is blank, so the open can use it and no tab is added. A tab prepared this way
    // is reported as not created, which tells the caller that there is none to take away if the
    // open fails.
    PreparedTab reuse = prepare_tab_for_open(state, file);
    EXPECT_FALSE(reuse.created);
    EXPECT_EQ(state.tabs.size(), 1u);

    // With a path the tab is no longer blank, so from here on it can be reused only because the
    // paths match.
    state.active_session().file_path = file;
    EXPECT_FALSE(prepare_tab_for_open(state, file).created) << "the file is already live";

    // The live tab is neither blank nor the tab of this file, so a new one is made and goes live.
    // The index of the tab left behind is kept in the result, as the way back.
    PreparedTab fresh = prepare_tab_for_open(state, dir / "other.cadpart");
    ASSERT_TRUE(fresh.created);
    EXPECT_EQ(fresh.previous, 0u);
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_tab, 1u);
    EXPECT_EQ(state.active_session().part.meta.name, "Part1");
    // Unlike a tab from push_session_tab this one has no rebuild due: it holds an untitled part
    // that the opened file is going to replace.
    EXPECT_FALSE(state.active_session().rebuild_pending);

    // Undoing a failed open removes the created tab and makes the previous one live again, so the
    // user is back where the open started, with the path untouched.
    abandon_prepared_tab(state, fresh);
    EXPECT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(state.active_session().file_path, file);
}

TEST_F(AppStateTest, FindingATabByPathSwitchesOnlyToAnotherTab) {
    AppState state = state_with_tabs(make_state(), 3);
    switch_to_tab(state, 2);
    state.active_session().file_path = dir / "b.cadpart";
    switch_to_tab(state, 0);
    // This lookup leaves the live tab alone. If it switched, the find_tab_by_path call for the
    // same file below would meet a tab that is live already and return false.
    EXPECT_EQ(tab_index_for_path(state, dir / "b.cadpart"), 2u);
    EXPECT_FALSE(find_tab_by_path(state, dir / "none.cadpart"));
    EXPECT_TRUE(find_tab_by_path(state, dir / "b.cadpart"));
    EXPECT_EQ(state.active_tab, 2u);
    // False means that no switch was made, not that the file is in no tab. A caller that needs to
    // tell the two apart has to use tab_index_for_path.
    EXPECT_FALSE(find_tab_by_path(state, dir / "b.cadpart")) << "already live";
}

TEST_F(AppStateTest, NextDocumentNameCountsOnFromTheLargestNumberInUse) {
    struct Case {
        std::vector<std::string> titles;
        std::string base;
        std::string expected;
    };
    // The next number is one more than the largest in use, so gaps are not filled: 1 and 7 give 8.
    // Without any number it is 1. 18446744073709551615 is the largest 64-bit value; adding one
    // would wrap to 0, so it stays as it is. In the last case the number is too long for 64 bits
    // and "+-2" and "2a" are not plain digits, so none of them counts and the result is "Part1".
    const Case cases[] = {
        {{"Assembly1", "Assembly7", "Assembly+3"}, "Assembly", "Assembly8"},
        {{"Assembly", "Assemblyx"}, "Assembly", "Assembly1"},
        {{"Part1"}, "Part", "Part2"},
        {{"Part18446744073709551615"}, "Part", "Part18446744073709551615"},
        {{"Part99999999999999999999", "Part+-2", "Part2a"}, "Part", "Part1"},
    };
    for (const Case& c : cases) {
        AppState state = make_state();
        // The state's own first tab takes the first title, since the untitled "Part1" it starts
        // with would otherwise count in the cases for "Part".
        state.active_session().part.meta.name = c.titles[0];
        for (std::size_t i = 1; i < c.titles.size(); ++i) {
            push_session_tab(state, new_part_document(c.titles[i]), EditorMode::Part, std::nullopt, std::nullopt);
        }
        EXPECT_EQ(next_document_name(state, c.base), c.expected) << c.titles[0];
    }
}

// A tab shows its untitled drawing under the model's name: the drawing's own name counts too, so
// that a second new drawing is not a second "Drawing1".
TEST_F(AppStateTest, NextDocumentNameCountsTheTabsUntitledDrawings) {
    AppState state = state_with_tabs(make_state(), 2);
    EXPECT_EQ(next_document_name(state, "Drawing"), "Drawing1");
    switch_to_tab(state, 0);
    // The tab's title now comes from the file, so "Drawing1" can be found only through the
    // drawing's own name.
    state.active_session().file_path = dir / "bracket.cadpart";  // the tab's title: "bracket"
    drawing_mode_state(state.active_session()).untitled_name = "Drawing1";
    state.active_session().editor_mode = EditorMode::Drawing;
    // The tab with the drawing is parked before the question is asked, so the count has to cover
    // all tabs and not just the live one.
    switch_to_tab(state, 1);
    EXPECT_EQ(next_document_name(state, "Drawing"), "Drawing2");
    // A second drawing is put aside on the other tab, which is not in drawing mode. Its number 4
    // is the largest in use, so the next is 5, although 2 and 3 are free.
    drawing_tab_state(state.active_session()).stashed = std::make_unique<DrawingModeState>();
    drawing_tab_state(state.active_session()).stashed->untitled_name = "Drawing4";
    EXPECT_EQ(next_document_name(state, "Drawing"), "Drawing5") << "a drawing put aside keeps its name";
    // With a file path the stashed drawing's untitled name no longer counts, and neither does the
    // 4 in its file name. The largest number left is the 1 of the first tab, so the next is 2.
    drawing_tab_state(state.active_session()).stashed->drawing_file_path = (dir / "Drawing4.caddraw").string();
    EXPECT_EQ(next_document_name(state, "Drawing"), "Drawing2") << "a saved drawing goes by its file";
}

TEST_F(AppStateTest, RecoveryCandidatesAreOfferedFirstAndQueued) {
    AppState state = make_state();
    fs::create_directories(state.autosave_dir);
    std::ofstream(state.autosave_dir / "unsaved-100.cadpart") << "{}";
    std::ofstream(state.autosave_dir / "unsaved-200.cadpart") << "{}";
    // The two files are written moments apart and could carry the same time. Setting one back by
    // an hour makes it certain which is newer.
    fs::last_write_time(state.autosave_dir / "unsaved-100.cadpart",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The newest backup becomes the candidate offered first and the other one waits in the queue.
    // The function fills the two members it is given by reference.
    queue_recovery_candidates(state.recovery_candidate(), state.recovery_queue(), state.autosave_dir, {});
    ASSERT_TRUE(state.recovery_candidate());
    EXPECT_EQ(state.recovery_candidate()->autosave_path, state.autosave_dir / "unsaved-200.cadpart");
    ASSERT_EQ(state.recovery_queue().size(), 1u);
    EXPECT_EQ(state.recovery_queue()[0].autosave_path, state.autosave_dir / "unsaved-100.cadpart");

    // This data root does not exist, so there is no autosave folder to look into. That is the
    // normal case of a first start: nothing is offered and nothing fails.
    AppState empty = new_app_state(services(), (dir / "nothing").string());
    queue_recovery_candidates(empty.recovery_candidate(), empty.recovery_queue(), empty.autosave_dir, {});
    EXPECT_FALSE(empty.recovery_candidate());
    EXPECT_TRUE(empty.recovery_queue().empty());
}

}  // namespace
}  // namespace cad::ui
