// Views brought up to date from their source model, on real parts rebuilt by the kernel and
// saved to disk:
// - Update views on a reopened drawing whose part is open in another tab moves it there;
// - Refresh part on this sheet from the saved file after it changed on disk: the views follow
//   the file, the sheet records the new fingerprint and becomes a snapshot, every rebuilt shape
//   goes back; and the refusals (relative path without a drawing file, a missing file, a hidden
//   body, balloons, an exploded view, a feature failing in the file, named by name); Refresh part to new sheet appends
//   the file's fresh views; a hole widened in the file gives its callout the new diameter and its centre marks and
//   centerlines the new edges, as the refresh from the open part does.

#include "document/undo.h"
#include "drawing_source_refresh_fixture.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

namespace cad::ui {
namespace {

using namespace source_refresh_test;
namespace fs = std::filesystem;

TEST_F(SavedPartRefresh, FollowsTheFileOnDiskAndBecomesASnapshotOfIt) {
    DrawingModeState mode = standard_drawing();
    const std::size_t dimensions = mode.working.dimensions.size();
    show_snapshot(std::move(mode));
    ASSERT_TRUE(save_part_file(block_part(50), part_path));
    const auto counting = count_kernel();

    const auto refreshed = refresh_drawing_sheet(DrawingContext{s()});
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
    EXPECT_NEAR(height_of(standard_view(after, StandardViewOrientation::Front)), 50, 1e-6);
    EXPECT_EQ(after.dimensions.size(), dimensions);
    EXPECT_FALSE(any_unresolved(after));
    auto saved = load_part_file(part_path);
    ASSERT_TRUE(saved);
    auto record = make_drawing_source(*saved, part_path);
    ASSERT_TRUE(record);
    EXPECT_EQ(after.source, *record);
    EXPECT_FALSE(after.source_stale);
    EXPECT_FALSE(drawing_mode_state(s().active_session()).source_mode);
    EXPECT_GT(counting->issued_handles().size(), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// The hole widened from 4 to 8 mm in the saved file: the refreshed sheet's callout reads the new
// diameter, and every centre mark and centerline stands on the new edges (the side views'
// centerlines lose theirs when the hole's silhouette moves).
TEST_F(SavedPartRefresh, AHoleWidenedInTheFileGivesItsCalloutAndCentreMarksTheNewHole) {
    namespace ann = drawing_annotation;
    ASSERT_NO_FATAL_FAILURE(open_drilled_block(4));
    DrawingModeState mode = standard_drawing(part_cylinders());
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

    const auto refreshed = refresh_drawing_sheet(DrawingContext{s()});
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingSheetPage& after = drawing_mode_state(s().active_session()).working;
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
    EXPECT_EQ(s().active_session().file_path, part_path);
    EXPECT_EQ(s().active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(drawing_mode_state(s().active_session()).source_mode, std::optional<std::uint8_t>(0));
    EXPECT_NEAR(
        height_of(standard_view(drawing_mode_state(s().active_session()).working, StandardViewOrientation::Front)), 35,
        1e-6);
    EXPECT_FALSE(stale_banner_text(drawing_mode_state(s().active_session()),
                                   s().active_session().part_history().current_revision, 0));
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
             Document hidden = t.s().active_session().part;
             hidden.body_visibility.insert_or_assign(t.s().active_session().rebuild_result().bodies.at(0).body, false);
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
        // The failing feature and the one it lost are named as the user knows them, never by id.
        {"a round of a deleted feature's edge",
         [](SavedPartRefresh& t, DrawingSheetPage&) {
             Document part = block_part(20);
             GeometryRef lost;
             lost.owning_feature = FeatureId::new_id();
             lost.kind = TopoKind::Edge;
             insert_feature_node(part, "Fillet1", Fillet{.edges = {lost}, .radius = 1});
             ASSERT_TRUE(save_part_file(part, t.part_path));
         },
         "Source rebuild has errors: [Fillet1: reference could not be resolved: referenced feature (deleted) does not "
         "exist]; []"},
    };
    const DrawingModeState drawing = standard_drawing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(save_part_file(block_part(20), part_path));
        DrawingModeState mode = drawing;
        c.prepare(*this, mode.working);
        show_snapshot(std::move(mode));
        if (std::string(c.name) == "relative source without a drawing file")
            drawing_mode_state(s().active_session()).drawing_file_path.reset();
        const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(s().active_session()));
        const auto counting = count_kernel();

        const auto refreshed = refresh_drawing_sheet(DrawingContext{s()});
        ASSERT_FALSE(refreshed);
        if (c.error.empty())
            EXPECT_TRUE(refreshed.error().starts_with("Cannot load " + gone.string() + ": ")) << refreshed.error();
        else EXPECT_EQ(refreshed.error(), c.error);
        EXPECT_TRUE(drawing_equals_state(drawing_mode_state(s().active_session()), before));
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
            for (const PlacedShape& shape : visible_part_shapes(s().active_session())) shapes.push_back(shape.shape);
            ASSERT_TRUE(shade_iso_view(mode.working, s().kernel(), shapes));
        }
        show_snapshot(std::move(mode));
        ASSERT_TRUE(save_part_file(block_part(50), part_path));
        const DrawingSheetPage original = drawing_mode_state(s().active_session()).working;
        const auto counting = count_kernel();

        const auto refreshed = refresh_part_drawing_to_new_sheet(DrawingContext{s()});
        ASSERT_TRUE(refreshed) << refreshed.error();
        const DrawingDocument after = collect_drawing_sheets(drawing_mode_state(s().active_session()));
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
        EXPECT_FALSE(drawing_mode_state(s().active_session()).source_mode);
        EXPECT_EQ(counting->live_shapes(), 0u);
        s().services.kernel = counting->inner();
    }
}

}  // namespace
}  // namespace cad::ui
