// The editing banner's way back, on real part and assembly files:
// - which button follows the pill: "Back to {assembly}" only for a part opened from an assembly
//   (in part mode), the command's cancel only in the sketch a profile command waits for, none
//   in drawing or assembly mode; the cancel caption of each command kind;
// - the assembly's name: its tab's title, its file's stem once the tab is gone, none for an
//   unsaved assembly that was closed; another tab editing the part in context;
// - in the real status bar: each button found through the accessibility table, clicked, and
//   its effect (back in the assembly tab; the command cancelled with its sketch).
#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/status_widgets.h"
#include "ui/kit/test_context.h"
#include "ui/part/profile_commands.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/editing_banner.h"
#include "ui/shell/status_bar.h"
#include "ui/state/document_tabs.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using Action = EditingBannerButton::Action;
using Kind = ProfileCommandKind;

class EditingBanner : public cad::test::AssemblySessionTest {
protected:
    // The assembly saved as top.cadasm with one block; then the block's part opened from it.
    void open_part_from_assembly() {
        const ComponentId id =
            insert_component_file(AssemblyContext{state}, write_block("Block.cadpart"), std::nullopt);
        ASSERT_TRUE(write_document_to_path(state, dir / "top.cadasm").has_value());
        assembly_session = state.active_session().id;
        cmd_open_component_part(state, id);
        ASSERT_EQ(state.active_session().editor_mode, EditorMode::Part);
        ASSERT_NE(state.active_session().id, assembly_session);
    }
    // A profile command of `kind` in part mode, its new sketch on the Front plane now open.
    void sketch_for(Kind kind) {
        state.active_session().editor_mode = EditorMode::Part;
        ASSERT_TRUE(begin_extrude_feature(state, kind));
        state.active_session().selection = {SelectionItem::reference_plane(0)};
        ASSERT_TRUE(create_profile_sketch(state));
        ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    }

    std::uint64_t assembly_session = 0;
};

const EditingBannerButton kBack{Action::ReturnToAssembly, "Back to top",
                                "Go back to the assembly this part was opened from"};

TEST_F(EditingBanner, TheButtonFitsTheSituation) {
    struct Case {
        const char* situation;
        std::function<void()> setup;
        std::optional<EditingBannerButton> button;
    };
    const Case cases[] = {
        {"a part opened on its own", [this] { state.active_session().editor_mode = EditorMode::Part; }, std::nullopt},
        {"a part opened from an assembly", [this] { open_part_from_assembly(); }, kBack},
        {"a sketch of a part opened from an assembly",
         [this] {
             open_part_from_assembly();
             state.active_session().editor_mode = EditorMode::Sketch;
         },
         std::nullopt},
        {"a drawing of a part opened from an assembly",
         [this] {
             open_part_from_assembly();
             state.active_session().editor_mode = EditorMode::Drawing;
         },
         std::nullopt},
        {"the assembly", [] {}, std::nullopt},
        {"a sketch opened by Extruded Boss/Base", [this] { sketch_for(Kind::Boss); },
         EditingBannerButton{Action::CancelProfileFeature, "Cancel Boss/Base", ""}},
        {"a sketch opened by Revolved Cut", [this] { sketch_for(Kind::RevolvedCut); },
         EditingBannerButton{Action::CancelProfileFeature, "Cancel Revolved Cut", ""}},
        {"a sketch edited on its own",
         [this] {
             sketch_for(Kind::Boss);
             state.active_session().part_mode->panel_edit.profile_step.reset();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        state = make_state();
        c.setup();
        EXPECT_EQ(editing_banner_button(state), c.button);
    }
}

TEST(EditingBannerCaption, EachProfileCommandHasItsCancelAndPlainSketchNone) {
    const std::pair<Kind, std::optional<std::string_view>> cases[] = {
        {Kind::Boss, "Cancel Boss/Base"},
        {Kind::Cut, "Cancel Cut"},
        {Kind::HoleWizard, "Cancel Hole Wizard"},
        {Kind::BaseFlange, "Cancel Base Flange"},
        {Kind::Revolve, "Cancel Revolve"},
        {Kind::RevolvedCut, "Cancel Revolved Cut"},
        {Kind::Sketch, std::nullopt},
    };
    for (const auto& [kind, caption] : cases) EXPECT_EQ(profile_cancel_caption(kind), caption);
}

TEST_F(EditingBanner, TheAssemblyIsNamedByItsTabOrItsFile) {
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_EQ(parent_assembly_name(state), std::nullopt) << "a part opened on its own";

    state = make_state();
    open_part_from_assembly();
    EXPECT_EQ(parent_assembly_name(state), "top");
    // The assembly's tab closed: its file is still the way back.
    const std::size_t part_tab = state.active_tab;
    ASSERT_TRUE(close_tab_at(state, part_tab == 0 ? 1 : 0));
    EXPECT_EQ(parent_assembly_name(state), "top");
    EXPECT_EQ(editing_banner_button(state), kBack);

    // An unsaved assembly whose tab was closed leaves no name and no button.
    state = make_state();
    const ComponentId id = insert_component_file(AssemblyContext{state}, write_block("Other.cadpart"), std::nullopt);
    state.active_session().assembly_saved_revision = state.active_session().assembly_history().current_revision;
    cmd_open_component_part(state, id);
    ASSERT_TRUE(close_tab_at(state, state.active_tab == 0 ? 1 : 0));
    EXPECT_EQ(parent_assembly_name(state), std::nullopt);
    EXPECT_EQ(editing_banner_button(state), std::nullopt);

    // No recorded way back, but another tab edits this part's file in context: that assembly
    // is named, though Back to Assembly has no way to it, so the banner offers no button.
    state = make_state();
    titled("top.cadasm");
    const fs::path block = write_block("Block.cadpart");
    assembly_tab_state(state.active_session()).in_context_edit.emplace();
    assembly_tab_state(state.active_session()).in_context_edit->part_path = block;
    state.active_session().editor_mode = EditorMode::Part;
    push_session_tab(state, new_part_document("Block"), EditorMode::Part, std::nullopt, block);
    EXPECT_EQ(parent_assembly_name(state), "top");
    EXPECT_EQ(editing_banner_button(state), std::nullopt);
    state.active_session().file_path = dir / "Other.cadpart";
    EXPECT_EQ(parent_assembly_name(state), std::nullopt) << "a different part";
}

TEST_F(EditingBanner, TheStatusBarButtonsGoBackAndCancel) {
    open_part_from_assembly();
    const std::size_t part_tab = state.active_tab;
    CadApp app;
    app.state = std::move(state);
    app.services.status_bar = status_bar_panel;
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    install_fonts(ui.ctx());
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); }); };
    const auto node = [&](std::string_view label) { return ui.access().find_by_label(label); };

    frame();
    const AccessNode* back = node("Back to top");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->description, "Go back to the assembly this part was opened from");
    const AccessNode* pill = node("Editing Part");
    ASSERT_TRUE(pill && pill->bounds && back->bounds);
    EXPECT_LT(pill->bounds->right, back->bounds->left) << "the button follows the pill";
    EXPECT_GT(back->bounds->top, 900 - kStatusRowHeight - 1) << "in the status row";
    ASSERT_TRUE(ui.request_click("Back to top"));
    frame();
    EXPECT_EQ(app.state.active_session().id, assembly_session);
    EXPECT_EQ(app.state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(app.state.status_text, "Switched to " + (dir / "top.cadasm").string());
    frame();
    EXPECT_EQ(node("Back to top"), nullptr);

    // The part again, with Extruded Boss/Base drawing its profile in a new sketch.
    ASSERT_TRUE(switch_to_tab(app.state, part_tab));
    ASSERT_TRUE(begin_extrude_feature(app.state, Kind::Boss));
    app.state.active_session().selection = {SelectionItem::reference_plane(0)};
    ASSERT_TRUE(create_profile_sketch(app.state));
    const SketchId made = *app.state.active_session().active_sketch;
    frame();
    EXPECT_EQ(node("Back to top"), nullptr) << "no way back from a sketch";
    ASSERT_NE(node("Cancel Boss/Base"), nullptr);
    ASSERT_TRUE(ui.request_click("Cancel Boss/Base"));
    frame();
    // The part goes back to the revision the command began from (its own "cancelled" text then
    // gives way to the rebuild's).
    EXPECT_EQ(app.state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(app.state.active_session().part.sketches.contains(made)) << "the command's own sketch is gone";
    EXPECT_FALSE(app.state.active_session().part_mode->panel_edit.profile_step);
}

}  // namespace
}  // namespace cad::ui
