// Views brought up to date from their source model, on real parts rebuilt by the kernel and
// saved to disk:
// - Update views on a live part drawing after the part grew: the standard views follow the new
//   solid, the default dimensions stay attached, the views count as in sync again, and no shape
//   is left in the kernel; a failing projection leaves the drawing as it was and leaks nothing;
// - Update views after a hole was added: the new hole gets its centre mark, centerlines and
//   callout, while those the user deleted for a hole the old views showed stay deleted;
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
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_annotation_edits.h"
#include "ui/drawing/drawing_delete.h"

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

// The hole's centre mark and callout deleted from the sheet, then a second hole drilled in the
// live part: Update views gives the new hole its centre mark, centerlines and callout, and does
// not bring back what the user deleted for the first hole, which the old views already showed.
TEST_F(DrawingSourceRefresh, UpdateViewsKeepsDeletedHoleAnnotationsDeleted) {
    namespace ann = drawing_annotation;
    ASSERT_NO_FATAL_FAILURE(open_drilled_block(4));
    DrawingModeState mode = standard_drawing(part_cylinders());
    ASSERT_EQ(annotations_of<ann::CenterMark>(mode.working).size(), 1u);
    ASSERT_EQ(annotations_of<ann::HoleCallout>(mode.working).size(), 1u);
    const std::size_t lines = annotations_of<ann::Centerline>(mode.working).size();
    ASSERT_GT(lines, 0u);
    show_live(std::move(mode));

    // Deleted as the user deletes them: the mark from the centre-marks panel, the callout by index.
    DrawingModeState& shown = drawing_mode_state(s().active_session());
    const auto index_of = [&]<class T>(std::type_identity<T>) {
        const auto& all = shown.working.annotations.annotations;
        return static_cast<std::size_t>(
            std::ranges::find_if(all, [](const DrawingAnnotation& a) { return std::holds_alternative<T>(a); }) -
            all.begin());
    };
    const ann::CenterMark deleted_mark = std::get<ann::CenterMark>(
        shown.working.annotations.annotations[index_of(std::type_identity<ann::CenterMark>{})]);
    const Point2 deleted_at =
        standard_view(shown.working, StandardViewOrientation::Top).edges.at(deleted_mark.edge.edge).points.front();
    shown.center_edit_target = index_of(std::type_identity<ann::CenterMark>{});
    ASSERT_EQ(delete_center_annotation(shown).value_or(""), "Center mark");
    ASSERT_TRUE(delete_annotation(shown, index_of(std::type_identity<ann::HoleCallout>{})));
    ASSERT_TRUE(annotations_of<ann::CenterMark>(shown.working).empty());
    ASSERT_TRUE(annotations_of<ann::HoleCallout>(shown.working).empty());

    // A second hole, drilled down at (8, 8) and rebuilt in the part's tab.
    s().active_session().editor_mode = EditorMode::Part;
    record_undo(s().active_session().part_history(), "new hole", s().active_session().part);
    Document& part = s().active_session().part;
    const SketchId sketch = test::add_sketch_at(part, "Hole-sketch2", 20, {sketch::Point{{8, 8}}});
    insert_feature_node(part, "Hole2", Hole{.sketch = sketch, .kind = hole_kind::Through{4}, .wizard = std::nullopt});
    invalidate_all_features(part);
    s().active_session().rebuild_pending = true;
    ASSERT_TRUE(test::settle(s()));
    s().active_session().editor_mode = EditorMode::Drawing;

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
    const auto marks = annotations_of<ann::CenterMark>(after);
    ASSERT_EQ(marks.size(), 1u) << "the new hole's only";
    const Point2 mark_at =
        standard_view(after, StandardViewOrientation::Top).edges.at(marks[0].edge.edge).points.front();
    EXPECT_GT(std::hypot(mark_at.x - deleted_at.x, mark_at.y - deleted_at.y), 1) << "not the deleted one back";
    const auto callouts = annotations_of<ann::HoleCallout>(after);
    ASSERT_EQ(callouts.size(), 1u) << "the new hole's only";
    EXPECT_EQ(callouts[0].callout_text, "\u00d84 THRU");
    EXPECT_GT(annotations_of<ann::Centerline>(after).size(), lines) << "the new hole's centerlines, the old ones kept";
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
    EXPECT_EQ(s().active_session().rebuild_wait_text, s().status_text) << "the rebuild's own line replaces it";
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
