// What a user met in the real window, each checked there after its mend:
// - a body's Appearance menu, from its tree row and from the feature's row: the "Color" label, its
//   swatch, the "Roughness" label, its slider and the slider's value each stand apart;
// - the feature menu's "Appearance" entry lines up with the entries above and below it;
// - the Move/Copy Body edit page names its X, Y and Z fields after the heading above them rather
//   than "##translation X".
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/part/core/feature_page_state.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"

// Last: X11's macros (None, ...) would reach the headers after it.
#include "main_window_fixture.h"

namespace cad {
namespace {

class PolishWindow : public test::AccessibleMainWindow {
protected:
    // The rows of the Appearance menu on screen: each label left of its control, none over another.
    void expect_appearance_rows_apart(std::string_view menu) {
        const std::vector<std::pair<ui::AccessRole, std::string_view>> parts{{ui::AccessRole::Label, "Color"},
                                                                             {ui::AccessRole::Button, "Body color"},
                                                                             {ui::AccessRole::Label, "Roughness"},
                                                                             {ui::AccessRole::Slider, "Roughness"},
                                                                             {ui::AccessRole::Label, "0.45"}};
        std::vector<const ui::AccessNode*> nodes;
        for (const auto& [role, name] : parts) {
            nodes.push_back(shown_once(role, name));
            ASSERT_NE(nodes.back(), nullptr) << menu << ": no '" << name << "'";
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                const ui::AccessBounds& a = *nodes[i]->bounds;
                const ui::AccessBounds& b = *nodes[j]->bounds;
                const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << menu << ": '" << parts[i].second << "' (" << a.left << ".." << a.right << ", "
                                   << a.top << ".." << a.bottom << ") overlaps '" << parts[j].second << "' (" << b.left
                                   << ".." << b.right << ", " << b.top << ".." << b.bottom << ")";
            }
        }
        // Each label stands left of its control, on its row.
        for (std::size_t i : {0u, 2u}) {
            EXPECT_LT(nodes[i]->bounds->right, nodes[i + 1]->bounds->left) << menu << ": " << parts[i].second;
            EXPECT_LT(nodes[i]->bounds->top, nodes[i + 1]->bounds->bottom) << menu << ": " << parts[i].second;
            EXPECT_GT(nodes[i]->bounds->bottom, nodes[i + 1]->bounds->top) << menu << ": " << parts[i].second;
        }
    }
};

TEST_F(PolishWindow, AppearanceMenusKeepTheirLabelsAndControlsApart) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    add_block_and_rebuild();
    frames(3);
    const std::string feature = app->state.active_session().part.features.back().name;

    // The body's own row.
    ASSERT_TRUE(click(x, *w, "Body1", Button3));
    expect_appearance_rows_apart("the body's menu");
    ASSERT_TRUE(click(x, *w, "Body1"));  // closes the menu

    // The feature's row: its Appearance entry starts where the entries around it start, and its
    // submenu is laid out as the body's menu is.
    ASSERT_TRUE(click(x, *w, feature, Button3));
    const ui::AccessNode* appearance = shown_once(ui::AccessRole::MenuItem, "Appearance");
    ASSERT_NE(appearance, nullptr);
    for (std::string_view other : {"Feature Properties", "Transparency"}) {
        const ui::AccessNode* n = shown_once(ui::AccessRole::MenuItem, other);
        ASSERT_NE(n, nullptr) << other;
        EXPECT_EQ(appearance->bounds->left, n->bounds->left) << "Appearance against " << other;
    }
    ASSERT_TRUE(click(x, *w, appearance));
    expect_appearance_rows_apart("the feature's Appearance menu");
}

TEST_F(PolishWindow, TheMoveCopyBodyPageNamesItsFieldsAfterTheirHeadings) {
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    const FeatureId block = state.active_session().part.features.back().id;
    MoveCopyBody move;
    move.bodies = {BodyId(block.bytes())};
    move.translation = {10, 0, 0};
    move.rotation_axis = {0, 0, 1};
    const FeatureId moved = insert_feature_node(state.active_session().part, "Body-Move/Copy1", move);
    ui::request_rebuild(state.active_session());
    frames(5);
    // The page applies an edit of this kind at once and closes: it is opened for the frame read.
    part_live_tab(state.active_session().wings)
        .set_record_edit(ui::FeatureEdit{.feature = moved, .name = "Body-Move/Copy1", .definition = move});
    frames(1);
    // Lengths and the axis's raw components are typed fields (the components dragged as well).
    for (const auto& [heading, role] :
         {std::pair{"Translation", ui::AccessRole::TextInput}, std::pair{"Rotation origin", ui::AccessRole::TextInput},
          std::pair{"Rotation axis", ui::AccessRole::TextInput}}) {
        const ui::AccessNode* title = shown_once(ui::AccessRole::Label, heading);
        ASSERT_NE(title, nullptr) << heading;
        for (std::string_view axis : {"X", "Y", "Z"}) {
            const ui::AccessNode* field = shown_once(role, fmt::format("{} {}", heading, axis));
            ASSERT_NE(field, nullptr) << heading << " " << axis;
            EXPECT_GE(field->bounds->top, title->bounds->bottom) << "under its heading: " << heading << " " << axis;
        }
    }
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        EXPECT_FALSE(n.label.starts_with("##")) << "a field named '" << n.label << "'";
}

}  // namespace
}  // namespace cad
