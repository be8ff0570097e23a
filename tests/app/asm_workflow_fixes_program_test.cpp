// The assembly panel's pages as a user meets them on the way through an assembly, in the real
// window: what each shows lies whole inside the left panel, not cut off at its edge or out of
// reach beyond it.
// - the panel's configuration rows: the drop-down, and the name field and button that make a new
//   configuration;
// - the mate editor's three alignment choices of a Coincident mate, and a Slot mate's heading;
// - the exploded view editor's direction fields, three labelled fields that a click reaches;
// - the mates list's line naming the mates it skipped, and the clearance hint, beside the scroll bar
//   of a panel taller than the window.
#include "main_window_fixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_refresh.h"
#include "ui/state/mate_commands.h"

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
        test::saved_box_part(dir.path(), "plate.cadpart", 100, 60, 10);
        ui::dispatch_app_command(app->state, ui::CommandKind::NewAssembly);
        frames(3);
        ASSERT_EQ(app->state.editor_mode, ui::EditorMode::Assembly) << app->state.status_text;
        app->state.file_path = dir / "top.cadasm";
        plate = new_component_instance(app->state.assembly, "plate", RelativePath{"plate.cadpart"});
        cover = new_component_instance(app->state.assembly, "cover", RelativePath{"plate.cadpart"});
        find_component(app->state.assembly, cover)->transform.translation = {0, 0, 10};
        ui::mark_assembly_changed(app->state);
        frames(6);
    }

    // Every widget drawn with that accessible name is shown whole across: what its clip lets the
    // user see is as wide as the widget. A selectable reaches half the item spacing past its text,
    // where the clip may hide its highlight.
    void expect_shown_whole(std::string_view name) {
        shell->ui().make_current();
        const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
        int drawn = 0;
        for (const ui::AccessNode& n : shell->ui().access().nodes()) {
            if (n.label != name) continue;
            for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
                if (w.id != n.id) continue;
                ++drawn;
                const ui::Rect& r = w.rect;
                const ui::Rect& v = w.interact_rect;
                EXPECT_TRUE(v.max.x > v.min.x && v.min.x <= r.min.x + slack && v.max.x >= r.max.x - slack)
                    << "'" << name << "' spans x " << r.min.x << ".." << r.max.x << " but shows " << v.min.x << ".."
                    << v.max.x;
            }
        }
        EXPECT_GT(drawn, 0) << "'" << name << "' is not drawn";
    }
};

TEST_F(AssemblyPagesFit, TheNewConfigurationRow) {
    for (std::string_view name : {"Assembly configuration", "New configuration name", "New configuration"})
        expect_shown_whole(name);
}

TEST_F(AssemblyPagesFit, TheMateEditorsAlignmentChoicesAndSlotHeading) {
    ui::cmd_begin_mate(app->state);
    frames(4);
    ASSERT_TRUE(app->state.mate_editor.open);
    for (std::string_view choice : {"Closest", "Aligned", "Anti-aligned"}) expect_shown_whole(choice);
    app->state.mate_editor.kind = mate_kind::Slot{};
    frames(4);
    expect_shown_whole("Slot centerline (component B local frame)");
}

TEST_F(AssemblyPagesFit, TheExplodedViewEditorsDirectionFields) {
    ui::dispatch_app_command(app->state, ui::CommandKind::BeginExplodedView);
    frames(4);
    ASSERT_TRUE(app->state.assembly_windows_state.explode_editor.open);
    for (std::string_view axis : {"Direction X", "Direction Y", "Direction Z"}) expect_shown_whole(axis);
    // Each field sits beside its label, so a click on it lands in the panel, not on the view.
    const float view_left = view_rect().min.x;
    int fields = 0;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.role != ui::AccessRole::Slider || n.labelled_by.empty() || !n.bounds) continue;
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
        app->state.assembly.mates.push_back(std::move(mate));
    }
    ui::cmd_refresh_assembly(app->state);
    frames(4);
    ASSERT_TRUE(app->state.mate_solve_report);
    ASSERT_EQ(app->state.mate_solve_report->unresolved_names.size(), 2u) << app->state.status_text;
    expect_shown_whole("Skipped: Distance1, Coincident1 (entity unavailable)");
    expect_shown_whole("Select exactly two components to measure clearance.");
}

}  // namespace
}  // namespace cad
