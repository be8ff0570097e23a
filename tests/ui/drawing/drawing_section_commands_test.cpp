// Section views on the live part, through the real kernel wrapped in the counting decorator:
// - a section from the tool's plane is cut, hatched and placed, and reads as unedited;
// - the tool's refusals (source, name, spacing, jogs, unique name, a plane that misses) change
//   nothing;
// - kernel failures (a copy, the cut of the second of two bodies, a face description, the
//   projection) are reported with their prefix, and every shape made is released on every path;
// - an edited section is cut again in place, keeps its id, reloads the edit fields and stays
//   where it is when the sheet is refreshed;
// - a stored section is recomputed for the refresh, or says its plane no longer crosses the part;
// - a jogged section hatches the cut face of each step;
// - the cutting-line tool places a section beside the line, keeps the line after a click on it,
//   mirrors the side when the sheet's projection and the tool's side differ, and refuses sheets
//   projected in the older mirrored form;
// - an assembly's section is refused for an unloaded component or an active Sweep in a drawn
//   component's part, and accepted when that Sweep is suppressed, rolled back or not drawn.

#include "ui/drawing/drawing_section_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/undo.h"
#include "drawing/page_view_projection.h"
#include "drawing/view_refresh.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/assembly_session.h"
#include "support/block_feature.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/drawing/drawing_view_edit_sections.h"
#include "ui/drawing/section_view_projection.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Holds the name that open_part sets as the section label, so the two have to be changed together.
constexpr const char* kPlaced = "Placed SECTION A-A \u2014 reference-plane section snapshot";

class SectionCommandsOnKernel : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    // The test and the app share this one kernel, so the counts and injected failures seen here
    // are those of the app's own calls.
    std::shared_ptr<test::CountingKernel> kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    // Filled by open_part, because the app state can only be built once its worker services are
    // ready.
    std::optional<AppState> app;
    // The number of live shapes before the section work starts. A different number afterwards
    // means that a shape was kept or released once too often.
    std::size_t shapes_before = 0;
    Point2 front_origin;

    // A 40 x 30 x 20 block from the origin; a second one beside it, as its own body, when asked.
    void open_part(bool two_bodies = false) {
        WorkerServices services;
        services.kernel = kernel;
        // The empty owner makes this pointer refer to feature_evaluator() without owning it.
        // Nothing is deleted when the services go, so the evaluator has to outlive them.
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        app.emplace(new_app_state(std::move(services), (dir.path() / "appdata").string()));
        Document part = new_part_document("Block");
        test::add_block(part, {0, 0}, {40, 30}, 20);
        if (two_bodies) {
            const FeatureId second = test::add_block(part, {60, 0}, {80, 30}, 20);
            // The second block starts at x = 60, 20 clear of the first one's end at 40. Turning
            // off merging keeps it a body of its own, so the rebuild gives two bodies.
            std::get<ExtrudeBoss>(find_feature(part, second)->def).merge_result = false;
        }
        push_session_tab(*app, std::move(part), EditorMode::Part, std::nullopt, std::nullopt);
        // The rebuild has to be finished before anything below reads its bodies or the current
        // revision.
        ASSERT_TRUE(test::settle(*app));
        ASSERT_EQ(app->active_session().rebuild_result().bodies.size(), two_bodies ? 2u : 1u);
        app->active_session().editor_mode = EditorMode::Drawing;
        DrawingModeState& dm = drawing_mode_state(app->active_session());
        dm = default_drawing_mode_state();
        dm.source_mode = 0;
        // The link is made after the rebuild, so the revision it stores is that of the model just
        // built.
        dm.live_source_link =
            LiveSourceLink{app->active_session().id, app->active_session().part_history().current_revision};
        dm.section_label = "SECTION A-A";
        dm.section_plane = RefPlane::XY;
        // With the XY plane this cuts at z = 10, halfway up the block of height 20, well away from
        // its faces.
        dm.section_offset = 10;
        dm.hatch_spacing = 2;
        // Read last, when the shapes of the bodies already exist, so that they belong to the
        // baseline.
        shapes_before = kernel->live_shapes();
    }

    DrawingModeState& dm() { return drawing_mode_state(app->active_session()); }

    // Gives 0 both when the hatch layer is missing and when it is empty, so a result above 0
    // proves that hatching was drawn.
    std::size_t hatch_lines() {
        for (const Layer& layer : dm().working.sheet.layers)
            if (layer.name == "SECTION_HATCH") return layer.entities.size();
        return 0;
    }

    // The edit fields the properties panel would load for the view, aimed at it.
    SectionEditFields fields_of(ViewId id) {
        const DrawingView& view = *std::ranges::find(dm().working.views, id, &DrawingView::id);
        dm().section_edit_target = id;
        return section_edit_from_view(id, view.name, view.section);
    }

    // A Front model view of the part at scale 1 with its projection origin recorded.
    ViewId add_front_view() {
        std::vector<ShapeHandle> shapes;
        for (const BodyEntry& body : app->active_session().rebuild_result().bodies) shapes.push_back(body.shape);
        ModelViewSpec front;
        front.right = {1, 0, 0};
        front.sight = {0, 1, 0};
        auto projection = model_view_projection(*kernel, shapes, front);
        EXPECT_TRUE(projection) << projection.error().to_string();
        DrawingSheetPage& page = dm().working;
        auto placed = add_model_view(page.sheet, page.views, "FRONT", *projection, 1, front, {100, 100});
        EXPECT_TRUE(placed) << placed.error().to_string();
        // With the origin recorded, a point on the sheet can be turned back into model
        // coordinates. At scale 1, model x = 20 lies at origin.x + 20.
        page.view_origins[placed->id] = placed->origin;
        front_origin = placed->origin;
        // The baseline is read again, so later checks measure the section alone and not the work
        // of making this view.
        shapes_before = kernel->live_shapes();
        return placed->id;
    }

    // A vertical cutting line through x = 20 of the model on the Front view.
    void draw_line(ViewId front) {
        dm().active_tool = DrawingToolKind::Section;
        dm().section_line_state = section_line::Complete{
            front, {front_origin.x + 20, front_origin.y - 5}, {front_origin.x + 20, front_origin.y + 25}};
    }
};

TEST_F(SectionCommandsOnKernel, APlaneSectionIsCutHatchedAndPlacedAsUnedited) {
    open_part();
    dm().active_tool = DrawingToolKind::Section;
    // The view is placed at (200, 150) on the sheet; the tool's fields from open_part supply the
    // name, plane and hatch spacing.
    const auto placed = create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150});
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, kPlaced);
    ASSERT_EQ(dm().working.views.size(), 1u);
    const DrawingView& view = dm().working.views[0];
    EXPECT_EQ(view.name, "SECTION A-A");
    ASSERT_TRUE(view.section);
    // The stored plane must equal the one built from the edit fields: 0 for XY, offset 10, not
    // flipped.
    EXPECT_EQ(view.section->plane, section_plane_from_fields(0, 10, false));
    EXPECT_EQ(view.section->hatch_spacing, 2.0);
    // Fields loaded from a view have to compare equal to it, or the panel would offer to apply an
    // edit that nobody made.
    EXPECT_FALSE(section_edit_changed(view, fields_of(view.id))) << "a new section must not read as edited";
    EXPECT_GT(hatch_lines(), 0u);
    // The 40 x 30 cap seen along +Z: the view is as large as the block's plan.
    double lo_x = INFINITY, hi_x = -INFINITY, lo_y = INFINITY, hi_y = -INFINITY;
    // Gathers the extent over the points of all edges. Only the size is compared, since the
    // position depends on where the view was placed.
    for (const ViewEdge& e : view.edges)
        for (const Point2& p : e.points) {
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
        }
    EXPECT_NEAR(hi_x - lo_x, 40, 1e-6);
    EXPECT_NEAR(hi_y - lo_y, 30, 1e-6);
    EXPECT_EQ(dm().active_tool, DrawingToolKind::Select) << "the tool ends once the section is placed";
    // Cutting, hatching and placing together form one step for the user to undo.
    EXPECT_EQ(dm().undo_stack.size(), 1u);
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
}

TEST_F(SectionCommandsOnKernel, ToolRefusalsLeaveTheDrawingAndTheKernelAsTheyWere) {
    open_part();
    // A first section is needed so that there is a name to clash with, and a filled page that the
    // refusals could damage.
    ASSERT_TRUE(create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150}));
    const DrawingSheetPage page = dm().working;
    const std::string values = "Section name, offset, placement and positive hatch spacing must be valid";
    struct Case {
        const char* what;
        void (*change)(DrawingModeState&);
        std::string refusal;
    };
    // The name " SECTION A-A " clashes although it has spaces around it, so names are compared
    // trimmed. In the last row the plane at z = 50 is above the block, which ends at z = 20, so
    // the values are valid and only the cut finds nothing.
    const Case cases[] = {
        {"blank name", [](DrawingModeState& s) { s.section_label = "   "; }, values},
        {"tab in the name", [](DrawingModeState& s) { s.section_label = "B\tB"; }, values},
        {"no hatch spacing", [](DrawingModeState& s) { s.hatch_spacing = 0; }, values},
        {"negative hatch spacing", [](DrawingModeState& s) { s.hatch_spacing = -1; }, values},
        {"offset not a number", [](DrawingModeState& s) { s.section_offset = NAN; }, values},
        {"jog not finite",
         [](DrawingModeState& s) {
             s.section_jogs = {{5, INFINITY}};
         },
         "Stepped section jog positions and offsets must be finite"},
        {"two jogs at one place",
         [](DrawingModeState& s) {
             s.section_jogs = {{5, 0}, {5, 2}};
         },
         "Stepped section jogs must be ordered strictly along the cutting line"},
        {"name of a view on the sheet", [](DrawingModeState& s) { s.section_label = " SECTION A-A "; },
         "Choose a unique section name"},
        {"plane above the part", [](DrawingModeState& s) { s.section_offset = 50; }, std::string(kSectionMissesSolid)},
    };
    for (const Case& c : cases) {
        // Each row spoils one field and the refusal leaves it spoilt, so all fields are made valid
        // again first. The name is a free one, so a row cannot fail for the clash by accident.
        dm().section_label = "SECTION B-B";
        dm().section_offset = 10;
        dm().hatch_spacing = 2;
        dm().section_jogs.clear();
        c.change(dm());
        const auto refused = create_section_view(DrawingContext{*app}, PlacementTarget{0, 300, 150});
        ASSERT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.error(), c.refusal) << c.what;
        EXPECT_TRUE(same_sheet_page(dm().working, page)) << c.what;
        // Includes the row that gets as far as cutting: shapes made before the miss was noticed
        // must be gone as well.
        EXPECT_EQ(kernel->live_shapes(), shapes_before) << c.what;
    }
    // One jog needs no ordering.
    dm().section_label = "SECTION B-B";
    dm().section_offset = 10;
    dm().hatch_spacing = 2;
    dm().section_jogs = {{20, 0}};
    // The blocker gives the reason why a section cannot be made now; an empty result means that it
    // can.
    EXPECT_EQ(new_section_blocker(ConstDrawingContext{*app}), std::nullopt);

    // Comes last, as without a source no section can be made however good the fields are.
    dm().source_mode.reset();
    const auto no_source = create_section_view(DrawingContext{*app}, PlacementTarget{0, 300, 150});
    ASSERT_FALSE(no_source);
    EXPECT_TRUE(no_source.error().starts_with("A new section needs a live source model. ")) << no_source.error();
}

TEST_F(SectionCommandsOnKernel, KernelFailuresAreReportedAndEveryShapeIsReleased) {
    // Two bodies let a failure strike after the first one has been handled, when there are already
    // shapes to release.
    open_part(true);
    struct Case {
        const char* operation;
        std::size_t passes;
        std::string prefix;
    };
    // The passes are the calls that succeed before the failure. With 1, the first body's copy
    // works and the second one's fails. The projection has 0 because both bodies go into a single
    // call.
    const Case cases[] = {
        {"transform_shape", 1, "Section component transform failed: "},
        {"section_cut_raw", 1, "Section cut failed: "},  // the second body's cut
        {"topology", 1, "Section topology failed: "},
        {"hlr_project_many", 0, "Section projection failed: "},
    };
    for (const Case& c : cases) {
        kernel->fail_after(c.operation, c.passes, KernelError::operation_failed("injected"));
        const auto refused = create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150});
        // Cleared before the assertions, so that neither the next row nor the successful run below
        // meets a left-over failure.
        kernel->clear_failures();
        ASSERT_FALSE(refused) << c.operation;
        EXPECT_EQ(refused.error(), c.prefix + "operation failed: injected") << c.operation;
        EXPECT_TRUE(dm().working.views.empty()) << c.operation;
        // The copy or cut made by the calls that passed must be released although the command gave
        // up halfway.
        EXPECT_EQ(kernel->live_shapes(), shapes_before) << c.operation;
    }
    // Both bodies are cut and projected together once nothing fails.
    const std::size_t projections = kernel->calls("hlr_project_many");
    ASSERT_TRUE(create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150}));
    // The count grows by exactly one, so the two bodies are projected in one call and not one by
    // one.
    EXPECT_EQ(kernel->calls("hlr_project_many"), projections + 1);
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
}

TEST_F(SectionCommandsOnKernel, AnEditedSectionIsCutAgainInPlace) {
    open_part();
    ASSERT_TRUE(create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150}));
    // A second section at z = 5 supplies the name that the edit of the first one must not take.
    dm().section_label = "SECTION B-B";
    dm().section_offset = 5;
    ASSERT_TRUE(create_section_view(DrawingContext{*app}, PlacementTarget{0, 300, 150}));
    const ViewId a = dm().working.views[0].id;

    // Also sets the edit target to the first section, which the updates below rely on.
    SectionEditFields fields = fields_of(a);
    fields.label = "SECTION B-B";
    // Each bad value is put right before the next is tried, so every message belongs to one fault
    // only.
    EXPECT_EQ(update_section_view(DrawingContext{*app}, fields).error(), "Choose a unique section name");
    fields.label = "SECTION A-A";
    fields.hatch_spacing = 0;
    EXPECT_EQ(update_section_view(DrawingContext{*app}, fields).error(),
              "Section offset and positive hatch spacing must be finite");
    fields.hatch_spacing = 3;
    fields.label = " ";
    EXPECT_EQ(update_section_view(DrawingContext{*app}, fields).error(),
              "Section name must be non-empty and contain no control characters");
    // The view being edited is left out of the check for unique names, otherwise an edit that
    // keeps the name would be refused.
    fields.label = "SECTION A-A";  // its own name
    fields.offset = 15;
    fields.flip = true;
    const std::size_t undo_before = dm().undo_stack.size();
    // The fields are passed by reference, because a successful update loads them again from the
    // new view.
    const auto updated = update_section_view(DrawingContext{*app}, fields);
    ASSERT_TRUE(updated) << updated.error();
    EXPECT_EQ(*updated, "Updated SECTION A-A section view");
    ASSERT_EQ(dm().working.views.size(), 2u);
    const DrawingView& view = dm().working.views[0];
    // The view is still first in the list and has its old id, so whatever refers to it by id still
    // finds it.
    EXPECT_EQ(view.id, a);
    EXPECT_EQ(view.section->plane, section_plane_from_fields(0, 15, true));
    EXPECT_EQ(view.section->hatch_spacing, 3.0);
    EXPECT_FALSE(section_edit_changed(view, fields)) << "the fields were reloaded from the view";
    EXPECT_EQ(fields.offset, 15.0);
    // The refused attempts recorded nothing; only the successful update adds a step.
    EXPECT_EQ(dm().undo_stack.size(), undo_before + 1);
    EXPECT_EQ(kernel->live_shapes(), shapes_before);

    // Refreshed from the same model, the re-cut section stays where the edit put it.
    std::vector<ShapeHandle> placed;
    for (const BodyEntry& body : app->active_session().rebuild_result().bodies) placed.push_back(body.shape);
    // Cuts the stored section again from the same bodies, which gives the projection that the
    // refresh takes as its input.
    auto again = reproject_section_view(app->kernel(), placed, *view.section);
    ASSERT_TRUE(again) << again.error();
    const auto refreshed = refresh_drawing_views(dm().working, {{a, std::move(*again)}});
    ASSERT_TRUE(refreshed) << refreshed.error().to_string();
    // The points must be equal, not just close. The model has not changed, so a refresh that
    // shifted the view would show here.
    EXPECT_EQ(refreshed->page.views[0].edges, view.edges);

    // The fields are still filled in, but without a target there is no view to apply them to.
    dm().section_edit_target.reset();
    EXPECT_EQ(update_section_view(DrawingContext{*app}, fields).error(), "Choose a section view to edit");
}

TEST_F(SectionCommandsOnKernel, AStoredSectionIsRecomputedOrSaysItMissesThePart) {
    open_part();
    ASSERT_TRUE(create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150}));
    // A copy, so the plane can be moved below without touching the view on the sheet.
    SectionViewSpec section = *dm().working.views[0].section;
    std::vector<ShapeHandle> placed;
    for (const BodyEntry& body : app->active_session().rebuild_result().bodies) placed.push_back(body.shape);

    const auto again = reproject_section_view(app->kernel(), placed, section);
    ASSERT_TRUE(again) << again.error();
    // One solid cut by one flat plane has one cut face, hence one group to hatch.
    EXPECT_EQ(again->cap_groups.size(), 1u);
    EXPECT_FALSE(again->projected.empty());
    EXPECT_EQ(kernel->live_shapes(), shapes_before) << "the pieces of the cut are given back";

    // The block ends at z = 20, so a plane at 50 stands for a model that has shrunk away from its
    // section.
    section.plane = section_plane_from_fields(0, 50, false);
    const auto missed = reproject_section_view(app->kernel(), placed, section);
    ASSERT_FALSE(missed);
    EXPECT_EQ(missed.error(), kStoredSectionMissesSolid);
    // The same error is worded for its reader: the refresh names the section, and the cutting-line
    // tool tells the user where to draw.
    EXPECT_EQ(section_update_failure("SECTION A-A", missed.error()),
              "SECTION A-A cannot be updated: its cutting plane no longer crosses a visible solid");
    EXPECT_EQ(cutting_line_error_text(missed.error()),
              "The cutting line does not cross a visible solid. Draw it across the part.");
    // An error other than the missed solid goes through word for word.
    EXPECT_EQ(cutting_line_error_text("Section cut failed: x"), "Section cut failed: x");
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
}

TEST_F(SectionCommandsOnKernel, AJoggedSectionHatchesTheFaceOfEachStep) {
    open_part();
    // At z = 5 up to x = 20, at z = 15 beyond it.
    dm().section_offset = 5;
    // A jog holds its position along the cutting line and an offset added to the base one: 5 + 10
    // = 15. Both levels lie inside the block's height of 20, so each step cuts solid.
    dm().section_jogs = {{20, 10}};
    const auto placed = create_section_view(DrawingContext{*app}, PlacementTarget{0, 200, 150});
    ASSERT_TRUE(placed) << placed.error();
    const SectionViewSpec& section = *dm().working.views.at(0).section;
    // The jog is stored as entered, so a later refresh can repeat the same stepped cut.
    EXPECT_EQ(section.segments, (std::vector<SectionStep>{{20, 10}}));
    std::vector<ShapeHandle> placed_shapes;
    for (const BodyEntry& body : app->active_session().rebuild_result().bodies) placed_shapes.push_back(body.shape);
    const auto again = reproject_section_view(app->kernel(), placed_shapes, section);
    ASSERT_TRUE(again) << again.error();
    // The cut faces at z = 5 and z = 15 lie in different planes, so they are grouped and hatched
    // separately.
    EXPECT_EQ(again->cap_groups.size(), 2u) << "one cut face on each step";
    EXPECT_GT(hatch_lines(), 0u);
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
}

TEST_F(SectionCommandsOnKernel, ACuttingLineSectionIsPlacedBesideTheLine) {
    open_part();
    const ViewId front = add_front_view();
    draw_line(front);
    // The line is at x = 20, so this click falls right on it and gives no side to look from.
    const std::string beside = place_drawing_view(DrawingContext{*app}, front_origin.x + 20, front_origin.y + 10);
    EXPECT_EQ(beside, "Section View: click beside the cutting line to place the section");
    EXPECT_TRUE(std::holds_alternative<section_line::Complete>(dm().section_line_state)) << "the line stays";

    // The click is 60 to the right of the line, which settles the side.
    const std::string placed = place_drawing_view(DrawingContext{*app}, front_origin.x + 80, front_origin.y + 10);
    EXPECT_EQ(placed, "Placed SECTION A-A across the line on FRONT");
    ASSERT_EQ(dm().working.views.size(), 2u);
    const DrawingView& section = dm().working.views[1];
    ASSERT_TRUE(section.section && section.section->line);
    // The section remembers the view that its line was drawn on.
    EXPECT_EQ(section.section->line->parent, front);
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
    // Cut across x: the section shows the block's 30 x 20 side.
    double lo_x = INFINITY, hi_x = -INFINITY;
    for (const ViewEdge& e : section.edges)
        for (const Point2& p : e.points) lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
    // A cut across x at 20 is seen along x, so the width on the sheet is the block's depth of 30
    // in y.
    EXPECT_NEAR(hi_x - lo_x, 30, 1e-6);
    // The line is used up once its section is placed, unlike after the click on the line above.
    EXPECT_TRUE(std::holds_alternative<section_line::None>(dm().section_line_state));
}

TEST_F(SectionCommandsOnKernel, TheSideIsMirroredWhenProjectionAndToolSideDiffer) {
    open_part();
    const ViewId front = add_front_view();
    // Places the section with the same line and the same click each time, so the sheet's
    // convention is the only thing that differs, and returns the direction its plane faces.
    auto normal_after_click = [&](ProjectionConvention convention) {
        dm().working.projection_convention = convention;
        draw_line(front);
        const std::string placed = place_drawing_view(DrawingContext{*app}, front_origin.x + 80, front_origin.y + 10);
        EXPECT_EQ(placed, "Placed SECTION A-A across the line on FRONT");
        const Plane plane = dm().working.views.back().section->plane;
        dm().working.views.pop_back();  // so that the next one may take the name again
        // The cross product of the two axes is the plane's normal.
        return cross(plane.x_axis, plane.y_axis);
    };
    const Vec3 third = normal_after_click(ProjectionConvention::ThirdAngle);
    const Vec3 first = normal_after_click(ProjectionConvention::FirstAngle);
    // For unit normals a dot product of -1 means exactly opposite directions: the same plane, seen
    // from the other side.
    EXPECT_NEAR(dot(third, first), -1, 1e-9);
}

TEST_F(SectionCommandsOnKernel, ALegacySheetAndBadValuesRefuseAndDropTheLine) {
    open_part();
    const ViewId front = add_front_view();
    // Standard views marked with the older frames are enough for the refusal; the Front view
    // itself is the same as in the other tests.
    dm().working.standard_views = StandardViews{};
    dm().working.standard_views->frames = ViewFrames::LegacyMirrored;
    draw_line(front);
    const std::string legacy = place_drawing_view(DrawingContext{*app}, front_origin.x + 80, front_origin.y + 10);
    EXPECT_TRUE(legacy.starts_with("This sheet's views were projected by an older version")) << legacy;
    // A refusal drops the line, unlike a click on the line, which keeps it for another try.
    EXPECT_TRUE(std::holds_alternative<section_line::None>(dm().section_line_state));
    // Taken away again, or the cases below would stop at this refusal and never reach their own.
    dm().working.standard_views.reset();

    struct Case {
        const char* label;
        double spacing;
        const char* refusal;
    };
    const Case cases[] = {
        {"A\tA", 1, "Section name and positive hatch spacing must be valid"},
        {"  ", 1, "Section name and positive hatch spacing must be valid"},
        {"SECTION A-A", 0, "Section name and positive hatch spacing must be valid"},
        {"FRONT", 1, "Choose a unique section name"},
    };
    for (const Case& c : cases) {
        dm().section_label = c.label;
        dm().hatch_spacing = c.spacing;
        // Each refusal drops the line, so it has to be drawn anew for every case.
        draw_line(front);
        EXPECT_EQ(place_drawing_view(DrawingContext{*app}, front_origin.x + 80, front_origin.y + 10), c.refusal)
            << c.label;
        // Only the Front view may be left on the sheet.
        EXPECT_EQ(dm().working.views.size(), 1u);
    }
    EXPECT_EQ(kernel->live_shapes(), shapes_before);
}

// Sets up an assembly with one inserted block whose model is loaded, then turns its tab to drawing
// mode.
class SectionSourcesOfAnAssembly : public test::AssemblySessionTest {
protected:
    void SetUp() override {
        const std::filesystem::path block = write_block("parts/Block.cadpart");
        titled("top.cadasm");
        component = insert_component_file(AssemblyContext{state}, block, Vec3{0, 0, 0});
        // The refresh loads the component's model into the cache; inserting alone is not relied on
        // for that.
        refresh_assembly(state);
        // Stops the test here when the cache is empty, because model() reads its first entry
        // without a check.
        ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
        state.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(state.active_session()) = default_drawing_mode_state();
        drawing_mode_state(state.active_session()).source_mode = 3;
    }
    // A reference to the cached document itself, so a change made through it is what the next
    // check sees. It must not be called once the cache has been cleared.
    Document& model() {
        return assembly_tab_state(state.active_session()).component_model_cache.begin()->second.document;
    }
    ComponentId component;
};

TEST_F(SectionSourcesOfAnAssembly, AnActiveSweepOrAnUnloadedModelIsRefused) {
    EXPECT_FALSE(section_source_unsafe(ConstDrawingContext{state}));
    // The sweep has no profile or path set. Its presence as an active feature is enough for the
    // refusal, whether or not it could be built.
    const FeatureId sweep = insert_feature_node(model(), "Sweep1", Sweep{});
    EXPECT_TRUE(section_source_unsafe(ConstDrawingContext{state}));

    find_feature(model(), sweep)->suppressed = true;
    EXPECT_FALSE(section_source_unsafe(ConstDrawingContext{state})) << "a suppressed sweep builds nothing";
    find_feature(model(), sweep)->suppressed = false;
    // The sweep is the last feature, so size - 1 is its own index. The bar set there leaves it out
    // and keeps the features before it.
    model().rollback_index = model().features.size() - 1;
    EXPECT_FALSE(section_source_unsafe(ConstDrawingContext{state})) << "a sweep below the rollback bar builds nothing";
    // The sweep is active again from here, so the next check rests on the isolated set alone.
    model().rollback_index.reset();

    // An empty set isolates nothing, so no component is drawn. That differs from no set at all,
    // with which the component counts as drawn.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{};
    EXPECT_FALSE(section_source_unsafe(ConstDrawingContext{state}))
        << "a component outside the isolated set is not drawn";
    assembly_tab_state(state.active_session()).isolated_components.reset();

    // Has to stay the last step, as model() needs an entry in the cache.
    assembly_tab_state(state.active_session()).component_model_cache.clear();
    EXPECT_TRUE(section_source_unsafe(ConstDrawingContext{state})) << "an unloaded model cannot be checked";
}

}  // namespace
}  // namespace cad::ui
