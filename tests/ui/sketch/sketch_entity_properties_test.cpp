// The sketch part of the Properties panel, drawn headless above the relations panel as the panel
// draws sketch mode: its sections appear once and nowhere outside sketch mode; a line that is not
// construction offers no revolve axis rows unless the sketch has an axis, and then only "Clear
// Axis"; a relation clicked there lands as one step.
#include "ui/sketch/sketch_entity_properties.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>

#include "document/undo.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/relations_panel.h"
#include "ui/sketch/sketch_mode_state.h"

namespace cad::ui {
namespace {

class SketchEntityProperties : public test::SketchModeTest {
protected:
    void SetUp() override {
        SketchModeTest::SetUp();
        install_fonts(ui.ctx());
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(300, 700));
            ImGui::Begin("properties");
            sketch_entity_properties(ctx, SketchContext{state});
            sketch_relations_panel(ctx, SketchContext{state}, id);
            ImGui::End();
        });
    }
    std::size_t count(std::string_view label) {
        const auto& nodes = ui.access().nodes();
        return static_cast<std::size_t>(
            std::ranges::count_if(nodes, [&](const AccessNode& n) { return n.label == label; }));
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    TestUi ui;
};

TEST_F(SketchEntityProperties, SectionsAppearOnceAndOnlyInSketchMode) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 7}});
    (void)sketch::solve_sketch_after_edit(sk());
    sketch_mode(state.active_session()).sketch_selection = {a, b};
    frame();
    EXPECT_EQ(count("Add Relations"), 1u);
    EXPECT_EQ(count("Parallel"), 1u);
    ASSERT_TRUE(ui.request_click("Parallel"));
    frame();
    ASSERT_EQ(sk().constraints.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u);

    state.active_session().editor_mode = EditorMode::Part;
    frame();
    EXPECT_FALSE(shown("Add Relations"));
}

TEST_F(SketchEntityProperties, RevolveAxisRowsNeedAConstructionLineOrAnAxis) {
    const SketchEntityId plain = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId axis = add(sketch::Line{{0, -10}, {0, 10}}, true);
    (void)sketch::solve_sketch_after_edit(sk());
    sketch_mode(state.active_session()).sketch_selection = {plain};
    frame();
    EXPECT_FALSE(shown("Revolve axis"));

    sk().revolve_axis = axis;
    frame();
    EXPECT_TRUE(shown("Revolve axis"));
    EXPECT_TRUE(shown("Clear Axis"));
    EXPECT_FALSE(shown("Mark as Axis"));
    EXPECT_FALSE(shown("Unmark as Axis"));
}

}  // namespace
}  // namespace cad::ui
