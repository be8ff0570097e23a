// Views brought up to date from their source model, on real parts rebuilt by the kernel and
// saved to disk:
// - Update views on a live part drawing after the part grew: the standard views follow the new
//   solid, the default dimensions stay attached, the views count as in sync again, and no shape
//   is left in the kernel; a failing projection leaves the drawing as it was and leaks nothing;
// - entering the drawing: an unchanged fingerprint shows only the entry message without any
//   projection, a part still rebuilding leaves the views and says why, a changed part is
//   re-projected and the status says so;
// - which views can be re-projected: a sheet whose views record no projection is refused, a
//   projected view whose parent is gone keeps its edges and is reported;
// - section views cut again from their stored plane, kept with the section switch off, and a
//   plane that no longer meets the part refusing the whole refresh; a shaded isometric shaded
//   again, or left with its old shading when shading fails.
// The reopened drawings and the refresh from the saved file are in
// drawing_source_saved_refresh_test.cpp.

#include "document/undo.h"
#include "drawing_source_refresh_fixture.h"
#include "ui/drawing/drawing_files.h"
#include "ui/drawing/drawing_tab_files.h"
#include "ui/drawing/drawing_tab_state.h"

namespace cad::ui {
namespace {

using namespace source_refresh_test;

TEST_F(DrawingSourceRefresh, UpdateViewsFollowsTheGrownPartAndKeepsDimensions) {
    show_live(standard_drawing());
    const DrawingSheetPage before = drawing_mode_state(s().active_session()).working;
    ASSERT_FALSE(before.dimensions.empty());
    EXPECT_NEAR(height_of(standard_view(before, StandardViewOrientation::Front)), 20, 1e-6);

    grow_live_part(35);
    ASSERT_TRUE(stale_banner_text(drawing_mode_state(s().active_session()),
                                  s().active_session().part_history().current_revision, 0));
    const auto counting = count_kernel();
    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Views updated to match the model");

    const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Front)), 35, 1e-6);
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Right)), 35, 1e-6);
    // Seen from above nothing changed: same height on the sheet.
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Top)),
                height_of(standard_view(before, StandardViewOrientation::Top)), 1e-6);
    EXPECT_FALSE(any_unresolved(after));
    // The same dimensions on the new edges: what measured the height now measures 35.
    std::vector<double> expected = dimension_values_of(before);
    ASSERT_EQ(std::ranges::count(expected, 20.0), 1);
    std::ranges::replace(expected, 20.0, 35.0);
    EXPECT_EQ(dimension_values_of(after), expected);
    ASSERT_TRUE(after.source);
    auto now = make_drawing_source(s().active_session().part, part_path);
    ASSERT_TRUE(now);
    EXPECT_EQ(*after.source, *now);

    // In sync: the banner is gone, and one undo step brings the old views back.
    EXPECT_FALSE(stale_banner_text(drawing_mode_state(s().active_session()),
                                   s().active_session().part_history().current_revision, 0));
    EXPECT_EQ(drawing_mode_state(s().active_session()).undo_stack.size(), 1u);
    EXPECT_GT(counting->calls("hlr_project_many"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(DrawingSourceRefresh, FailedProjectionLeavesTheDrawingAsItWas) {
    show_live(standard_drawing());
    grow_live_part(35);
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    const auto counting = count_kernel();
    counting->fail_after("hlr_project_many", 2, KernelError::operation_failed("hidden lines"));

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(), "Drawing projection failed: operation failed: hidden lines");
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before));
    EXPECT_TRUE(drawing_mode_state(s().active_session()).undo_stack.empty());
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(DrawingSourceRefresh, EnteringAnUnchangedDrawingDoesNotProject) {
    DrawingModeState mode = standard_drawing();
    mode.source_mode = 0;
    drawing_mode_state(s().active_session()) = std::move(mode);  // no synced revision: the fingerprint decides
    const auto counting = count_kernel();

    enter_drawing_mode(s(), "Opened this model's drawing");
    EXPECT_EQ(s().status_text, "Opened this model's drawing");
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(counting->calls("hlr_project_many"), 0u);
    ASSERT_TRUE(drawing_mode_state(s().active_session()).live_source_link);
    EXPECT_EQ(drawing_mode_state(s().active_session()).live_source_link->edit_revision,
              s().active_session().part_history().current_revision);
}

TEST_F(DrawingSourceRefresh, EnteringAfterAnEditReprojects) {
    show_live(standard_drawing());
    s().active_session().editor_mode = EditorMode::Part;
    grow_live_part(35);

    // While the part still has a rebuild to run the views are left and the status says why.
    s().active_session().rebuild_pending = true;
    enter_drawing_mode(s(), "Returned to this model's drawing");
    EXPECT_EQ(s().status_text,
              "Returned to this model's drawing; its views are out of date. The part is still rebuilding; update its "
              "views once it rebuilds cleanly.");
    EXPECT_EQ(s().rebuild_wait_text, s().status_text) << "the rebuild's own line replaces it";
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)), 20,
        1e-6);
    s().active_session().rebuild_pending = false;

    enter_drawing_mode(s(), "Returned to this model's drawing");
    EXPECT_EQ(s().status_text, "Returned to this model's drawing; Views updated to match the model");
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)), 35,
        1e-6);
}

TEST_F(DrawingSourceRefresh, ViewsWithoutARecordedProjectionAreRefused) {
    DrawingModeState mode = standard_drawing();
    // Only the front view stays, stripped of its place among the standard views.
    const ViewId front = mode.working.standard_views->views.at(StandardViewOrientation::Front);
    std::erase_if(mode.working.views, [&](const DrawingView& v) { return v.id != front; });
    mode.working.standard_views.reset();
    mode.working.dimensions.clear();
    mode.working.annotations = {};
    mode.working.view_shading.clear();
    show_live(std::move(mode));
    grow_live_part(35);

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(), "no view on this sheet records how it was projected; refresh the part to a new sheet");
}

TEST_F(DrawingSourceRefresh, ProjectedViewWithoutItsParentKeepsItsEdges) {
    DrawingModeState mode = standard_drawing();
    DrawingView orphan;
    orphan.id = 40;
    orphan.name = "Projected View 1";
    orphan.projected = ProjectedViewSpec{99, ProjectionSide::Up};
    orphan.edges.push_back(ViewEdge{{{200, 150}, {220, 150}, {220, 160}}, true, std::nullopt, std::nullopt});
    mode.working.views.push_back(orphan);
    show_live(std::move(mode));
    grow_live_part(35);

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Views updated to match the model; kept as they were: Projected View 1");
    const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
    const auto kept = std::ranges::find_if(after.views, [](const DrawingView& v) { return v.id == 40; });
    ASSERT_NE(kept, after.views.end());
    EXPECT_EQ(kept->edges, orphan.edges);
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Front)), 35, 1e-6);
}

// The isometric view's shading follows the new solid; when shading fails the refreshed edges
// still come back, with the old shading.
TEST_F(DrawingSourceRefresh, ShadedIsoViewIsShadedAgainOrKeepsItsOldShading) {
    for (const bool shading_fails : {false, true}) {
        SCOPED_TRACE(shading_fails ? "shading fails" : "shading succeeds");
        grow_live_part(20);
        DrawingModeState mode = standard_drawing();
        std::vector<ShapeHandle> shapes;
        for (const PlacedShape& shape : visible_part_shapes(s().active_session())) shapes.push_back(shape.shape);
        ASSERT_TRUE(shade_iso_view(mode.working, s().kernel(), shapes));
        const ViewShading old_shading = mode.working.view_shading.at(0);
        show_live(std::move(mode));
        grow_live_part(35);
        const auto counting = count_kernel();
        if (shading_fails) counting->fail_always("tessellate_faces", KernelError::operation_failed("no mesh"));

        const auto refreshed = refresh_drawing_from_saved_source(s());
        ASSERT_TRUE(refreshed) << refreshed.error();
        const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
        EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Front)), 35, 1e-6);
        ASSERT_EQ(after.view_shading.size(), 1u);
        EXPECT_EQ(after.view_shading[0].view, old_shading.view);
        EXPECT_TRUE(after.view_shading[0].shaded);
        if (shading_fails) EXPECT_EQ(after.view_shading[0], old_shading);
        else EXPECT_NE(after.view_shading[0].hlr_bounds, old_shading.hlr_bounds);
        EXPECT_EQ(counting->live_shapes(), 0u);
        s().services.kernel = counting->inner();
    }
}

// A section across the block at half its height: cut again when the part grows, kept as it was
// with the section switch off, and the whole refresh refused once the part no longer reaches the
// cutting plane.
TEST_F(DrawingSourceRefresh, SectionViewsAreCutAgainUnlessTheSwitchIsOff) {
    DrawingModeState mode = standard_drawing();
    mode.section_plane = RefPlane::XY;
    mode.section_offset = 10;
    mode.section_label = "SECTION A-A";
    show_live(std::move(mode));
    const auto placed = create_section_view(DrawingContext{s()}, PlacementTarget{0, 240, 60});
    ASSERT_TRUE(placed) << placed.error();
    const DrawingView section = drawing_mode_state(s().active_session()).working.views.back();
    ASSERT_TRUE(section.section);
    grow_live_part(35);

    std::vector<ShapeHandle> shapes;
    for (const PlacedShape& shape : visible_part_shapes(s().active_session())) shapes.push_back(shape.shape);
    const DrawingDocument document = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    const auto kept = reproject_drawing_views(s().kernel(), document.sheets.at(document.active_sheet),
                                              ReprojectionSource{shapes, {}, std::nullopt, false}, false);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->untouched, std::vector<std::string>{"SECTION A-A"});
    const auto after = std::ranges::find_if(kept->page.views, [&](const DrawingView& v) { return v.id == section.id; });
    EXPECT_EQ(after->edges, section.edges);
    EXPECT_NEAR(height_of(standard_view(kept->page, StandardViewOrientation::Front)), 35, 1e-6);

    const auto recut = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(recut) << recut.error();
    EXPECT_EQ(*recut, "Views updated to match the model");

    grow_live_part(5);
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
    const auto counting = count_kernel();
    const auto missed = refresh_drawing_from_saved_source(s());
    ASSERT_FALSE(missed);
    EXPECT_EQ(missed.error(), "SECTION A-A cannot be updated: its cutting plane no longer crosses a visible solid");
    EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before));
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// ---- the saved part ----

class SavedPartRefresh : public DrawingSourceRefresh {
public:
    // The drawing reopened from its file: a snapshot of the saved part.
    void show_snapshot(DrawingModeState mode) {
        mode.source_mode.reset();
        mode.live_source_link.reset();
        enter_drawing_state(s().active_session(), std::move(mode), dir / "block.caddraw");
    }
};

}  // namespace
}  // namespace cad::ui
