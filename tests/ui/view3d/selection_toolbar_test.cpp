// The part view's selection toolbar: its button size at a few display densities, its width on the
// face and edge bars and in a narrow view, where it stands beside the click inside the view, and
// which clicks ask for it (a plain face or edge click with no page open) and which withdraw it.
#include "ui/view3d/selection_toolbar.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/selection.h"
#include "ui/state/selection_item.h"
#include "ui/view3d/view3d_kept_state.h"

namespace cad::ui {
namespace {

TEST(SelectionToolbar, ButtonSideWidthAndPlace) {
    struct Density {
        float pixels_per_point;
        float side;
    };
    for (const Density& d : {Density{1.0f, 44.0f}, Density{1.5f, 36.0f}, Density{2.0f, 36.0f}, Density{0.5f, 88.0f},
                             Density{0.1f, 176.0f}, Density{std::numeric_limits<float>::quiet_NaN(), 44.0f}})
        EXPECT_FLOAT_EQ(selection_toolbar_button_side(d.pixels_per_point), d.side) << d.pixels_per_point;

    // Six face buttons and two separators; two edge buttons and none.
    EXPECT_FLOAT_EQ(selection_toolbar_width(SelectionToolbarKind::Face, 36.0f, 1000.0f), 12.0f + 6 * 40.0f + 10.0f);
    EXPECT_FLOAT_EQ(selection_toolbar_width(SelectionToolbarKind::Edge, 36.0f, 1000.0f), 12.0f + 2 * 40.0f);
    EXPECT_FLOAT_EQ(selection_toolbar_width(SelectionToolbarKind::Face, 36.0f, 100.0f), 92.0f) << "the view less 8";
    EXPECT_FLOAT_EQ(selection_toolbar_width(SelectionToolbarKind::Edge, 36.0f, 4.0f), 1.0f);
    EXPECT_EQ(selection_toolbar_items(SelectionToolbarKind::Face).front().label, "Sketch on Face");
    EXPECT_EQ(selection_toolbar_items(SelectionToolbarKind::Edge).back().label, "Chamfer");

    const Rect view{{100, 50}, {900, 650}};
    EXPECT_EQ(selection_toolbar_corner(view, {200, 100}, {262, 60}), (Pos2{312, 162})) << "12 right of and below";
    EXPECT_EQ(selection_toolbar_corner(view, {780, 580}, {262, 60}), (Pos2{638, 590})) << "kept inside the view";
}

class SelectionToolbarRequests : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    AppState state;
};

TEST_F(SelectionToolbarRequests, APlainFaceOrEdgeClickWithNoPageAsksForTheBar) {
    const SelectionItem face = SelectionItem::face({}, 2);
    struct Case {
        const char* what;
        std::optional<SelectionItem> picked;
        bool from_marker;
        bool modifier;
        std::optional<SelectionToolbarKind> want;
    };
    const Case cases[] = {
        {"a face", face, false, false, SelectionToolbarKind::Face},
        {"an edge", SelectionItem::edge({}, 3), false, false, SelectionToolbarKind::Edge},
        {"a vertex", SelectionItem::vertex({}, 1), false, false, std::nullopt},
        {"nothing", std::nullopt, false, false, std::nullopt},
        {"a face with Shift or Ctrl", face, false, true, std::nullopt},
        {"a feature marker", SelectionItem::feature(FeatureId::new_id()), true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        view3d_live_tab(state).selection_toolbar = SelectionToolbarRequest{};
        // The selection the click left, as the view's pick makes it before asking.
        state.active_session().selection.clear();
        if (c.picked) state.active_session().selection = {*c.picked};
        request_selection_toolbar(state, {40, 30}, c.picked, c.from_marker, c.modifier);
        const auto& request = view3d_live_tab(state).selection_toolbar;
        EXPECT_EQ(request.has_value(), c.want.has_value()) << c.what;
        if (request && c.want) {
            EXPECT_EQ(request->kind, *c.want) << c.what;
            EXPECT_EQ(request->at, (Pos2{40, 30})) << c.what;
        }
        EXPECT_EQ(selection_toolbar_shown(state), c.want.has_value()) << c.what;
    }

    // Clearing the selection takes the bar away with it.
    state.active_session().selection = {face};
    request_selection_toolbar(state, {40, 30}, face, false, false);
    clear_selection(PartContext{state});
    EXPECT_FALSE(view3d_live_tab(state).selection_toolbar);

    // The bar follows its face: another selection (a feature picked in the tree) or another view
    // hides it.
    state.active_session().selection = {face};
    request_selection_toolbar(state, {40, 30}, face, false, false);
    ASSERT_TRUE(selection_toolbar_shown(state));
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id())};
    EXPECT_FALSE(selection_toolbar_shown(state)) << "another selection";
    state.active_session().selection = {face};
    state.active_session().camera.distance *= 2;
    EXPECT_FALSE(selection_toolbar_shown(state)) << "another view";

    // A page open after the click: no request, and a standing one no longer shows.
    state.active_session().camera.distance /= 2;
    request_selection_toolbar(state, {40, 30}, face, false, false);
    part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"});
    EXPECT_FALSE(selection_toolbar_shown(state));
    request_selection_toolbar(state, {40, 30}, face, false, false);
    EXPECT_FALSE(view3d_live_tab(state).selection_toolbar) << "a face the open page took";
}

}  // namespace
}  // namespace cad::ui
