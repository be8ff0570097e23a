// The feature tree in the real window, driven through the X server: on a rebuilt block part a
// click on the feature's row selects it, F2 with a typed name and Enter renames it (the tree and
// the document read the new name, one undo step), and the arrow keys move the selection to the
// neighbouring rows and stop at the last one. A pick in the tree keeps F5 from the view until a
// click in the view takes the keys back. The filter bar opens from its toggle with a magnifier
// before its field; typed text hides the rows that do not match but never the Origin and the
// planes; Escape clears a filled field and closes an empty one.
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "document/undo.h"
#include "ui/state/edit_target.h"
#include "ui/state/sketch_context.h"

namespace cad {
namespace {

// The main window, raised and taking the keys, with the rebuilt block part in its tree.
class BlockTreeWindow : public AccessibleMainWindow {
protected:
    std::optional<Window> block_ready_for_keys(const X11Client& x) {
        // The window is found by its title before the edit marks the part unsaved.
        auto w = window_ready_for_keys(x);
        if (!w) return w;
        add_block_and_rebuild();
        frames(3);
        return w;
    }
};

TEST_F(BlockTreeWindow, TreeRowClickRenameAndArrows) {
    X11Client x;
    ASSERT_TRUE(x);
    const auto w = block_ready_for_keys(x);
    ASSERT_TRUE(w);
    ui::AppState& state = app->state;
    ASSERT_EQ(state.active_session().part.features.size(), 1u);
    const FeatureId feature = state.active_session().part.features[0].id;
    ASSERT_NE(node("Solid Bodies(1)"), nullptr) << "the rebuilt block's body folder";

    ASSERT_TRUE(click(x, *w, "Boss-Extrude1"));
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, ui::SelectionKind::Feature);
    EXPECT_EQ(state.active_session().selection[0].id, feature.bytes());
    EXPECT_EQ(node("Boss-Extrude1")->selected, true);

    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    x.tap(*w, XK_F2);
    frames(3);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).tree.rename_slot(ui::RenameKind::Feature).id)
        << "F2 opens the rename field";
    x.tap_with_ctrl(*w, XK_a);
    frames(2);
    for (KeySym k : {XK_b, XK_a, XK_s, XK_e}) {
        x.tap(*w, k);
        frames(2);
    }
    x.tap(*w, XK_Return);
    frames(4);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.rename_slot(ui::RenameKind::Feature).id);
    EXPECT_EQ(find_feature(state.active_session().part, feature)->name, "base");
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "rename feature");
    ASSERT_NE(node("base"), nullptr) << "the tree reads the new name";
    EXPECT_EQ(node("base")->role, ui::AccessRole::TreeItem);

    // Longer than a double click after the first click on this row: a second click that soon
    // opens the feature's page in the tree's place.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(click(x, *w, "base"));
    ASSERT_FALSE(ui::current_edit_target(ui::ConstSketchContext{state})) << "a single click, no page";
    x.tap(*w, XK_Up);
    frames(3);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, ui::SelectionKind::Body) << "the body row above the history";
    x.tap(*w, XK_Down);
    frames(3);
    EXPECT_EQ(state.active_session().selection[0].id, feature.bytes());
    x.tap(*w, XK_Down);
    frames(3);
    EXPECT_EQ(state.active_session().selection[0].id, feature.bytes()) << "the last row keeps the selection";
}

TEST_F(BlockTreeWindow, APickInTheTreeHoldsTheViewKeysUntilAClickInTheView) {
    X11Client x;
    ASSERT_TRUE(x);
    const auto w = block_ready_for_keys(x);
    ASSERT_TRUE(w);
    ui::AppState& state = app->state;
    const Camera before = state.active_session().camera;

    ASSERT_TRUE(click(x, *w, "Boss-Extrude1"));
    x.tap(*w, XK_F5);
    frames(3);
    EXPECT_EQ(state.active_session().camera, before) << "F5 right after a pick in the tree";

    ASSERT_TRUE(click(x, *w, "3D viewport"));
    x.tap(*w, XK_F5);
    frames(3);
    for (int i = 0; i < 120 && state.active_session().camera.animation; ++i) frames(1);
    const auto [top_yaw, top_pitch] = standard_view_angles(StandardView::Top);
    EXPECT_NEAR(state.active_session().camera.pitch, top_pitch, 1e-9) << "F5 once the view has the keys";
    EXPECT_NEAR(wrap_angle(state.active_session().camera.yaw - top_yaw), 0, 1e-9);
}

TEST_F(BlockTreeWindow, TreeFilterBarHidesRowsAndEscapeClearsThenCloses) {
    X11Client x;
    ASSERT_TRUE(x);
    const auto w = block_ready_for_keys(x);
    ASSERT_TRUE(w);
    ui::FeatureTreeState& tree = part_live_tab(app->state.active_session().wings).tree;
    const auto with_role = [&](ui::AccessRole role, std::string_view label) -> const ui::AccessNode* {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    };
    const auto field = [&] { return with_role(ui::AccessRole::TextInput, "Filter tree..."); };
    ASSERT_EQ(field(), nullptr) << "no filter bar while the filter is closed and empty";

    ASSERT_TRUE(click(x, *w, with_role(ui::AccessRole::Button, "Filter tree...")));
    frames(3);
    ASSERT_TRUE(tree.filter_shown);
    ASSERT_NE(field(), nullptr);
    const ui::AccessNode* tab = node("Tree");
    ASSERT_TRUE(tab && tab->bounds && field()->bounds);
    // The bar's 4-point inset, the 12-point magnifier and the spacing after it.
    EXPECT_GE(field()->bounds->left - tab->bounds->left, 12.0f) << "the magnifier comes before the field";

    for (KeySym k : {XK_z, XK_z}) {
        x.tap(*w, k);
        frames(2);
    }
    frames(2);
    EXPECT_EQ(tree.filter_text, "zz") << "the toggle gave the field the keyboard";
    EXPECT_EQ(node("Boss-Extrude1"), nullptr) << "a feature that does not match is hidden";
    for (std::string_view kept : {"Origin", "Front", "Top", "Right"})
        EXPECT_NE(with_role(ui::AccessRole::TreeItem, kept), nullptr) << kept;
    EXPECT_NE(with_role(ui::AccessRole::Button, "Clear"), nullptr) << "a filled filter offers Clear";

    x.tap(*w, XK_Escape);
    frames(3);
    EXPECT_EQ(tree.filter_text, "");
    EXPECT_TRUE(tree.filter_shown) << "Escape in a filled field only clears it";
    EXPECT_NE(node("Boss-Extrude1"), nullptr);
    EXPECT_EQ(with_role(ui::AccessRole::Button, "Clear"), nullptr);

    ASSERT_TRUE(click(x, *w, field()));
    x.tap(*w, XK_Escape);
    frames(3);
    EXPECT_FALSE(tree.filter_shown) << "Escape in an empty, focused field closes the filter";
    EXPECT_EQ(field(), nullptr);
}

}  // namespace
}  // namespace cad
