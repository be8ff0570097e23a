// The tree's menus in the real window, driven by pointer clicks sent through the X server: a right
// click on a feature row opens its menu, a left click on Suppress suppresses the feature as one
// step and closes the menu; on the Configurations tab the configuration drop-down opens its list.
// A sketch no feature uses is drawn where it was made: at the rollback bar, or after the feature
// whose face it lies on.
#include "document/history.h"
#include "sketch/sketch.h"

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
    ASSERT_FALSE(state.active_session().part_history().undo_entries.empty());
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "suppress");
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

TEST_F(TreeMenusWindow, LooseSketchesAreDrawnWhereTheyWereMade) {
    ui::AppState& state = app->state;
    Document& part = state.active_session().part;
    const FeatureId extrude = insert_feature_node(part, "Extrude1", ExtrudeBoss{});
    insert_feature_node(part, "Fillet1", Fillet{});
    insert_feature_node(part, "Hole1", Hole{});
    // Rolled back above Hole1, a sketch on the Top plane and one on Extrude1's face.
    part.rollback_index = 2;
    add_sketch(part, SketchNode{"AtTheBar", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    add_sketch(part, SketchNode{"OnTheFace", sketch::new_sketch(),
                                plane_ref::Face{GeometryRef{.owning_feature = extrude}}, true});
    OPEN_WINDOW_FOR_KEYS(x, w);
    std::vector<std::string> rows;
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        if (n.role == ui::AccessRole::TreeItem &&
            (n.label == "Extrude1" || n.label == "Fillet1" || n.label == "Hole1" || n.label == "AtTheBar" ||
             n.label == "OnTheFace"))
            rows.push_back(n.label);
    EXPECT_EQ(rows, (std::vector<std::string>{"Extrude1", "OnTheFace", "Fillet1", "AtTheBar", "Hole1"}));
}

}  // namespace
}  // namespace cad
