// The Reference Planes command over the part's and the assembly's standard planes:
// - any plane shown hides all three, none shown shows all three, as one undo step on a part that
//   names what changed (one plane by its name), and the View menu's tick follows;
// - a selected plane that is hidden leaves the selection, other items keep their order;
// - in assembly mode the assembly's own flags change, the part and its history stay untouched.
#include "ui/view3d/core/plane_visibility.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/menus.h"
#include "ui/state/app_command.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

TEST(ToggleReferencePlanes, PartPlanesChangeAsOneNamedUndoStep) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    struct Case {
        const char* what;
        StandardPlaneVisibility before;
        StandardPlaneVisibility after;
        const char* label;
    };
    const Case cases[] = {
        {"only Top shown hides all three", {true, false, false}, {false, false, false}, "hide Top plane"},
        {"two shown hide all three", {true, false, true}, {false, false, false}, "hide reference planes"},
        {"all shown hides all three", {true, true, true}, {false, false, false}, "hide reference planes"},
        {"none shown shows all three", {false, false, false}, {true, true, true}, "show reference planes"},
    };
    for (const Case& c : cases) {
        state.active_session().part.standard_plane_visibility = c.before;
        const std::size_t steps = state.active_session().part_history().undo_entries.size();
        execute_app_command(state, AppCommand(CommandKind::ToggleReferencePlanes));
        EXPECT_EQ(state.active_session().part.standard_plane_visibility, c.after) << c.what;
        ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1) << c.what;
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, c.label) << c.what;
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().snapshot.standard_plane_visibility,
                  c.before)
            << c.what;
        EXPECT_EQ(reference_planes_ticked(ConstViewContext{state}), c.after.xy) << c.what;
    }
}

TEST(ToggleReferencePlanes, HiddenPlanesLeaveTheSelection) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    const SelectionItem face = SelectionItem::face(cad::test::fixed_id<FeatureId>(1).bytes(), 3);
    const SelectionItem top = SelectionItem::reference_plane(0), right = SelectionItem::reference_plane(1);

    // Right is selected but hidden (the selection keeps it drawn): hiding Top does not touch it.
    state.active_session().part.standard_plane_visibility = {true, false, false};
    state.active_session().selection = {top, face, right};
    cmd_toggle_reference_planes(ViewContext{state});
    ASSERT_EQ(state.active_session().selection.size(), 2u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection[0], face));
    EXPECT_TRUE(same_selection_item(state.active_session().selection[1], right));

    // Showing removes nothing.
    cmd_toggle_reference_planes(ViewContext{state});
    EXPECT_EQ(state.active_session().selection.size(), 2u);
}

TEST(ToggleReferencePlanes, AssemblyFlagsChangeWithoutUndo) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().editor_mode = EditorMode::Assembly;
    state.active_session().part.standard_plane_visibility = {true, true, true};
    state.assembly_plane_visibility = {0, 1, 0};  // only Top, kept second
    state.active_session().selection = {SelectionItem::reference_plane(0), SelectionItem::reference_plane(2)};

    cmd_toggle_reference_planes(ViewContext{state});
    EXPECT_EQ(state.assembly_plane_visibility, (std::array<std::uint8_t, 3>{0, 0, 0}));
    ASSERT_EQ(state.active_session().selection.size(), 1u)
        << "Top was shown and is now hidden; Front was hidden already";
    EXPECT_EQ(state.active_session().selection[0].plane, 2);
    EXPECT_FALSE(reference_planes_ticked(ConstViewContext{state}));

    cmd_toggle_reference_planes(ViewContext{state});
    EXPECT_EQ(state.assembly_plane_visibility, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(state.active_session().part.standard_plane_visibility, (StandardPlaneVisibility{true, true, true}));
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
}

}  // namespace
}  // namespace cad::ui
