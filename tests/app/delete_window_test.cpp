// Deleting a feature in the real window: with a part of two datum planes and the second one
// selected, the Delete key asks "Confirm Delete" (its window and buttons are accessibility
// nodes), which holds the S key; Enter answers Yes and the plane is gone in one undo step;
// Ctrl+Z brings it back and rebuilds both planes, Ctrl+Y deletes it again.
// A Delete from a row's menu in the left panel (a feature of the part, a component of the
// assembly) waits until the frame's panels are drawn: the panel that asked still finds the row's
// record where it was to the end of its frame, then exactly the row asked about goes, at once with
// Confirm Delete off, after Yes with it on; a request while the question is open is refused.
#include <imgui.h>
#include <imgui_internal.h>

#include "assembly/assembly_edits.h"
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

// The left panel wrapped: in every frame it notes the records of the watched features and
// components before it draws, and counts the frames in which one went, or the confirmation opened,
// while it drew.
class DeleteFromThePanels : public AccessibleMainWindow {
protected:
    struct Watch {
        int gone_inside = 0;
        int asked_inside = 0;
        std::vector<FeatureId> features;
        std::vector<ComponentId> components;
    };

    void watch_the_left_panel() {
        const auto original = app->services.feature_manager_panel;
        app->services.feature_manager_panel = [this, original](ui::UiContext& ctx, ui::AppState& s, const ui::Rect& r) {
            ui::DocumentSession& session = s.active_session();
            std::vector<const void*> held;
            for (const FeatureId& f : watched.features) held.push_back(find_feature(session.part, f));
            for (const ComponentId& c : watched.components) held.push_back(find_component(session.assembly(), c));
            const bool asked = session.pending_delete().has_value();
            original(ctx, s, r);
            std::size_t i = 0;
            for (const FeatureId& f : watched.features)
                if (const void* before = held[i++]; before && find_feature(session.part, f) != before)
                    ++watched.gone_inside;
            for (const ComponentId& c : watched.components)
                if (const void* before = held[i++]; before && find_component(session.assembly(), c) != before)
                    ++watched.gone_inside;
            if (!asked && session.pending_delete()) ++watched.asked_inside;
        };
    }

    // The row's menu opened by a right click, and its Delete clicked.
    void delete_from_menu(const X11Client& x, Window w, std::string_view row) {
        ASSERT_TRUE(click(x, w, row, Button3)) << row;
        const ui::AccessNode* entry = shown_once(ui::AccessRole::MenuItem, "Delete");
        ASSERT_NE(entry, nullptr) << "the menu of " << row << " offers Delete";
        ASSERT_TRUE(click(x, w, entry));
        frames(2);
    }

    bool asks_about(std::string_view name) {
        const std::string heading = "Are you sure you want to delete '" + std::string(name) + "'?";
        return std::ranges::any_of(shell->ui().access().nodes(), [&](const ui::AccessNode& n) {
            return n.window == ImHashStr("Confirm Delete") && n.label == heading;
        });
    }

    Watch watched;
};

TEST_F(DeleteFromThePanels, AFeatureRowsDeleteWaitsForThePanelsAndTakesThatFeatureAlone) {
    SKIP_WITHOUT_DISPLAY();
    ui::AppState& state = app->state;
    const auto plane = [&](const char* name, RefPlane on) {
        return insert_feature_node(state.active_session().part, name,
                                   ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{on}), 5.0}});
    };
    const FeatureId first = plane("Plane1", RefPlane::XY);
    const FeatureId second = plane("Plane2", RefPlane::XZ);
    const FeatureId third = plane("Plane3", RefPlane::YZ);
    ui::request_rebuild(state.active_session());
    watched.features = {first, second, third};
    watch_the_left_panel();
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto undo_steps = [&] { return state.active_session().part_history().undo_entries.size(); };

    // Not asked: the feature goes once the panels are drawn, as one step.
    state.confirm_delete = false;
    const std::size_t before = undo_steps();
    delete_from_menu(x, *w, "Plane2");
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1", "Plane3"}));
    EXPECT_EQ(undo_steps(), before + 1) << "deleted once";
    EXPECT_FALSE(state.active_session().pending_delete());

    // Asked: the question comes up in the next frame, about that feature alone.
    state.confirm_delete = true;
    delete_from_menu(x, *w, "Plane3");
    ASSERT_TRUE(state.active_session().pending_delete()) << state.status_text;
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_TRUE(same_delete_target(state.active_session().pending_delete()->candidates.front().target,
                                   DeleteTarget::feature(third)));
    EXPECT_TRUE(asks_about("Plane3")) << "the Confirm Delete window is drawn";
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1", "Plane3"}));

    // A request while the question is open is dropped, not asked about after it.
    const DeleteTarget other = DeleteTarget::feature(first);
    ui::DeleteProposal(state.active_session())(std::span(&other, 1));
    frames(2);
    x.tap(*w, XK_Return);
    frames(3);
    EXPECT_FALSE(state.active_session().pending_delete());
    EXPECT_EQ(feature_names(state.active_session().part), (std::vector<std::string>{"Plane1"}));
    EXPECT_EQ(undo_steps(), before + 2);
    frames(2);
    EXPECT_FALSE(state.active_session().pending_delete()) << "the dropped request asks nothing later";

    EXPECT_EQ(watched.gone_inside, 0) << "a feature went while the panel that asked still drew";
    EXPECT_EQ(watched.asked_inside, 0) << "the question opened while the panel that asked still drew";
}

TEST_F(DeleteFromThePanels, AComponentRowsDeleteWaitsForThePanelsAndTakesThatComponentAlone) {
    SKIP_WITHOUT_DISPLAY();
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    const TwoPlates plates = new_assembly_of_two_plates();
    watched.components = {plates.plate, plates.cover};
    watch_the_left_panel();
    frames(3);
    const auto components = [&] {
        std::vector<std::string> names;
        for (const ComponentInstance& c : state.active_session().assembly().components) names.push_back(c.name);
        return names;
    };
    const auto undo_steps = [&] { return state.active_session().assembly_history().undo_entries.size(); };

    state.confirm_delete = false;
    const std::size_t before = undo_steps();
    delete_from_menu(x, *w, "Name of cover");
    EXPECT_EQ(components(), std::vector<std::string>{"plate"});
    EXPECT_EQ(undo_steps(), before + 1) << "deleted once";

    state.confirm_delete = true;
    delete_from_menu(x, *w, "Name of plate");
    ASSERT_TRUE(state.active_session().pending_delete()) << state.status_text;
    EXPECT_TRUE(asks_about("plate"));
    EXPECT_EQ(components(), std::vector<std::string>{"plate"});
    x.tap(*w, XK_Return);
    frames(3);
    EXPECT_TRUE(components().empty());
    EXPECT_EQ(undo_steps(), before + 2);

    EXPECT_EQ(watched.gone_inside, 0) << "a component went while the panel that asked still drew";
    EXPECT_EQ(watched.asked_inside, 0) << "the question opened while the panel that asked still drew";
}

}  // namespace
}  // namespace cad
