// The tree's menus in the real window, driven by pointer clicks sent through the X server: a right
// click on a feature row opens its menu, a left click on Suppress suppresses the feature as one
// step and closes the menu; on the Configurations tab the configuration drop-down opens its list.
#include "document/history.h"

// The X11 headers come last: they define macros such as None.
#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

using TreeMenusWindow = AccessibleMainWindow;

TEST_F(TreeMenusWindow, RightClickThenSuppressSuppressesTheFeature) {
    ui::AppState& state = app->state;
    const FeatureId extrude = insert_feature_node(state.active_session().part, "Extrude1", ExtrudeBoss{});
    insert_feature_node(state.active_session().part, "Fillet1", Fillet{});
    OPEN_WINDOW_FOR_KEYS(x, w);

    // The row is not selected yet: the right click selects it and its menu stays open (the
    // properties panel appearing with the selection once closed it).
    ASSERT_TRUE(click(x, *w, "Extrude1", Button3));
    EXPECT_EQ(state.active_session().selection.size(), 1u);
    ASSERT_NE(node("Suppress feature"), nullptr) << "the menu's toolbar is open";
    ASSERT_TRUE(click(x, *w, "Suppress"));
    EXPECT_TRUE(find_feature(state.active_session().part, extrude)->suppressed);
    ASSERT_FALSE(state.active_session().part_history.undo_entries.empty());
    EXPECT_EQ(state.active_session().part_history.undo_entries.back().label, "suppress");
    EXPECT_EQ(node("Suppress feature"), nullptr) << "the click closed the menu";
}

TEST_F(TreeMenusWindow, TheConfigurationDropDownListsDefault) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ASSERT_TRUE(click(x, *w, "Configurations"));
    ASSERT_NE(node("+ New configuration"), nullptr);
    const ui::AccessNode* combo = node("Configuration");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->value, "Default");
    ASSERT_TRUE(click(x, *w, "Configuration"));
    combo = node("Configuration");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->expanded, true) << "the click opened the list";
    // The open list's entry, besides the tab's own row.
    int defaults = 0;
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        if (n.label == "Default") ++defaults;
    EXPECT_GE(defaults, 2) << "the open list offers Default";
}

}  // namespace
}  // namespace cad
