// Nothing the main window shows is cut by its panel: the real window at 1440 x 900 and at
// 1280 x 720, with a rebuilt block in the part, its sketch's sheet-metal fields in the Properties
// panel, a feature page open, a drawing and an assembly.
// After each scene settles, two records of the frame must agree that everything is shown whole:
// - the draw lists: no glyph of a text is drawn beyond the left or right edge of the clip it is
//   drawn in (the window, child area or widget it belongs to), which is how "heet properties"
//   or a title running off the panel shows;
// - the widget records: no widget lies partly beyond the left or right edge of what its clip
//   shows (a field running past the panel's edge).
// Vertical clipping is left to the scrolling areas, whose last row may stand half out of view.
#include "main_window_fixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/commands/cancel_command.h"
#include "ui/commands/command_executor.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad {
namespace {

class LegiblePanels : public test::AccessibleMainWindow {
protected:
    // Both checks over the last frame, each cut named by the widget under it.
    void expect_nothing_cut(const std::string& scene) {
        for (const Cut& c : cut_glyphs())
            ADD_FAILURE() << scene << ": text cut by its clip in " << c.where << " at x " << c.left << ".." << c.right
                          << ", y " << c.top << " (" << what_is_at(c.left, c.top) << ")";
        for (const Cut& c : cut_widgets())
            ADD_FAILURE() << scene << ": " << c.where << " cut by its clip at x " << c.left << ".." << c.right << ", y "
                          << c.top << " (" << what_is_at((c.left + c.right) / 2, c.top + 2) << ")";
    }

    void resize(float width, float height) {
        shell->ui().request_inner_size(width, height);
        frames(6);
    }
    void at_both_sizes(const std::string& scene) {
        for (const auto& [w, h] : {std::pair{1440.0f, 900.0f}, std::pair{1280.0f, 720.0f}}) {
            resize(w, h);
            settle();
            expect_nothing_cut(fmt::format("{} at {}x{}", scene, w, h));
        }
    }
};

TEST_F(LegiblePanels, APartAndItsSheetMetalFields) {
    add_block_and_rebuild();
    at_both_sizes("a part with a block");

    // A sketch selected: the Properties panel with its Sheet Metal section open.
    ASSERT_FALSE(app->state.active_session().part.sketches.empty());
    app->state.active_session().selection = {
        ui::SelectionItem::sketch(app->state.active_session().part.sketches.begin()->first)};
    frames(3);
    const auto sheet_metal_section = [&]() -> const ui::AccessNode* {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label == "Sheet Metal" && n.role == ui::AccessRole::TreeItem) return &n;
        return nullptr;
    };
    ASSERT_TRUE(sheet_metal_section());
    shell->ui().access().push_request({sheet_metal_section()->id, ui::AccessAction::Click, {}});
    frames(3);
    ASSERT_TRUE(sheet_metal_section());
    ASSERT_EQ(sheet_metal_section()->toggled, true) << "the section opened";
    at_both_sizes("a sketch's sheet-metal fields");
}

TEST_F(LegiblePanels, TheBaseFlangePageBesideThePart) {
    add_block_and_rebuild();
    frames(3);
    ui::dispatch_app_command(app->state, ui::CommandKind::BeginBaseFlange);
    at_both_sizes("the Base Flange page");
    ui::cancel_active_command(app->state);
    frames(3);
}

TEST_F(LegiblePanels, ADrawingAndAnAssemblyBesideThePart) {
    add_block_and_rebuild();
    frames(3);

    ui::dispatch_app_command(app->state, ui::CommandKind::NewDrawing);
    at_both_sizes("a new drawing");

    // Past the unsaved-drawing prompt, which New Assembly asks first: the scene is the assembly.
    ui::execute_app_command(app->state, ui::CommandKind::NewAssembly);
    frames(3);
    ASSERT_EQ(app->state.active_session().editor_mode, ui::EditorMode::Assembly) << app->state.status_text;
    at_both_sizes("a new assembly");
}

}  // namespace
}  // namespace cad
