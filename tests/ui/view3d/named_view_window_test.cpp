// The Save Current View and Rename Named View windows, without the window drawn:
// - the proposed name is the first "View{n}" no view of the document uses;
// - the View Orientation menu's "Save Current View..." row and a row's rename spot open them;
// - OK saves the camera under the typed name or renames the view at the remembered position,
//   as one undo step, and closes the window; an empty or used name, or a view that went away,
//   changes nothing and leaves the window open with what was typed; Cancel closes it;
// - a rename spot past the last view opens nothing;
// - in assembly mode the views are the assembly's and each change is a step of its history.
#include "ui/view3d/named_view_window.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/heads_up_toolbar.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"
#include "ui/view3d/core/named_views.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {
namespace {

class NamedViewWindow : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);

    const NamedViewDialog& dialog() { return viewport_windows(state.active_session()).named_view_dialog; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, view] : state.active_session().part.named_views) out.push_back(name);
        return out;
    }
};

TEST_F(NamedViewWindow, TheProposedNameIsTheFirstFreeOne) {
    EXPECT_EQ(free_named_view_name(state.active_session()), "View1");
    ASSERT_TRUE(save_named_view(ViewContext{state}, "View1"));
    ASSERT_TRUE(save_named_view(ViewContext{state}, "View3"));
    EXPECT_EQ(free_named_view_name(state.active_session()), "View2");
    ASSERT_TRUE(save_named_view(ViewContext{state}, "View2"));
    EXPECT_EQ(free_named_view_name(state.active_session()), "View4");
}

// A name sent to the field replaces its text and is reported as a change with the name before;
// of two names sent in one frame the second holds. A frame without one reports nothing.
TEST_F(NamedViewWindow, ANameSentToTheFieldIsReportedAsAChange) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "View1"));
    named_view_name_at(state.active_session(), 0);
    TestUi ui;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("Rename Named View");
        named_view_name_body(ctx, state.active_session());
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);  // the field takes the keyboard
    EXPECT_TRUE(ui.access().events().empty());
    ASSERT_TRUE(ui.request_set_value("Named view name", "Front detail"));
    ASSERT_TRUE(ui.request_set_value("Named view name", "Top detail"));
    ui.frame(body);
    EXPECT_EQ(dialog(), NamedViewDialog(NamedViewRename{"View1", "Top detail", 0}));
    ASSERT_EQ(ui.access().events().size(), 1u);
    const AccessEvent& changed = ui.access().events()[0];
    EXPECT_EQ(changed.kind, AccessEventKind::ValueChanged);
    EXPECT_EQ(changed.description.current_value, "Top detail");
    EXPECT_EQ(changed.description.previous_value, "View1");
    EXPECT_EQ(ui.access().find_by_label("Named view name")->value, "Top detail");

    ASSERT_TRUE(ui.request_set_value("Named view name", "Top detail"));
    ui.frame(body);
    ASSERT_EQ(ui.access().events().size(), 1u) << "the same name is still reported";
    EXPECT_FALSE(ui.access().events()[0].description.previous_value.has_value());
    ui.frame(body);
    EXPECT_TRUE(ui.access().events().empty());
}

TEST_F(NamedViewWindow, SaveFromTheMenuRowThenOk) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "View1"));
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    apply_heads_up_hit(state, HeadsUpHit{HeadsUpHitKind::SaveViewRow, 0, 8, true});
    ASSERT_EQ(dialog(), NamedViewDialog(NamedViewSave{"View2"}));

    // Refused names keep the window open with the text as typed.
    for (const char* refused : {"  ", "View1"}) {
        std::get<NamedViewSave>(viewport_windows(state.active_session()).named_view_dialog).name = refused;
        EXPECT_FALSE(accept_named_view_dialog(ViewContext{state})) << refused;
        EXPECT_EQ(dialog(), NamedViewDialog(NamedViewSave{refused}));
    }
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);

    state.active_session().camera.yaw = 0.75;
    std::get<NamedViewSave>(viewport_windows(state.active_session()).named_view_dialog).name = "Detail";
    EXPECT_TRUE(accept_named_view_dialog(ViewContext{state}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dialog()));
    EXPECT_EQ(names(), (std::vector<std::string>{"Detail", "View1"}));
    EXPECT_EQ(state.active_session().part.named_views.at("Detail").eye,
              named_view_from_camera(state.active_session().camera).eye);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(state.status_text, "Saved named view 'Detail'");
}

TEST_F(NamedViewWindow, RenameFromTheSpotThenOkOrCancel) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Back"));
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Side"));
    apply_heads_up_hit(state, HeadsUpHit{HeadsUpHitKind::RenameSpot, 0, 1, true});
    ASSERT_EQ(dialog(), NamedViewDialog(NamedViewRename{"Side", "Side", 1}));

    cancel_named_view_dialog(state.active_session());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dialog()));
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Side"}));

    named_view_name_at(state.active_session(), 1);
    std::get<NamedViewRename>(viewport_windows(state.active_session()).named_view_dialog).edited_name = "Back";
    EXPECT_FALSE(accept_named_view_dialog(ViewContext{state})) << "the name of another view";
    EXPECT_EQ(dialog(), NamedViewDialog(NamedViewRename{"Side", "Back", 1}));

    std::get<NamedViewRename>(viewport_windows(state.active_session()).named_view_dialog).edited_name = "Left";
    EXPECT_TRUE(accept_named_view_dialog(ViewContext{state}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dialog()));
    EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Left"}));
    EXPECT_EQ(state.status_text, "Renamed named view 'Side' to 'Left'");
}

TEST_F(NamedViewWindow, AViewThatWentAwayOrNeverWasChangesNothing) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Back"));
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Side"));
    named_view_name_at(state.active_session(), 2);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dialog())) << "no view at that position";

    named_view_name_at(state.active_session(), 1);
    std::get<NamedViewRename>(viewport_windows(state.active_session()).named_view_dialog).edited_name = "Left";
    ASSERT_TRUE(delete_named_view(ViewContext{state}, 1));
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    EXPECT_FALSE(accept_named_view_dialog(ViewContext{state}));
    EXPECT_EQ(dialog(), NamedViewDialog(NamedViewRename{"Side", "Left", 1}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);
}

TEST_F(NamedViewWindow, InAssemblyModeTheViewsAreTheAssemblys) {
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Part view"));
    const std::size_t part_steps = state.active_session().part_history().undo_entries.size();
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(free_named_view_name(state.active_session()), "View1");
    EXPECT_TRUE(named_view_names(state.active_session()).empty()) << "the part's views are not offered";

    state.active_session().camera.yaw = 0.5;
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Top"));
    EXPECT_EQ(state.active_session().assembly().named_views.at("Top").eye,
              named_view_from_camera(state.active_session().camera).eye);
    EXPECT_FALSE(save_named_view(ViewContext{state}, "Top"));
    EXPECT_EQ(state.status_text, "Named view 'Top' already exists");
    named_view_name_at(state.active_session(), 0);
    std::get<NamedViewRename>(viewport_windows(state.active_session()).named_view_dialog).edited_name = "Above";
    ASSERT_TRUE(accept_named_view_dialog(ViewContext{state}));
    ASSERT_TRUE(save_named_view(ViewContext{state}, "Spare"));
    ASSERT_TRUE(delete_named_view_by_name(ViewContext{state}, "Spare"));

    EXPECT_EQ(named_view_names(state.active_session()), (std::vector<std::string>{"Above"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Part view"})) << "the part is left alone";
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), part_steps);
    std::vector<std::string> labels;
    for (const auto& entry : state.active_session().assembly_history().undo_entries) labels.push_back(entry.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"save named view 'Top'", "rename named view 'Top'",
                                                "save named view 'Spare'", "delete named view 'Spare'"}));
    ASSERT_TRUE(undo(state.active_session().assembly_history(), state.active_session().assembly()));
    ASSERT_TRUE(undo(state.active_session().assembly_history(), state.active_session().assembly()));
    ASSERT_TRUE(undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(named_view_names(state.active_session()), (std::vector<std::string>{"Top"}));
}

}  // namespace
}  // namespace cad::ui
