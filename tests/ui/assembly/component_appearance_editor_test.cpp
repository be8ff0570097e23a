// The component appearance and configuration editors:
// - a drag is shown live and becomes one "set component appearance" step at its end, which undo
//   takes back to an absent override; an unchanged editor records nothing;
// - a pending edit of one component is committed as its own step before another component's
//   edit starts, so both changes can be undone;
// - the change goes to the whole selection when the component is selected, else to it alone;
//   Clear removes the override the same way;
// - the configuration list: the part's names in byte order, a stored name the part lacks still
//   listed; a choice is one "set component configuration" step with its status line, the same
//   choice again none.
#include <gtest/gtest.h>

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_appearance_editor.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Edits the look and the configuration of four components that share one part path, then checks
// the values, undo labels and status text. An edit arrives as a whole look plus a flag that ends
// the gesture. Steps without the flag change the component but leave the history alone until a
// closing step, or a step on another component, commits them. Components are addressed by
// insertion order through ids. The last test goes through real UI frames; the others call the
// editor functions directly.
class AppearanceEditorTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        // The components go straight into the assembly and leave no undo entry, so the tests can
        // count steps from zero.
        for (const char* name : {"A", "B", "C", "D"})
            ids.push_back(
                insert_component(state.active_session().assembly(), name, RelativePath{"parts/Block.cadpart"}));
    }
    // Looks the component up on each call, so no reference is held across edits of the component
    // list. The id must still be in the assembly, as the result is dereferenced unchecked.
    ComponentInstance& component(std::size_t i) { return *find_component(state.active_session().assembly(), ids[i]); }
    // A drag of the roughness through the values, released at the last.
    void drag_roughness(std::size_t i, std::initializer_list<float> values) {
        // The look is read once, before the first step, so its colour stays at the starting value
        // while the roughness varies.
        Appearance look = appearance_editor_value(state.active_session(), ids[i]);
        std::size_t left = values.size();
        for (float v : values) {
            look.roughness = v;
            // Only the last value carries the closing flag: with {0.7, 0.8} left drops to 1, then
            // to 0, which ends the gesture. An empty list makes no step and commits nothing.
            appearance_editor_step(state.active_session(), ids[i], look, --left == 0);
        }
    }
    bool undo() { return assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()); }

    std::vector<ComponentId> ids;
};

TEST_F(AppearanceEditorTest, ADragIsOneStepThatUndoTakesBack) {
    // Without an override the editor still gets a complete look to start from.
    EXPECT_EQ(appearance_editor_value(state.active_session(), ids[0]), (Appearance{{0.62f, 0.64f, 0.68f}, 0.45f}));
    appearance_editor_step(state.active_session(), ids[0], appearance_editor_value(state.active_session(), ids[0]),
                           true);
    EXPECT_EQ(undo_count(), 0u) << "opening the editor records nothing";

    Appearance look = appearance_editor_value(state.active_session(), ids[0]);
    look.roughness = 0.6f;
    appearance_editor_step(state.active_session(), ids[0], look, false);
    EXPECT_EQ(component(0).appearance->roughness, 0.6f) << "shown while dragging";
    EXPECT_EQ(undo_count(), 0u);
    // The 0.6 step is still open, so this continues the same gesture: 0.6, 0.7, then 0.8 with the
    // closing flag. All three become one entry whose earlier state is the absent override.
    drag_roughness(0, {0.7f, 0.8f});
    EXPECT_EQ(component(0).appearance->roughness, 0.8f);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"});
    ASSERT_TRUE(undo());
    EXPECT_FALSE(component(0).appearance) << "back to no override at all";
}

TEST_F(AppearanceEditorTest, APendingEditOfAnotherComponentIsCommittedFirst) {
    Appearance look = appearance_editor_value(state.active_session(), ids[0]);
    look.color = {1, 0, 0};
    appearance_editor_step(state.active_session(), ids[0], look, false);  // A is pending, not released
    look.color = {0, 0, 1};
    appearance_editor_step(state.active_session(), ids[1], look, false);  // B starts before A's gesture ended
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"}) << "A became its own step";
    appearance_editor_step(state.active_session(), ids[1], look, true);
    EXPECT_EQ(undo_count(), 2u);
    EXPECT_EQ(component(0).appearance->color, (Vec3f{1, 0, 0}));
    EXPECT_EQ(component(1).appearance->color, (Vec3f{0, 0, 1}));
    // Undo runs newest first: B loses its override while A keeps its red, and the second undo
    // removes A's.
    ASSERT_TRUE(undo());
    EXPECT_FALSE(component(1).appearance);
    EXPECT_TRUE(component(0).appearance);
    ASSERT_TRUE(undo());
    EXPECT_FALSE(component(0).appearance) << "A's change did not escape the history";
}

TEST_F(AppearanceEditorTest, SelectedComponentsChangeTogether) {
    assembly_tab_state(state.active_session()).selected_component = ids[0];
    assembly_tab_state(state.active_session()).selected_components = {ids[1], ids[2]};
    // The edit starts on a member of the set, not on the primary selected component, and must
    // still reach components 0, 1 and 2 as one step.
    drag_roughness(1, {0.2f});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(component(i).appearance->roughness, 0.2f) << i;
    EXPECT_FALSE(component(3).appearance);
    EXPECT_EQ(undo_count(), 1u);

    drag_roughness(3, {0.9f});
    EXPECT_EQ(component(3).appearance->roughness, 0.9f);
    EXPECT_EQ(component(0).appearance->roughness, 0.2f) << "an unselected component changes alone";

    // Clearing through any selected component works on the whole selection; component 3 lies
    // outside it and keeps its 0.9.
    clear_component_appearance(state.active_session(), ids[2]);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(component(i).appearance) << i;
    EXPECT_TRUE(component(3).appearance);
    EXPECT_EQ(undo_labels().back(), "set component appearance");
}

TEST_F(AppearanceEditorTest, CommitFindsTheOverrideGoneAndRecordsNothing) {
    Appearance look = appearance_editor_value(state.active_session(), ids[0]);
    look.roughness = 0.7f;
    appearance_editor_step(state.active_session(), ids[0], look, false);
    component(0).appearance.reset();  // cleared underneath while pending
    // The override is absent both before the gesture and now, so the closing step has no
    // difference to record.
    appearance_editor_step(state.active_session(), ids[0], appearance_editor_value(state.active_session(), ids[0]),
                           true);
    EXPECT_EQ(undo_count(), 0u);
    (void)delete_component(state.active_session().assembly(), ids[1]);
    // The id no longer names a component, yet the step arrives with a changed look and the closing
    // flag.
    appearance_editor_step(state.active_session(), ids[1], look, true);
    EXPECT_EQ(undo_count(), 0u) << "a component that is gone records nothing";
}

TEST_F(AppearanceEditorTest, ConfigurationChoicesAndChange) {
    EXPECT_TRUE(component_configuration_choices(state.active_session(), ids[0]).empty())
        << "a part not loaded offers none";
    // With no model loaded, the stored name is the only entry the list can offer.
    component(0).configuration = "Custom";
    EXPECT_EQ(component_configuration_choices(state.active_session(), ids[0]), std::vector<std::string>{"Custom"});

    ComponentModel model;
    // Indexing adds an entry with default content; only the names matter here.
    model.document.configurations["Short"];
    model.document.configurations["Long"];
    model.document.configurations["long"];
    // The model is cached for configuration "Long" under component 1's path, while component 0
    // asks with "Custom" stored. The names are therefore found by part, whichever configuration
    // the cached model was made for.
    assembly_tab_state(state.active_session())
        .component_model_cache.emplace(
            ComponentModelKey{component_model_key(state.active_session().file_path, component(1)).path,
                              std::string("Long")},
            std::move(model));
    // In byte order capitals precede small letters, so "long" follows "Short". "Custom" is not in
    // the part and comes last, although it would sort first.
    EXPECT_EQ(component_configuration_choices(state.active_session(), ids[0]),
              (std::vector<std::string>{"Long", "Short", "long", "Custom"}));

    choose_component_configuration(AssemblyContext{state}, ids[0], std::string("Short"));
    EXPECT_EQ(component(0).configuration, "Short");
    EXPECT_EQ(state.status_text, "Changed component configuration to Short");
    // An empty choice means the part's default and is reported as "Default".
    choose_component_configuration(AssemblyContext{state}, ids[0], std::nullopt);
    EXPECT_FALSE(component(0).configuration);
    EXPECT_EQ(state.status_text, "Changed component configuration to Default");
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"set component configuration", "set component configuration"}));
    choose_component_configuration(AssemblyContext{state}, ids[0], std::nullopt);
    EXPECT_EQ(undo_count(), 2u) << "the choice already made is no edit";
}

TEST_F(AppearanceEditorTest, ConfigurationComboShowsTheChoice) {
    component(2).configuration = "Custom";
    TestUi ui;
    auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(500, 400));
            ImGui::Begin("properties");
            // The current configuration is read again in each frame, so the combo follows a choice
            // made in the previous one.
            component_configuration_editor(ctx, AssemblyContext{state}, ids[2], component(2).configuration);
            // A fresh id matches no component; the editor has to get through the frame with it.
            component_configuration_editor(ctx, AssemblyContext{state}, ComponentId::new_id(), std::nullopt);
            ImGui::End();
        });
    };
    // The first frame fills the access tree that the label lookup reads.
    frame();
    const AccessNode* combo = ui.access().find_by_label("Configuration for C");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->value, "Custom");
    ASSERT_TRUE(ui.request_click("Configuration for C"));
    // This frame handles the click and opens the list; "Default" can be clicked only once it is
    // there.
    frame();
    ASSERT_TRUE(ui.request_click("Default"));
    frame();
    EXPECT_FALSE(component(2).configuration);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component configuration"});
}

}  // namespace
}  // namespace cad::ui
