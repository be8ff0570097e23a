// The prompts that hold the window, as a user meets them in the real program:
// - While "Unsaved Changes" or "Save Changes Before Closing" is open, a click on the feature tree
//   or in the view changes nothing under it; the prompt's own Cancel still answers, and then the
//   same click selects again.
// - Under the same prompts the keys reach nothing below (Delete does not ask to delete the
//   selection, Ctrl+Z does not undo), and Escape answers Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "qa_part_checks.h"
#include "qa_run.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/state/app_state.h"
#include "ui/state/close_prompts.h"
#include "ui/state/requests.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::ok;
using test::QaRun;

bool lists(const Json& names, const std::string& name) {
    for (const Json& n : names)
        if (n == name) return true;
    return false;
}

// An unsaved edit of the block part: Extrude1 suppressed from its tree menu, then nothing selected.
void suppress_extrude(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    ok(qa, "click_viewport", {{"x", 0.95}, {"y", 0.95}});
    const Json state = test::settled_state(qa);
    ASSERT_EQ(state["dirty"], true) << state.dump(2);
    ASSERT_EQ(state["data"]["selection"]["count"], 0) << state.dump(2);
}

TEST(ModalWorkflowFixesProgram, ASavePromptTakesNoClicksMeantForTheWindowUnderIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    QaRun qa(dir, test::saved_block_part(dir.path()));
    ASSERT_TRUE(qa.ready()) << "no ready.json; log:\n" << qa.log();
    ok(qa, "settle", {{"timeout_ms", 20000}});
    suppress_extrude(qa);

    struct Case {
        const char* title;
        const char* verb;  // what opens it
        Json args;
    };
    const Case cases[] = {
        {"Unsaved Changes", "command", {{"name", "New Part"}}},
        {"Save Changes Before Closing", "quit", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ok(qa, c.verb, c.args);
        const Json asked = test::settled_state(qa);
        ASSERT_TRUE(lists(asked["data"]["dialogs"], c.title)) << asked.dump(2);

        // What would select a feature, open its menu or pick in the view: the prompt holds them
        // all. Each click may answer that it did not register; what counts is the window after it.
        qa.call("click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
        qa.call("click", {{"role", "TreeItem"}, {"name", "Top"}, {"button", "secondary"}});
        qa.call("click_viewport", {{"x", 0.5}, {"y", 0.5}});
        const Json held = test::settled_state(qa);
        EXPECT_EQ(held["data"]["selection"]["count"], 0) << held.dump(2);
        EXPECT_EQ(held["mode"], "Part");
        EXPECT_EQ(held["session_count"], 1);
        EXPECT_TRUE(lists(held["data"]["dialogs"], c.title)) << "the prompt still asks";

        ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});
        const Json cancelled = test::settled_state(qa);
        EXPECT_FALSE(lists(cancelled["data"]["dialogs"], c.title)) << cancelled.dump(2);
        EXPECT_EQ(cancelled["dirty"], true) << "Cancel keeps the edit";
        ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
        EXPECT_EQ(test::settled_state(qa)["data"]["selection"]["count"], 1) << "the tree takes clicks again";
        ok(qa, "click_viewport", {{"x", 0.95}, {"y", 0.95}});
    }
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

using test::MainWindow;
using test::X11Client;

TEST_F(MainWindow, UnderASavePromptKeysReachNothingAndEscapeCancels) {
    ui::AppState& state = app->state;
    const FeatureId plane =
        insert_feature_node(state.part, "Plane1",
                            ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10.0}});
    ui::request_rebuild(state);
    X11Client x;
    ASSERT_TRUE(x);
    const auto found = window_ready_for_keys(x);
    ASSERT_TRUE(found);

    enum class Prompt { UnsavedChanges, Close };
    for (Prompt prompt : {Prompt::UnsavedChanges, Prompt::Close}) {
        SCOPED_TRACE(prompt == Prompt::Close ? "Save Changes Before Closing" : "Unsaved Changes");
        ui::change_document_units(state, UnitSystem::Inches);
        ASSERT_TRUE(ui::active_document_is_dirty(state));
        if (prompt == Prompt::Close) {
            x.request_close(*found);
        } else {
            ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::NewPart));
        }
        frames(4);
        auto open = [&] {
            return prompt == Prompt::Close ? state.close_prompt_open : state.parked_command.has_value();
        };
        ASSERT_TRUE(open());
        state.selection = {ui::SelectionItem::feature(plane)};

        x.tap(*found, XK_Delete);
        frames(3);
        EXPECT_FALSE(state.pending_delete) << "Delete does not reach the selection under the prompt";
        x.tap_with_ctrl(*found, XK_z);
        frames(3);
        EXPECT_EQ(state.part.units, UnitSystem::Inches) << "Ctrl+Z does not undo under the prompt";
        EXPECT_TRUE(open());

        x.tap(*found, XK_Escape);
        frames(3);
        EXPECT_FALSE(open()) << "Escape answers Cancel";
        EXPECT_FALSE(state.close_confirmed);
        EXPECT_EQ(state.part.units, UnitSystem::Inches) << "and the edit stays";
        state.selection.clear();
        ui::change_document_units(state, UnitSystem::Millimeters);
    }
}

}  // namespace
}  // namespace cad
