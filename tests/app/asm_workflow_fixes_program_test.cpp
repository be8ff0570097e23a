// The assembly panel's pages as a user meets them on the way through an assembly, in the real
// window: what each shows lies whole inside the left panel, not cut off at its edge or out of
// reach beyond it.
// - the panel's configuration rows: the drop-down, and the name field and button that make a new
//   configuration;
// - the mate editor's three alignment choices of a Coincident mate, and a Slot mate's heading;
// - the exploded view editor's direction fields, three labelled fields that a click reaches;
// - the mates list's line naming the mates it skipped, and the clearance hint, beside the scroll bar
//   of a panel taller than the window.
// Before the window fixture, whose X11 headers define None.
#include "ui/assembly/core/assembly_tab_state.h"

#include "main_window_fixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad {
namespace {

class AssemblyPagesFit : public test::AccessibleMainWindow {
protected:
    ComponentId plate, cover;

    void SetUp() override {
        AccessibleMainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().request_inner_size(1280, 720);
        frames(6);
        const TwoPlates made = new_assembly_of_two_plates();
        plate = made.plate;
        cover = made.cover;
    }
};

TEST_F(AssemblyPagesFit, TheNewConfigurationRow) {
    for (std::string_view name : {"Assembly configuration", "New configuration name", "New configuration"})
        expect_shown_whole(name);
}

TEST_F(AssemblyPagesFit, TheMateEditorsAlignmentChoicesAndSlotHeading) {
    ui::cmd_begin_mate(ui::AssemblyContext{app->state});
    frames(4);
    ASSERT_TRUE(ui::assembly_tab_state(app->state.active_session()).mate_editor.open);
    for (std::string_view choice : {"Closest", "Aligned", "Anti-aligned"}) expect_shown_whole(choice);
    ui::assembly_tab_state(app->state.active_session()).mate_editor.kind = mate_kind::Slot{};
    frames(4);
    expect_shown_whole("Slot centerline (component B local frame)");
}

TEST_F(AssemblyPagesFit, TheExplodedViewEditorsDirectionFields) {
    ui::dispatch_app_command(app->state, ui::CommandKind::BeginExplodedView);
    frames(4);
    ASSERT_TRUE(assembly_tab_state(app->state.active_session()).assembly_windows_state.explode_editor.open);
    for (std::string_view axis : {"Direction X", "Direction Y", "Direction Z"}) expect_shown_whole(axis);
    // Each field sits beside its label, so a click on it lands in the panel, not on the view.
    const float view_left = view_rect().min.x;
    int fields = 0;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (!n.has_action(ui::AccessAction::SetValue) || n.labelled_by.empty() || !n.bounds) continue;
        const ui::AccessNode* label = shell->ui().access().find(n.labelled_by.front());
        if (!label || !label->label.starts_with("Direction ")) continue;
        ++fields;
        EXPECT_LT(n.bounds->right, view_left) << label->label << "'s field";
    }
    EXPECT_EQ(fields, 3);
}

// Two mates on faces the plate does not have: the solve skips both and says so. The mates make
// the panel taller than the window, so that its scroll bar takes part of its width.
TEST_F(AssemblyPagesFit, TheSkippedMatesAndTheClearanceHintBesideTheScrollBar) {
    for (const char* name : {"Distance1", "Coincident1"}) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = name;
        mate.kind = mate_kind::Coincident{};
        mate.a = {plate, EntityRef{MateEntityKind::Plane, "plane:0,0,99;0,0,1"}};
        mate.b = {cover, EntityRef{MateEntityKind::Plane, "plane:0,0,-99;0,0,-1"}};
        app->state.active_session().assembly().mates.push_back(std::move(mate));
    }
    ui::cmd_refresh_assembly(ui::AssemblyContext{app->state});
    frames(4);
    ASSERT_TRUE(assembly_tab_state(app->state.active_session()).mate_solve_report);
    ASSERT_EQ(assembly_tab_state(app->state.active_session()).mate_solve_report->unresolved_names.size(), 2u)
        << app->state.status_text;
    expect_shown_whole("Skipped: Distance1, Coincident1 (entity unavailable)");
    expect_shown_whole("Select exactly two components to measure clearance.");
}

}  // namespace
}  // namespace cad
