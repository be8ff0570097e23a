// What the part wing keeps in its slot of a tab: it goes to the background and comes back with its
// tab, a new tab starts from the defaults, a document taken into the tab drops it, and the lower
// wings' questions about it (a window over the view, the hole a positions sketch previews) read the
// live tab's; the same for what it keeps beside the live tab's session (the feature tree, the open
// feature page), which the floor and the lower wings ask about through the part wing's answers.
#include "ui/part/part_tab_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "app_fixture.h"
#include "document/document.h"
#include "support/temp_dir.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_questions.h"
#include "ui/state/session_summaries.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {
namespace {

class PartTabStateTest : public cad::test::TempDirTest {};

bool part_window_over_view(const AppState& app) {
    return viewport_mode(EditorMode::Part).window_over_view(app.active_session());
}

TEST_F(PartTabStateTest, KeptStateTravelsWithItsTabAndADocumentTakenInDropsIt) {
    AppState state = test::test_app_state(dir);
    PartTabState& first = part_tab_state(state.active_session());
    first.design_table.open = true;
    first.hole_wizard.plain_depth = 8.0;
    first.equations_edit.globals["w"] = PendingText{"25", "10"};
    ASSERT_TRUE(part_window_over_view(state));

    push_session_tab(state, new_part_document("T1"), EditorMode::Part, std::nullopt, std::nullopt);
    EXPECT_FALSE(part_window_over_view(state)) << "a new tab";
    EXPECT_TRUE(part_tab_state(state.active_session()).equations_edit.globals.empty());
    EXPECT_EQ(part_tab_state(state.active_session()).hole_wizard, hole_wizard_state_default());

    ASSERT_TRUE(switch_to_tab(state, 0));
    collect_session_summaries(state);
    const PartTabState& back = part_tab_state(state.active_session());
    EXPECT_TRUE(part_window_over_view(state)) << "the tab switched back to, after a summary of the others";
    EXPECT_DOUBLE_EQ(back.hole_wizard.plain_depth, 8.0);
    EXPECT_EQ(back.equations_edit.globals.at("w").text, "25");

    drop_tab_commands(state);
    EXPECT_FALSE(part_window_over_view(state)) << "a document taken into the tab";
    EXPECT_TRUE(part_tab_state(state.active_session()).equations_edit.globals.empty());
    EXPECT_EQ(part_tab_state(state.active_session()).hole_wizard, hole_wizard_state_default());
}

TEST_F(PartTabStateTest, TheTreeAndTheOpenPageTravelWithTheLiveTabAndTheLowerWingsAskForThem) {
    AppState state = test::test_app_state(dir);
    const FeatureId renamed = FeatureId::new_id();
    const SketchId drawn = SketchId::new_id();
    PartLiveTabState& live = part_live_tab(state.active_session().wings);
    FeatureDraft& draft = live.set_draft({.name = "Base-Flange1", .sheet_params = SheetParams{.thickness_mm = 2.5}});
    ASSERT_EQ(&draft, live.draft());
    live.tree.rename_slot(RenameKind::Feature).id = renamed.bytes();
    live.tree.has_keyboard_focus = true;
    live.tree.scroll_to_key = TreeKey::feature(renamed);

    // What the floor, the view and the sketch modes are told, against what the tab holds.
    const auto told = [&state] { return part_questions().open_page(state.active_session().wings); };
    const auto target = [&state] { return current_edit_target(ConstSketchContext{state}); };
    ASSERT_TRUE(told().draft() && !told().new_command() && !told().edited);
    EXPECT_EQ(*told().draft_name, "Base-Flange1");
    ASSERT_TRUE(*told().draft_sheet_params);
    EXPECT_DOUBLE_EQ((*told().draft_sheet_params)->thickness_mm, 2.5);
    EXPECT_TRUE(part_questions().tree_holds_feature(state.active_session().wings, renamed.bytes()));
    EXPECT_FALSE(part_questions().tree_holds_feature(state.active_session().wings, FeatureId::new_id().bytes()));
    EXPECT_TRUE(part_questions().tree_has_keyboard(state.active_session().wings));
    EXPECT_EQ(target(), (EditTarget{EditTargetKind::FeaturePage, {}, 0}));

    push_session_tab(state, new_part_document("T1"), EditorMode::Part, std::nullopt, std::nullopt);
    EXPECT_FALSE(told().draft() || told().new_command() || told().edited) << "a new tab";
    EXPECT_FALSE(part_questions().tree_holds_feature(state.active_session().wings, renamed.bytes()));
    EXPECT_FALSE(part_questions().tree_has_keyboard(state.active_session().wings));
    EXPECT_EQ(target(), std::nullopt);

    ASSERT_TRUE(switch_to_tab(state, 0));
    collect_session_summaries(state);
    ASSERT_TRUE(told().draft()) << "the tab switched back to, after a summary of the others";
    EXPECT_EQ(*told().draft_name, "Base-Flange1");
    EXPECT_TRUE(part_questions().tree_holds_feature(state.active_session().wings, renamed.bytes()));
    EXPECT_EQ(target(), (EditTarget{EditTargetKind::FeaturePage, {}, 0}));

    // A sketch command moves the tree's row and takes the keyboard through the same answers.
    part_questions().set_tree_row(state.active_session().wings, TreeKey::sketch(drawn));
    part_questions().release_tree_keyboard(state.active_session().wings);
    const FeatureTreeState& tree = part_live_tab(state.active_session().wings).tree;
    EXPECT_EQ(tree.current_key, TreeKey::sketch(drawn));
    EXPECT_FALSE(tree.scroll_to_key) << "the row is not scrolled to";
    EXPECT_FALSE(tree.has_keyboard_focus);

    // An edit of an existing feature names its feature; the edit target needs the feature itself.
    part_live_tab(state.active_session().wings).set_record_edit({.feature = renamed});
    EXPECT_TRUE(!told().draft() && told().edited == renamed);

    drop_tab_commands(state);
    EXPECT_FALSE(told().edited) << "a document taken into the tab";
    EXPECT_EQ(part_live_tab(std::as_const(state.active_session().wings)).tree.current_key, std::nullopt);
}

TEST_F(PartTabStateTest, ForgettingTypedEquationsKeepsTheTabTheyBelongTo) {
    AppState state = test::test_app_state(dir);
    EquationsEditState& typed = part_tab_state(state.active_session()).equations_edit;
    typed.session = 7;
    typed.globals["w"] = PendingText{"25", "10"};
    typed.new_name = "depth";
    forget_typed_equations(state.active_session());
    EXPECT_TRUE(typed.globals.empty());
    EXPECT_TRUE(typed.new_name.empty());
    EXPECT_EQ(typed.session, 7u);
}

TEST_F(PartTabStateTest, APositionsSketchPreviewsTheWizardsHoleOrSlot) {
    AppState state = test::test_app_state(dir);
    HoleWizardState& hole = part_tab_state(state.active_session()).hole_wizard;
    hole.diameter = 6.6;
    hole.slot_length = 14.0;
    hole.slot_angle = 0.5;
    struct Case {
        HoleWizardType type;
        std::optional<double> slot_length;
    } cases[] = {{HoleWizardType::Counterbore, std::nullopt}, {HoleWizardType::Slot, 14.0}};
    for (const Case& c : cases) {
        hole.hole_type = static_cast<std::uint8_t>(c.type);
        const std::optional<HolePreviewShape> shape =
            sketch_part_services().hole_position_shape(state.active_session());
        ASSERT_TRUE(shape);
        EXPECT_DOUBLE_EQ(shape->diameter, 6.6);
        EXPECT_DOUBLE_EQ(shape->slot_angle, 0.5);
        EXPECT_EQ(shape->slot_length, c.slot_length) << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace cad::ui
