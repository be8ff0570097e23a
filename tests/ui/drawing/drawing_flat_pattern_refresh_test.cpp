// The flat-pattern view of a sheet-metal part drawing through the refreshes from the saved part,
// on a Base Flange plate rebuilt by the kernel: refreshed on its sheet it follows the plate saved
// wider, on a new sheet it comes back at the old view's place and scale, and a saved part that
// no longer unfolds stops either refresh with the drawing as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/drawing_sheets.h"
#include "drawing/page_view_projection.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "support/block_feature.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {
namespace {

// The tests vary the width and nothing else, so the width of the flat pattern tells which saved
// plate a view was drawn from: at half scale a plate of 40 measures 20 and one of 60 measures 30.
Document plate(double width) {
    Document part = new_part_document("Plate");
    cad::test::add_base_flange(part, {0, 0}, {width, 30});
    return part;
}

// Measures the extent in x over the points of the view's edges, which are already scaled to the
// sheet. A view without edges gives minus infinity, so a comparison with a real width fails
// instead of passing by chance.
double width_of(const DrawingView& view) {
    double lo = INFINITY, hi = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return hi - lo;
}

class FlatPatternRefresh : public cad::test::TempDirTest {
public:
    void SetUp() override {
        part_path = dir / "plate.cadpart";
        // The flat pattern below is computed from the rebuild's feature results, so the session
        // has to come from a kernel rebuild and not just from a new document.
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", plate(40));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(save_part_file(state->active_session().part, part_path));

        // A snapshot sheet with only the plate's flat pattern at half scale.
        auto flat =
            flatten_single_body(state->active_session().part, state->active_session().rebuild_result().feature_results,
                                rebuild_plane_resolution(state->active_session()));
        ASSERT_TRUE(flat) << flat.error().to_string();
        auto mode = drawing_mode_from_document(new_drawing_document());
        ASSERT_TRUE(mode);
        DrawingSheetPage& page = mode->working;
        // The place and scale given here are repeated in the FlatPatternViewSpec below; the two
        // must agree, because the tests read the place and scale back from the spec and the width
        // from the view.
        auto id = add_flat_pattern_view(page.sheet, page.views, "Flat Pattern", *flat, 0.5, {50, 40});
        ASSERT_TRUE(id) << id.error().to_string();
        page.flat_pattern_view = FlatPatternViewSpec{*id, {50, 40}, 0.5};
        page.source = make_drawing_source(state->active_session().part, part_path).value();
        // The mode is moved into the session, so the page reference above must not be used after
        // this call.
        enter_drawing_state(state->active_session(), std::move(*mode), dir / "plate.caddraw");
    }

    // Finds the view by the id in the page's spec. The page must have a spec and a view with that
    // id, which is why the tests assert flat_pattern_view after a refresh before calling this.
    const DrawingView& flat_view(const DrawingSheetPage& page) {
        return *std::ranges::find_if(page.views,
                                     [&](const DrawingView& v) { return v.id == page.flat_pattern_view->view_id; });
    }

    std::filesystem::path part_path;
    std::optional<AppState> state;
};

TEST_F(FlatPatternRefresh, OnItsSheetTheFlatPatternFollowsTheSavedPlate) {
    EXPECT_NEAR(width_of(flat_view(drawing_mode_state(state->active_session()).working)), 20, 1e-6);
    // The wider plate goes to disk while the session's part stays 40 wide, so a width of 30 after
    // the refresh can come from nowhere but the file.
    ASSERT_TRUE(save_part_file(plate(60), part_path));
    const auto refreshed = refresh_drawing_sheet(DrawingContext{*state});
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& page = drawing_mode_state(state->active_session()).working;
    ASSERT_TRUE(page.flat_pattern_view);
    EXPECT_EQ(page.flat_pattern_view->origin, (Point2{50, 40}));
    EXPECT_NEAR(width_of(flat_view(page)), 30, 1e-6);
}

TEST_F(FlatPatternRefresh, OnANewSheetItKeepsTheOldPlaceAndScale) {
    ASSERT_TRUE(save_part_file(plate(60), part_path));
    const auto refreshed = refresh_part_drawing_to_new_sheet(DrawingContext{*state});
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& page = drawing_mode_state(state->active_session()).working;
    // The old sheet is kept beside the new one, hence two; the working page read above is the new
    // sheet.
    EXPECT_EQ(collect_drawing_sheets(drawing_mode_state(state->active_session())).sheets.size(), 2u);
    ASSERT_TRUE(page.flat_pattern_view);
    EXPECT_EQ(page.flat_pattern_view->origin, (Point2{50, 40}));
    EXPECT_EQ(page.flat_pattern_view->scale, 0.5);
    EXPECT_NEAR(width_of(flat_view(page)), 30, 1e-6);
    EXPECT_EQ(page.views.size(), 5u) << "four standard views and the flat pattern";
}

TEST_F(FlatPatternRefresh, APlateThatNoLongerUnfoldsStopsBothRefreshes) {
    // The saved part became a plain block: nothing is left to unfold.
    Document solid = new_part_document("Plate");
    cad::test::add_block(solid, {0, 0}, {60, 30}, 2);
    ASSERT_TRUE(save_part_file(solid, part_path));
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state->active_session()));
    const auto same_sheet = refresh_drawing_sheet(DrawingContext{*state});
    // Runs on the state the first refusal left behind, so the single comparison with the earlier
    // drawing at the end covers both refreshes.
    const auto new_sheet = refresh_part_drawing_to_new_sheet(DrawingContext{*state});
    ASSERT_FALSE(same_sheet);
    ASSERT_FALSE(new_sheet);
    // The message names the feature that cannot be unfolded, here the extruded block, and both
    // refreshes must report it word for word.
    const std::string unfold =
        "flat pattern not supported: feature 'Boss-Extrude1' changes geometry outside the bend graph";
    EXPECT_EQ(same_sheet.error(), unfold);
    EXPECT_EQ(new_sheet.error(), unfold);
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(state->active_session()), before));
}

}  // namespace
}  // namespace cad::ui
