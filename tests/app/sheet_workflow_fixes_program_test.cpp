// Sheet-metal pages and windows a user met cut short, in the real window on the real kernel:
// - the Jog page's "Dimension position" box stood beside its label, and the label ran off the
//   page's edge ("Dimension pos");
// - the Sheet Metal Tables grids fitted their columns to the numbers alone, so their headings
//   showed cut to a letter or three ("G", "Thi", "A"), over an empty table as over a loaded one.
// Each widget named below must be drawn whole: nothing of it lies beyond what its window or its
// table cell shows.

// Before the fixture: X11's macros (None, ...) would reach it.
#include "support/sheet_part.h"
#include "ui/part/part_live_tab_state.h"

#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "document/undo.h"
#include "ui/commands/cancel_command.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad {
namespace {

class SheetWorkflowFixes : public test::AccessibleMainWindow {
protected:
    // A 100 x 60 Base Flange plate, 2 thick, with a sketch of one line across it on its top face,
    // rebuilt; the sketch's id.
    SketchId plate_with_a_line_across() {
        ui::AppState& state = app->state;
        SketchId line;
        record_undo_and_apply(state.active_session().part_history(), "add feature", state.active_session().part,
                              [&](Document& part) {
                                  test::add_base_flange(part, {0, 0}, {100, 60});
                                  line = test::add_sketch_at(part, "JogLine", 2, {sketch::Line{{0, 30}, {100, 30}}});
                                  part.gauge_table = {{16, 1.519}, {14, 2.0}};
                              });
        ui::request_rebuild(state.active_session());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((state.active_session().body_mesh_cache().empty() || state.active_session().rebuild_pending ||
                state.active_session().rebuild_generations.outstanding()) &&
               std::chrono::steady_clock::now() < end)
            frames(1);
        frames(3);
        return line;
    }

    // Whether the widget of that role and label was drawn in the last frame and shows whole.
    ::testing::AssertionResult shown_whole(ui::AccessRole role, std::string_view label) {
        const ui::AccessNode* found = nullptr;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == role && n.label == label) found = &n;
        if (!found) return ::testing::AssertionFailure() << "'" << label << "' is not drawn";
        shell->ui().make_current();
        // A selectable's rectangle reaches half the item spacing past its text, which the clip
        // may hide; more than that is a cut.
        const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
        for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
            if (w.id != found->id) continue;
            const ui::Rect& r = w.rect;
            const ui::Rect& v = w.interact_rect;
            if (v.min.x > r.min.x + slack || v.max.x < r.max.x - slack)
                return ::testing::AssertionFailure() << "'" << label << "' spans x " << r.min.x << ".." << r.max.x
                                                     << " but shows only " << v.min.x << ".." << v.max.x;
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "'" << label << "' has no widget record";
    }
};

TEST_F(SheetWorkflowFixes, TheJogPageShowsEveryLabelWhole) {
    const SketchId line = plate_with_a_line_across();
    app->state.active_session().selection = {ui::SelectionItem::sketch(line)};
    ui::dispatch_app_command(app->state, ui::CommandKind::BeginJog);
    frames(4);
    ASSERT_TRUE(part_live_tab(app->state.active_session().wings).draft()) << app->state.status_text;
    EXPECT_TRUE(shown_whole(ui::AccessRole::ComboBox, "Dimension position"));
    EXPECT_TRUE(shown_whole(ui::AccessRole::ComboBox, "Position"));
    ui::cancel_active_command(app->state);
    frames(3);
}

TEST_F(SheetWorkflowFixes, TheSheetMetalTablesShowTheirHeadingsWhole) {
    plate_with_a_line_across();
    ui::dispatch_app_command(app->state, ui::CommandKind::OpenSheetMetalTables);
    frames(4);
    ASSERT_TRUE(part_tab_state(app->state.active_session()).sheet_metal_tables_open);
    // The gauge grid over two loaded rows, whose numbers are narrower than the headings.
    for (const char* heading : {"Gauge", "Thickness (mm)", "Active"})
        EXPECT_TRUE(shown_whole(ui::AccessRole::Label, heading));
    // The allowance grid while the part has no allowance rows.
    ui::select_sheet_table_kind(cad::ui::PartContext{app->state}, SheetTableKind::BendAllowance);
    frames(4);
    for (const char* heading : {"Thickness", "Radius", "Angle min", "Angle max", "Allowance", "Mode"})
        EXPECT_TRUE(shown_whole(ui::AccessRole::Label, heading));
}

}  // namespace
}  // namespace cad
