// What a user met in the real window, each checked there after its mend:
// - a component's Appearance menu in an assembly, from its row's context menu: the "Color" label,
//   its swatch, the "Roughness" label, its slider and the slider's value each stand apart, the value
//   beside the slider rather than under its grab.
// The drawing tools' rows are checked with the others that ran off their panel
// (clip_workflow_fixes_program_test.cpp).
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

// Last: X11's macros (None, ...) would reach the headers after it.
#include "main_window_fixture.h"

namespace cad {
namespace {

class RowsWindow : public test::AccessibleMainWindow {};

TEST_F(RowsWindow, ComponentAppearanceMenuKeepsItsLabelsAndControlsApart) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    test::saved_box_part(dir.path(), "plate.cadpart", 100, 60, 10);
    ui::dispatch_app_command(app->state, ui::CommandKind::NewAssembly);
    frames(3);
    ASSERT_EQ(app->state.active_session().editor_mode, ui::EditorMode::Assembly) << app->state.status_text;
    app->state.active_session().file_path = dir / "top.cadasm";
    (void)new_component_instance(app->state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    ui::mark_assembly_changed(app->state.active_session());
    frames(6);

    const ui::AccessNode* row = nullptr;
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        if (n.label.starts_with("Name of plate") && n.bounds) row = &n;
    ASSERT_NE(row, nullptr) << "the component's row";
    ASSERT_TRUE(click(x, *w, row, Button3));
    const ui::AccessNode* appearance = shown_once(ui::AccessRole::MenuItem, "Appearance");
    ASSERT_NE(appearance, nullptr);
    ASSERT_TRUE(click(x, *w, appearance));
    frames(3);

    const std::vector<std::pair<ui::AccessRole, std::string_view>> parts{{ui::AccessRole::Label, "Color"},
                                                                         {ui::AccessRole::Button, "Component color"},
                                                                         {ui::AccessRole::Label, "Roughness"},
                                                                         {ui::AccessRole::Slider, "Roughness"},
                                                                         {ui::AccessRole::Label, "0.45"}};
    std::vector<const ui::AccessNode*> nodes;
    for (const auto& [role, name] : parts) {
        nodes.push_back(shown_once(role, name));
        ASSERT_NE(nodes.back(), nullptr) << "no '" << name << "'";
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            const ui::AccessBounds& a = *nodes[i]->bounds;
            const ui::AccessBounds& b = *nodes[j]->bounds;
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << "'" << parts[i].second << "' (" << a.left << ".." << a.right << ", " << a.top << ".."
                               << a.bottom << ") overlaps '" << parts[j].second << "' (" << b.left << ".." << b.right
                               << ", " << b.top << ".." << b.bottom << ")";
        }
    }
    // Each label stands left of its control, on its row; the value right of the slider.
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_LT(nodes[i]->bounds->right, nodes[i + 1]->bounds->left) << parts[i].second;
        EXPECT_LT(nodes[i]->bounds->top, nodes[i + 1]->bounds->bottom) << parts[i].second;
        EXPECT_GT(nodes[i]->bounds->bottom, nodes[i + 1]->bounds->top) << parts[i].second;
    }
}

}  // namespace
}  // namespace cad
