// Picking the markers of reference points and coordinate systems in the 3D view:
// - a point within 8 pixels of the pointer, not at 9; a coordinate system by any point of an axis
//   segment far from its origin, and not beyond the segment's end;
// - the strictly nearest marker wins, the earlier feature on a tie (two points at one place);
// - hidden, suppressed and unresolved markers are never picked;
// - a click over a marker selects its feature, even over a body, but not while a command waits
//   for edges (Edge Flange, Miter Flange, Hem).
#include "ui/view3d/feature_markers.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/history.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/pointer_routing.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

const Rect kMarkerView{{0, 0}, {400, 200}};

class Markers : public ::testing::Test {
protected:
    Markers() { state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0}); }

    FeatureId point(Vec3 at) {
        const FeatureId id = insert_feature_node(state.active_session().part, "Point", ReferencePoint{});
        state.active_session().rebuild_result().feature_results[id].point = at;
        return id;
    }
    FeatureId system(Vec3 origin) {
        const FeatureId id = insert_feature_node(state.active_session().part, "Coordinate System", CoordinateSystem{});
        state.active_session().rebuild_result().feature_results[id].frame =
            CoordinateSystemValue{origin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        return id;
    }
    // Where a model point is drawn, moved by (dx, dy) pixels.
    Pos2 screen(Vec3 p, float dx = 0, float dy = 0) const {
        const auto s =
            camera_world_to_screen(state.active_session().camera, p, kMarkerView.width(), kMarkerView.height());
        return {static_cast<float>((*s)[0]) + dx, static_cast<float>((*s)[1]) + dy};
    }

    TempDir dir;
    AppState state = test::test_app_state(dir);
};

TEST_F(Markers, NearestWithinEightPixels) {
    const FeatureId a = point({0, 0, 0});
    const FeatureId b = point({20, 0, 0});  // 10 pixels from a
    const FeatureId frame = system({-100, 0, 0});
    point({0, 0, 0});                                                             // on a, later: never nearer than a
    insert_feature_node(state.active_session().part, "Point", ReferencePoint{});  // unresolved: no position
    struct Case {
        const char* what;
        Pos2 pointer;
        std::optional<FeatureId> picked;
    };
    const Case cases[] = {
        {"on the point", screen({0, 0, 0}), a},
        {"just under 8 pixels off", screen({0, 0, 0}, 0, 7.9f), a},
        {"9 pixels off", screen({0, 0, 0}, 0, 9), std::nullopt},
        {"nearer to the second point", screen({20, 0, 0}, -2, 0), b},
        {"two points equally far: the earlier", screen({0, 0, 0}, 0, 3), a},
        {"beside the x axis, far from the origin", screen({-70, 0, 0}, 0, 6), frame},
        {"beside the y axis", screen({-100, 30, 0}, 5, 0), frame},
        {"past the end of the x axis", screen({-65 + 20, 0, 0}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick_feature_marker(state.active_session(), kMarkerView, c.pointer), c.picked) << c.what;
}

TEST_F(Markers, HiddenAndSuppressedAreNotPicked) {
    const FeatureId hidden = point({0, 0, 0});
    state.active_session().part.datum_visibility[hidden] = false;
    const FeatureId suppressed = system({0, 0, 0});
    state.active_session().part.features.back().suppressed = true;
    (void)suppressed;
    EXPECT_EQ(pick_feature_marker(state.active_session(), kMarkerView, screen({0, 0, 0})), std::nullopt);
    state.active_session().part.datum_visibility[hidden] = true;
    EXPECT_EQ(pick_feature_marker(state.active_session(), kMarkerView, screen({0, 0, 0})), hidden);
}

TEST_F(Markers, AClickOnAMarkerSelectsItsFeature) {
    const FeatureId p = point({0, 0, 0});
    route_part_pointer(state, {}, {.click = screen({0, 0, 0}, 3, 0), .view_size = kMarkerView.size()});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection[0], SelectionItem::feature(p)));
    EXPECT_EQ(state.status_text, "Feature selected");
}

TEST_F(Markers, ACommandWaitingForEdgesLooksPastTheMarkers) {
    point({0, 0, 0});
    PanelEditState& edit = state.active_session().part_mode->panel_edit;
    const auto click = [&] {
        state.active_session().selection.clear();
        route_part_pointer(state, {}, {.click = screen({0, 0, 0}), .view_size = kMarkerView.size()});
        return state.active_session().selection.size();
    };
    edit.edge_flange_waiting = true;
    EXPECT_EQ(click(), 0u) << "Edge Flange";
    edit.edge_flange_waiting = false;
    for (SheetMetalPickKind kind : {SheetMetalPickKind::MiterFlange, SheetMetalPickKind::Hem}) {
        edit.pending_sheet_metal = kind;
        EXPECT_EQ(click(), 0u) << static_cast<int>(kind);
    }
    edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    EXPECT_EQ(click(), 1u) << "a Jog waits for a sketch: the marker is picked";
}

}  // namespace
}  // namespace cad::ui
