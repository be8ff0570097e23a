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
//   again, or left with its old shading when shading fails;
// - Update views on a reopened drawing whose part is open in another tab moves it there;
// - Refresh part on this sheet from the saved file after it changed on disk: the views follow
//   the file, the sheet records the new fingerprint and becomes a snapshot, every rebuilt shape
//   goes back; and the refusals (relative path without a drawing file, a missing file, a hidden
//   body, balloons, an exploded view); Refresh part to new sheet appends the file's fresh views;
//   a hole widened in the file gives its callout the new diameter and its centre marks and
//   centerlines the new edges, as the refresh from the open part does.
#include "ui/drawing/drawing_source_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/bodies.h"
#include "document/undo.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/state/document_tabs.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/state/drawing_files.h"
#include "ui/drawing/drawing_reprojection.h"
#include "ui/drawing/drawing_section_commands.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/state/drawing_working_copy.h"
#include "ui/drawing/standard_drawing.h"
#include "ui/drawing/standard_drawing_views.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// The height of the block's extrude.
ExtrudeBoss& boss_of(Document& part) { return std::get<ExtrudeBoss>(part.features.at(0).def); }

Document block_part(double height) {
    Document part = new_part_document("Block");
    test::add_block(part, {0, 0}, {40, 30}, height);
    return part;
}

// The 40 x 30 x 20 block with a through hole of that diameter drilled down at (20, 15).
Document drilled_block(double diameter) {
    Document part = block_part(20);
    const SketchId sketch = test::add_sketch_at(part, "Hole-sketch", 20, {sketch::Point{{20, 15}}});
    insert_feature_node(part, "Hole1",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{diameter}, .wizard = std::nullopt});
    return part;
}

template <class T>
std::vector<T> annotations_of(const DrawingSheetPage& page) {
    std::vector<T> out;
    for (const DrawingAnnotation& a : page.annotations.annotations)
        if (const auto* x = std::get_if<T>(&a)) out.push_back(*x);
    return out;
}

// The top of a view's finite edge points.
double top_of(const DrawingView& view) {
    double top = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) top = std::max(top, p.y);
    return top;
}

double height_of(const DrawingView& view) {
    double bottom = INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) bottom = std::min(bottom, p.y);
    return top_of(view) - bottom;
}

const DrawingView& standard_view(const DrawingSheetPage& page, StandardViewOrientation orientation) {
    const ViewId id = page.standard_views->views.at(orientation);
    return *std::ranges::find_if(page.views, [&](const DrawingView& v) { return v.id == id; });
}

// Every dimension's value, rounded to a micrometre, in dimension order.
std::vector<double> dimension_values_of(const DrawingSheetPage& page) {
    std::vector<double> out;
    for (const Dimension& d : page.dimensions) {
        const auto value = dimension_value(page.views, d);
        EXPECT_TRUE(value) << value.error();
        out.push_back(std::round(value.value_or(NAN) * 1000) / 1000);
    }
    return out;
}

bool any_unresolved(const DrawingSheetPage& page) {
    return std::ranges::any_of(page.dimensions, [](const Dimension& d) { return d.unresolved.has_value(); });
}

class DrawingSourceRefresh : public test::TempDirTest {
public:
    void SetUp() override {
        part_path = dir / "block.cadpart";
        auto rebuilt = test::rebuilt_state(dir / "appdata", block_part(20));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(save_part_file(state->part, part_path));
        state->file_path = part_path;
        state->part_saved_revision = state->part_history.current_revision;
    }

    AppState& s() { return *state; }

    // The standard drawing of the rebuilt part as New Drawing makes it, live on the part; the
    // centre marks, centerlines and callouts of `cylinders`.
    DrawingModeState standard_drawing(std::span<const ModelCylinder> cylinders = {}) {
        StandardViewSource source;
        auto projected = project_active_model_standard_views(s());
        EXPECT_TRUE(projected) << projected.error();
        if (projected) source.projections = std::move(projected->views);
        auto mode = drawing_mode_from_document(new_drawing_document());
        EXPECT_TRUE(mode);
        const auto scale = create_standard_drawing(*mode, source, cylinders);
        EXPECT_TRUE(scale) << scale.error();
        auto record = make_drawing_source(s().part, part_path);
        EXPECT_TRUE(record);
        mode->working.source = *record;
        return std::move(*mode);
    }

    // The drawing shown in the tab as the live part's drawing, its views made at this revision.
    void show_live(DrawingModeState mode) {
        mode.source_mode = 0;
        mode.live_source_link = LiveSourceLink{s().id, s().part_history.current_revision};
        enter_drawing_state(s(), std::move(mode), std::nullopt);
    }

    // The part edited in its tab and rebuilt: the block grows to `height`.
    void grow_live_part(double height) {
        const EditorMode mode = s().editor_mode;
        s().editor_mode = EditorMode::Part;
        record_undo(s().part_history, "edit feature", s().part);
        boss_of(s().part).distance = height;
        invalidate_all_features(s().part);
        s().rebuild_pending = true;
        ASSERT_TRUE(test::settle(s()));
        s().editor_mode = mode;
    }

    std::shared_ptr<test::CountingKernel> count_kernel() {
        auto counting = std::make_shared<test::CountingKernel>(s().services.kernel);
        s().services.kernel = counting;
        return counting;
    }

    fs::path part_path;
    std::optional<AppState> state;
};

TEST_F(DrawingSourceRefresh, UpdateViewsFollowsTheGrownPartAndKeepsDimensions) {
    show_live(standard_drawing());
    const DrawingSheetPage before = s().drawing_mode.working;
    ASSERT_FALSE(before.dimensions.empty());
    EXPECT_NEAR(height_of(standard_view(before, StandardViewOrientation::Front)), 20, 1e-6);

    grow_live_part(35);
    ASSERT_TRUE(stale_banner_text(s().drawing_mode, s().part_history.current_revision, 0));
    const auto counting = count_kernel();
    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Views updated to match the model");

    const DrawingSheetPage& after = s().drawing_mode.working;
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
    auto now = make_drawing_source(s().part, part_path);
    ASSERT_TRUE(now);
    EXPECT_EQ(*after.source, *now);

    // In sync: the banner is gone, and one undo step brings the old views back.
    EXPECT_FALSE(stale_banner_text(s().drawing_mode, s().part_history.current_revision, 0));
    EXPECT_EQ(s().drawing_mode.undo_stack.size(), 1u);
    EXPECT_GT(counting->calls("hlr_project_many"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(DrawingSourceRefresh, FailedProjectionLeavesTheDrawingAsItWas) {
    show_live(standard_drawing());
    grow_live_part(35);
    const DrawingDocument before = collect_drawing_sheets(s().drawing_mode);
    const auto counting = count_kernel();
    counting->fail_after("hlr_project_many", 2, KernelError::operation_failed("hidden lines"));

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(), "Drawing projection failed: operation failed: hidden lines");
    EXPECT_TRUE(drawing_equals_state(s().drawing_mode, before));
    EXPECT_TRUE(s().drawing_mode.undo_stack.empty());
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(DrawingSourceRefresh, EnteringAnUnchangedDrawingDoesNotProject) {
    DrawingModeState mode = standard_drawing();
    mode.source_mode = 0;
    s().drawing_mode = std::move(mode);  // no synced revision: the fingerprint decides
    const auto counting = count_kernel();

    enter_drawing_mode(s(), "Opened this model's drawing");
    EXPECT_EQ(s().status_text, "Opened this model's drawing");
    EXPECT_EQ(s().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(counting->calls("hlr_project_many"), 0u);
    ASSERT_TRUE(s().drawing_mode.live_source_link);
    EXPECT_EQ(s().drawing_mode.live_source_link->edit_revision, s().part_history.current_revision);
}

TEST_F(DrawingSourceRefresh, EnteringAfterAnEditReprojects) {
    show_live(standard_drawing());
    s().editor_mode = EditorMode::Part;
    grow_live_part(35);

    // While the part still has a rebuild to run the views are left and the status says why.
    s().rebuild_pending = true;
    enter_drawing_mode(s(), "Returned to this model's drawing");
    EXPECT_EQ(s().status_text,
              "Returned to this model's drawing; its views are out of date. The part is still rebuilding or has "
              "rebuild errors; update its views once it rebuilds cleanly.");
    EXPECT_NEAR(height_of(standard_view(s().drawing_mode.working, StandardViewOrientation::Front)), 20, 1e-6);
    s().rebuild_pending = false;

    enter_drawing_mode(s(), "Returned to this model's drawing");
    EXPECT_EQ(s().status_text, "Returned to this model's drawing; Views updated to match the model");
    EXPECT_EQ(s().editor_mode, EditorMode::Drawing);
    EXPECT_NEAR(height_of(standard_view(s().drawing_mode.working, StandardViewOrientation::Front)), 35, 1e-6);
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
    const DrawingSheetPage& after = s().drawing_mode.working;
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
        for (const PlacedShape& shape : visible_part_shapes(s())) shapes.push_back(shape.shape);
        ASSERT_TRUE(shade_iso_view(mode.working, s().kernel(), shapes));
        const ViewShading old_shading = mode.working.view_shading.at(0);
        show_live(std::move(mode));
        grow_live_part(35);
        const auto counting = count_kernel();
        if (shading_fails) counting->fail_always("tessellate", KernelError::operation_failed("no mesh"));

        const auto refreshed = refresh_drawing_from_saved_source(s());
        ASSERT_TRUE(refreshed) << refreshed.error();
        const DrawingSheetPage& after = s().drawing_mode.working;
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
    mode.section_plane = 0;
    mode.section_offset = 10;
    mode.section_label = "SECTION A-A";
    show_live(std::move(mode));
    const auto placed = create_section_view(s(), PlacementTarget{0, 240, 60});
    ASSERT_TRUE(placed) << placed.error();
    const DrawingView section = s().drawing_mode.working.views.back();
    ASSERT_TRUE(section.section);
    grow_live_part(35);

    std::vector<ShapeHandle> shapes;
    for (const PlacedShape& shape : visible_part_shapes(s())) shapes.push_back(shape.shape);
    const auto kept = reproject_drawing_views(s(), ReprojectionSource{shapes, {}, std::nullopt, false});
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->untouched, std::vector<std::string>{"SECTION A-A"});
    const auto after = std::ranges::find_if(kept->page.views, [&](const DrawingView& v) { return v.id == section.id; });
    EXPECT_EQ(after->edges, section.edges);
    EXPECT_NEAR(height_of(standard_view(kept->page, StandardViewOrientation::Front)), 35, 1e-6);

    const auto recut = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(recut) << recut.error();
    EXPECT_EQ(*recut, "Views updated to match the model");

    grow_live_part(5);
    const DrawingDocument before = collect_drawing_sheets(s().drawing_mode);
    const auto counting = count_kernel();
    const auto missed = refresh_drawing_from_saved_source(s());
    ASSERT_FALSE(missed);
    EXPECT_EQ(missed.error(), "SECTION A-A cannot be updated: its cutting plane no longer crosses a visible solid");
    EXPECT_TRUE(drawing_equals_state(s().drawing_mode, before));
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// ---- the saved part ----

class SavedPartRefresh : public DrawingSourceRefresh {
public:
    // The drawing reopened from its file: a snapshot of the saved part.
    void show_snapshot(DrawingModeState mode) {
        mode.source_mode.reset();
        mode.live_source_link.reset();
        enter_drawing_state(s(), std::move(mode), dir / "block.caddraw");
    }
};

TEST_F(SavedPartRefresh, FollowsTheFileOnDiskAndBecomesASnapshotOfIt) {
    DrawingModeState mode = standard_drawing();
    const std::size_t dimensions = mode.working.dimensions.size();
    show_snapshot(std::move(mode));
    ASSERT_TRUE(save_part_file(block_part(50), part_path));
    const auto counting = count_kernel();

    const auto refreshed = refresh_drawing_sheet(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& after = s().drawing_mode.working;
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Front)), 50, 1e-6);
    EXPECT_EQ(after.dimensions.size(), dimensions);
    EXPECT_FALSE(any_unresolved(after));
    auto saved = load_part_file(part_path);
    ASSERT_TRUE(saved);
    auto record = make_drawing_source(*saved, part_path);
    ASSERT_TRUE(record);
    EXPECT_EQ(after.source, *record);
    EXPECT_FALSE(after.source_stale);
    EXPECT_FALSE(s().drawing_mode.source_mode);
    EXPECT_GT(counting->issued_handles().size(), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// The hole widened from 4 to 8 mm in the saved file: the refreshed sheet's callout reads the new
// diameter, and every centre mark and centerline stands on the new edges (the side views'
// centerlines lose theirs when the hole's silhouette moves).
TEST_F(SavedPartRefresh, AHoleWidenedInTheFileGivesItsCalloutAndCentreMarksTheNewHole) {
    namespace ann = drawing_annotation;
    state.reset();
    auto rebuilt = test::rebuilt_state(dir / "appdata", drilled_block(4));
    ASSERT_TRUE(rebuilt);
    state.emplace(std::move(*rebuilt));
    ASSERT_TRUE(save_part_file(s().part, part_path));
    s().file_path = part_path;
    DrawingModeState mode = standard_drawing(visible_body_cylinders(s()));
    const auto callouts = annotations_of<ann::HoleCallout>(mode.working);
    ASSERT_EQ(callouts.size(), 1u);
    ASSERT_EQ(callouts[0].callout_text, "\u00d84 THRU");
    const std::size_t marks = annotations_of<ann::CenterMark>(mode.working).size();
    const std::size_t lines = annotations_of<ann::Centerline>(mode.working).size();
    ASSERT_GT(marks, 0u);
    ASSERT_GT(lines, 0u);
    show_snapshot(std::move(mode));
    ASSERT_TRUE(save_part_file(drilled_block(8), part_path));
    const auto counting = count_kernel();

    const auto refreshed = refresh_drawing_sheet(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& after = s().drawing_mode.working;
    const auto now = annotations_of<ann::HoleCallout>(after);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].callout_text, "\u00d88 THRU");
    // The callout keeps its offset from the hole it labels.
    EXPECT_NEAR(now[0].position.x - now[0].anchor.x, callouts[0].position.x - callouts[0].anchor.x, 1e-9);
    EXPECT_NEAR(now[0].position.y - now[0].anchor.y, callouts[0].position.y - callouts[0].anchor.y, 1e-9);
    const auto now_marks = annotations_of<ann::CenterMark>(after);
    const auto now_lines = annotations_of<ann::Centerline>(after);
    EXPECT_EQ(now_marks.size(), marks);
    EXPECT_EQ(now_lines.size(), lines);
    for (const ann::CenterMark& m : now_marks) EXPECT_FALSE(m.unresolved) << *m.unresolved;
    for (const ann::Centerline& l : now_lines) EXPECT_FALSE(l.unresolved) << *l.unresolved;
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// Update views on a reopened drawing whose part is open in another tab: the drawing moves
// beneath that part, is brought up to date from it there, and its own tab, which held nothing
// else, goes away.
TEST_F(SavedPartRefresh, ASnapshotMovesToItsPartsTabAndFollowsTheLivePart) {
    DrawingModeState mode = standard_drawing();
    grow_live_part(35);
    const std::size_t tabs = tab_count(s());
    const std::size_t part_tab = s().active_tab;
    push_session_tab(s(), new_part_document("Part1"), EditorMode::Part, std::nullopt, std::nullopt);
    show_snapshot(std::move(mode));
    ASSERT_NE(s().active_tab, part_tab);

    const auto refreshed = refresh_drawing_from_saved_source(s());
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Moved this drawing to its part's tab. Views updated to match the model");
    EXPECT_EQ(tab_count(s()), tabs);
    EXPECT_EQ(s().active_tab, part_tab);
    EXPECT_EQ(s().file_path, part_path);
    EXPECT_EQ(s().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(s().drawing_mode.source_mode, std::optional<std::uint8_t>(0));
    EXPECT_NEAR(height_of(standard_view(s().drawing_mode.working, StandardViewOrientation::Front)), 35, 1e-6);
    EXPECT_FALSE(stale_banner_text(s().drawing_mode, s().part_history.current_revision, 0));
}

TEST_F(SavedPartRefresh, RefusalsLeaveTheSheetAsItWas) {
    struct Case {
        const char* name;
        std::function<void(SavedPartRefresh&, DrawingSheetPage&)> prepare;
        std::string error;  // empty: the load error, checked by its start
    };
    const fs::path gone = dir / "gone.cadpart";
    const std::vector<Case> cases = {
        {"relative source without a drawing file",
         [](SavedPartRefresh&, DrawingSheetPage& page) {
             page.source = drawing_source::Part{"block.cadpart", "x"};
         },
         "Save the drawing before resolving its relative source path"},
        {"missing file",
         [gone](SavedPartRefresh&, DrawingSheetPage& page) {
             page.source = drawing_source::Part{gone, "x"};
         },
         ""},
        {"only body hidden",
         [](SavedPartRefresh& t, DrawingSheetPage&) {
             Document hidden = t.s().part;
             toggle_body_visibility(hidden, t.s().rebuild_result.bodies.at(0).body);
             ASSERT_TRUE(save_part_file(hidden, t.part_path));
         },
         "The saved source has no visible rebuilt bodies"},
        {"a balloon on the sheet",
         [](SavedPartRefresh&, DrawingSheetPage& page) {
             page.annotations.annotations.push_back(drawing_annotation::Balloon{});
         },
         "Same-sheet refresh cannot preserve BOM or balloon references; refresh the part to a new sheet."},
        {"an exploded view", [](SavedPartRefresh&, DrawingSheetPage& page) { page.views.at(0).exploded = true; },
         "An exploded view cannot be refreshed from a part; refresh the part to a new sheet."},
    };
    const DrawingModeState drawing = standard_drawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(save_part_file(block_part(20), part_path));
        DrawingModeState mode = drawing;
        c.prepare(*this, mode.working);
        show_snapshot(std::move(mode));
        if (std::string(c.name) == "relative source without a drawing file") s().drawing_mode.drawing_file_path.reset();
        const DrawingDocument before = collect_drawing_sheets(s().drawing_mode);
        const auto counting = count_kernel();

        const auto refreshed = refresh_drawing_sheet(s());
        ASSERT_FALSE(refreshed);
        if (c.error.empty())
            EXPECT_TRUE(refreshed.error().starts_with("Cannot load " + gone.string() + ": ")) << refreshed.error();
        else EXPECT_EQ(refreshed.error(), c.error);
        EXPECT_TRUE(drawing_equals_state(s().drawing_mode, before));
        EXPECT_EQ(counting->live_shapes(), 0u);
        s().services.kernel = counting->inner();
    }
}

// The saved part's fresh standard views on an appended sheet: the original sheet stays as it
// was, the title block and the shaded isometric come along, dimensions do not.
TEST_F(SavedPartRefresh, ToANewSheetAppendsFreshViewsOfTheFile) {
    for (const bool shaded : {false, true}) {
        SCOPED_TRACE(shaded ? "shaded iso" : "no shading");
        DrawingModeState mode = standard_drawing();
        mode.working.title_block.project = "Brackets";
        if (shaded) {
            std::vector<ShapeHandle> shapes;
            for (const PlacedShape& shape : visible_part_shapes(s())) shapes.push_back(shape.shape);
            ASSERT_TRUE(shade_iso_view(mode.working, s().kernel(), shapes));
        }
        show_snapshot(std::move(mode));
        ASSERT_TRUE(save_part_file(block_part(50), part_path));
        const DrawingSheetPage original = s().drawing_mode.working;
        const auto counting = count_kernel();

        const auto refreshed = refresh_part_drawing_to_new_sheet(s());
        ASSERT_TRUE(refreshed) << refreshed.error();
        const DrawingDocument after = collect_drawing_sheets(s().drawing_mode);
        ASSERT_EQ(after.sheets.size(), 2u);
        EXPECT_EQ(after.active_sheet, 1u);
        EXPECT_TRUE(same_page_content(after.sheets[0], original));
        const DrawingSheetPage& page = after.sheets[1];
        EXPECT_EQ(page.name, "Refreshed sheet 2");
        EXPECT_EQ(page.views.size(), 4u);
        const auto front = std::ranges::find_if(
            page.views, [](const DrawingView& v) { return ascii_equal_ignore_case(v.name, "front"); });
        ASSERT_NE(front, page.views.end());
        EXPECT_NEAR(height_of(*front), 50 * page.pdf_options.scale, 1e-6);
        EXPECT_TRUE(page.dimensions.empty());
        EXPECT_EQ(page.title_block.project, "Brackets");
        EXPECT_EQ(page.view_shading.size(), shaded ? 1u : 0u);
        auto saved = load_part_file(part_path);
        ASSERT_TRUE(saved);
        EXPECT_EQ(page.source, make_drawing_source(*saved, part_path).value());
        EXPECT_FALSE(s().drawing_mode.source_mode);
        EXPECT_EQ(counting->live_shapes(), 0u);
        s().services.kernel = counting->inner();
    }
}

}  // namespace
}  // namespace cad::ui
