// Deleting a feature in the real window: with a part of two datum planes and the second one
// selected, the Delete key asks "Confirm Delete" (its window and buttons are accessibility
// nodes), which holds the S key; Enter answers Yes and the plane is gone in one undo step;
// Ctrl+Z brings it back and rebuilds both planes, Ctrl+Y deletes it again.
#include <imgui.h>
#include <imgui_internal.h>

#include "document/history.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/confirm_delete.h"
#include "ui/state/delete_targets.h"
#include "ui/state/requests.h"

// The X11 headers come last: they define macros such as None.
#include "document/undo.h"
#include "main_window_fixture.h"
#include "ui/commands/command_palette_state.h"

#include <X11/keysym.h>

namespace cad {
namespace {

std::vector<std::string> feature_names(const Document& doc) {
    std::vector<std::string> names;
    for (const FeatureNode& n : doc.features) names.push_back(n.name);
    return names;
}

TEST_F(MainWindow, DeleteAsksConfirmDeleteAndUndoBringsTheFeatureBack) {
    shell->ui().access().set_enabled(true);
    ui::AppState& state = app->state;
    insert_feature_node(state.active_session().part, "Plane1",
                        ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10.0}});
    const FeatureId second =
        insert_feature_node(state.active_session().part, "Plane2",
                            ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XZ}), 5.0}});
    ui::request_rebuild(state.active_session());

    OPEN_WINDOW_FOR_KEYS(x, found);
    state.active_session().selection = {ui::SelectionItem::feature(second)};

    x.tap(*found, XK_Delete);
    frames(3);
    ASSERT_TRUE(state.active_session().pending_delete()) << "Delete asks first";
    std::vector<std::string> buttons;
    bool heading = false;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.window != ImHashStr("Confirm Delete")) continue;
        if (n.role == ui::AccessRole::Button) buttons.push_back(n.label);
        heading = heading || n.label == "Are you sure you want to delete 'Plane2'?";
    }
    EXPECT_TRUE(heading);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "Yes to All", "No", "Cancel"}));
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1", "Plane2"}));
    x.tap(*found, XK_s);
    frames(2);
    EXPECT_FALSE(state.command_palette_open) << "the open question holds the S key";

    x.tap(*found, XK_Return);
    frames(3);
    EXPECT_FALSE(state.active_session().pending_delete());
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1"}));
    ASSERT_FALSE(state.active_session().part_history().undo_entries.empty());
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete feature");

    x.tap_with_ctrl(*found, XK_z);
    frames(3);
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1", "Plane2"}))
        << "Ctrl+Z undoes";
    // The restored part rebuilds both planes again; the line still names what was undone.
    for (int i = 0; i < 200 && (state.active_session().rebuild_pending ||
                                state.active_session().rebuild_generations.outstanding());
         ++i)
        frames(1);
    EXPECT_FALSE(state.active_session().rebuild_generations.outstanding());
    EXPECT_EQ(state.status_text, "Undo delete feature");
    EXPECT_TRUE(state.active_session().rebuild_errors.empty());

    x.tap_with_ctrl(*found, XK_y);
    frames(3);
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1"})) << "Ctrl+Y redoes";
}

}  // namespace
}  // namespace cad
