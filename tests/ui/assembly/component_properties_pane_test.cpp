// The Properties panel of assembly mode, drawn headless over an assembly of real block parts:
// what it says without a component, the component's name, and its placement fields, whose typed
// values move the component at once and make one "move component" step, while values already
// where the component is make none. Rotations read back from the quaternion.
#include "ui/assembly/component_properties_pane.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "assembly/placement.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_insert.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

class ComponentPropertiesPane : public cad::test::AssemblySessionTest {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(320, 760));
            ImGui::Begin("properties", nullptr, ImGuiWindowFlags_NoSavedSettings);
            component_properties_pane(ctx, AssemblyContext{state});
            ImGui::End();
        });
    }
    // The field that the label names.
    const AccessNode* field(std::string_view name) {
        const AccessNode* named = ui.access().find_by_label(name);
        if (!named) return nullptr;
        for (const AccessNode& n : ui.access().nodes())
            if (std::ranges::find(n.labelled_by, named->id) != n.labelled_by.end()) return &n;
        return nullptr;
    }
    void set_value(std::string_view name, std::string text) {
        const AccessNode* f = field(name);
        ASSERT_TRUE(f) << name;
        ui.access().push_request({f->id, AccessAction::SetValue, std::move(text)});
        frame();
        frame();
    }
    TestUi ui;
};

TEST_F(ComponentPropertiesPane, NamesThePlacementAndMovesTheComponentInOneStep) {
    frame();
    EXPECT_TRUE(ui.access().find_by_label("No component selected."));

    const std::filesystem::path block = write_block("Block.cadpart");
    insert_component_file(AssemblyContext{state}, block, std::nullopt);
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    const ComponentId id = state.active_session().assembly().components[0].id;
    assembly_tab_state(state.active_session()).selected_component = id;
    state.active_session().assembly_history().undo_entries.clear();
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Name: Block"));
    EXPECT_TRUE(ui.access().find_by_label("Position X"));
    EXPECT_TRUE(ui.access().find_by_label("Rotation Z"));

    // The same value again moves nothing and records nothing.
    set_value("Position X", "0");
    EXPECT_TRUE(undo_labels().empty());

    set_value("Position X", "12.5");
    EXPECT_EQ(state.active_session().assembly().components[0].transform.translation[0], 12.5);
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"move component"}));

    set_value("Rotation Z", "90");
    const Vec3 angles = quaternion_to_euler_deg(state.active_session().assembly().components[0].transform.rotation);
    EXPECT_NEAR(angles[2], 90, 1e-9);
    EXPECT_EQ(state.active_session().assembly().components[0].transform.translation[0], 12.5) << "the position stays";
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"move component", "move component"}));

    state.active_session().assembly().components.clear();
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Component no longer exists."));
}

TEST(ComponentPropertiesValues, NoiseShowsAsZero) {
    EXPECT_EQ(shown_placement_value(4e-10), 0.0);
    EXPECT_EQ(shown_placement_value(-4e-10), 0.0);
    EXPECT_EQ(shown_placement_value(1e-8), 1e-8);
    EXPECT_EQ(shown_placement_value(-90), -90);
}

}  // namespace
}  // namespace cad::ui
