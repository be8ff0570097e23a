// New views made from a live part rebuilt by the real kernel, as the view tools' clicks make them:
// - where the eye stands for a projection, and the labels of projected views;
// - a model view of a fixed or named orientation at the sheet's or a custom scale, labelled
//   uniquely, one undo step, going on with the Projected View tool or ending the tool;
// - a projected view on the side of the parent that was clicked, at the parent's scale, with the
//   place of its projection remembered; an auxiliary view across a picked edge;
// - the views of an assembly drawing, their edges carrying the components they came from;
// - every refusal before the kernel is asked, and the kernel's failures at each step, with every
//   shape copied for the projection given back (counting kernel) and the sheets unchanged.

#include "ui/drawing/drawing_view_creation.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "drawing/drawing_layout.h"
#include "drawing/view_projected.h"
#include "support/assembly_on_disk.h"
#include "support/box_view.h"
#include "support/counting_kernel.h"
#include "support/projection_eye.h"
#include "support/rebuilt_block.h"
#include "support/special_values.h"
#include "support/temp_dir.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_view_projection.h"
#include "ui/state/session_results.h"
#include "viewport/camera.h"
#include "worker_test_support.h"

namespace cad::ui {
namespace {

namespace o = model_view_orientation;

using cad::test::kNaN;

void expect_near(const Vec3& got, const Vec3& want, double tolerance = 1e-12) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

TEST(ProjectionEye, StandsFourDiagonalsAndOneInFrontOfTheCentre) {
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        Vec3 sight;
        Vec3 eye;
    };
    const Case cases[] = {
        {"no vertex: the origin, 401 away", {}, {0, 1, 0}, {0, -401, 0}},
        {"a 0.3 mm diagonal counts as 1", {{0, 0, 0}, {0.3, 0, 0}}, {0, 1, 0}, {0, -5, 0}},
        {"a 100 mm diagonal", {{0, 0, 0}, {60, 80, 0}}, {0, 1, 0}, {0, 40 - 401, 0}},
        {"coordinates that are not numbers are ignored",
         {{0, 0, 0}, {kNaN, 0, 0}, {0.3, kNaN, 0}},
         {0, 1, 0},
         {0, -5, 0}},
        {"only the depth follows the model", {{100, 200, 300}, {100, 200, 300}}, {0, 0, -1}, {0, 0, 305}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_near(projection_eye(c.vertices, c.sight), c.eye);
    }
}

struct Box {
    double min_x, min_y, max_x, max_y;
    double width() const { return max_x - min_x; }
    double height() const { return max_y - min_y; }
    double centre_x() const { return (min_x + max_x) / 2; }
    double centre_y() const { return (min_y + max_y) / 2; }
};

Box box_of(const DrawingView& view) {
    const auto box = view_edge_bounds(view.edges);
    EXPECT_TRUE(box) << view.name;
    if (!box) return {};
    return {box->min.x, box->min.y, box->max.x, box->max.y};
}

// A block 40 (x) by 20 (y) by 10 (z) from the origin, rebuilt, with its drawing open in the tab:
// an empty sheet whose live source is the part. The state's kernel counts what the commands ask.
class ViewCreation : public cad::test::TempDirTest {
protected:
    void SetUp() override { open(false); }

    // With `second_body` a separate 10 mm cube at x = 60 makes a second body.
    void open(bool second_body) {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {40, 20}, 10);
        if (second_body) {
            const FeatureId cube = cad::test::add_block(part, {60, 0}, {70, 10}, 10);
            std::get<ExtrudeBoss>(find_feature(part, cube)->def).merge_result = false;
        }
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_EQ(s().active_session().rebuild_result().bodies.size(), second_body ? 2u : 1u);
        kernel = std::make_shared<cad::test::CountingKernel>(s().services.kernel);
        s().services.kernel = kernel;
        s().active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(s().active_session()) = default_drawing_mode_state();
        drawing_mode_state(s().active_session()).source_mode = 0;
    }

    AppState& s() { return *state; }
    DrawingModeState& mode() { return drawing_mode_state(s().active_session()); }
    std::vector<DrawingView>& views() { return mode().working.views; }
    const DrawingView& view(ViewId id) { return *find_view(views(), id); }

    // A Front model view at (150, 100); its id.
    ViewId front_view() {
        mode().model_view_orientation = o::Front{};
        const auto placed = create_model_view(DrawingContext{s()}, 150, 100);
        EXPECT_TRUE(placed) << placed.error();
        return views().back().id;
    }

    // The index of the Front view's edge that runs up its right-hand side.
    std::uint64_t right_hand_edge(const DrawingView& front) {
        const double right = box_of(front).max_x;
        for (std::size_t i = 0; i < front.edges.size(); ++i) {
            const auto& p = front.edges[i].points;
            if (std::ranges::all_of(p, [&](const Point2& q) { return std::abs(q.x - right) < 1e-9; })) return i;
        }
        ADD_FAILURE() << "the Front view has no right-hand edge";
        return 0;
    }

    // Nothing copied for a projection is left in the kernel's store.
    void expect_all_released() { EXPECT_EQ(kernel->live_shapes(), 0u); }

    std::optional<AppState> state;
    std::shared_ptr<cad::test::CountingKernel> kernel;
};

TEST_F(ViewCreation, ModelViewOfTheBlockGoesOnWithTheProjectedViewTool) {
    const auto placed = create_model_view(DrawingContext{s()}, 150, 100);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Placed Front; Projected View: click beside it to project views from it, Esc to finish");
    ASSERT_EQ(views().size(), 1u);
    const DrawingView& front = views()[0];
    EXPECT_EQ(front.name, "Front");
    EXPECT_EQ(front.scale, 1.0);
    ASSERT_TRUE(front.model_view);
    EXPECT_EQ(front.model_view->orientation, ModelViewOrientation(o::Front{}));
    expect_near(front.model_view->right, {1, 0, 0});
    expect_near(front.model_view->sight, {0, 1, 0});
    // Seen from the front: 40 across, 10 high, centred on the click; the view plane's origin is the
    // model's, so the block's corner at the origin lands 20 left of and 5 below the click.
    const Box box = box_of(front);
    EXPECT_NEAR(box.width(), 40, 1e-6);
    EXPECT_NEAR(box.height(), 10, 1e-6);
    EXPECT_NEAR(box.centre_x(), 150, 1e-6);
    EXPECT_NEAR(box.centre_y(), 100, 1e-6);
    ASSERT_TRUE(mode().working.view_origins.contains(front.id));
    EXPECT_NEAR(mode().working.view_origins.at(front.id).x, 130, 1e-6);
    EXPECT_NEAR(mode().working.view_origins.at(front.id).y, 95, 1e-6);

    EXPECT_EQ(mode().active_tool, DrawingToolKind::Projected);
    EXPECT_EQ(mode().projected_parent_view, front.id);
    ASSERT_EQ(mode().undo_stack.size(), 1u);
    EXPECT_TRUE(mode().undo_stack.back().document.sheets.at(0).views.empty()) << "the sheet before the view";
    EXPECT_EQ(kernel->calls("transform_shape"), 1u);
    EXPECT_EQ(kernel->calls("hlr_project_many"), 1u);
    expect_all_released();

    // A second Front is told apart; without auto-start the tool ends.
    mode().auto_start_projected = false;
    mode().active_tool = DrawingToolKind::ModelView;
    const auto second = create_model_view(DrawingContext{s()}, 150, 200);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, "Placed Front (2)");
    EXPECT_EQ(views().back().name, "Front (2)");
    EXPECT_EQ(mode().active_tool, DrawingToolKind::Select);
    EXPECT_EQ(mode().undo_stack.size(), 2u);
    ASSERT_TRUE(create_model_view(DrawingContext{s()}, 150, 300));
    EXPECT_EQ(views().back().name, "Front (3)");
    expect_all_released();
}

TEST_F(ViewCreation, ModelViewOfANamedViewAtACustomScale) {
    s().active_session().part.named_views["Looking down"] =
        NamedView{.target = {20, 10, 0}, .eye = {20, 10, 500}, .up = {0, 1, 0}};
    mode().model_view_orientation = o::Named{"Looking down"};
    mode().working.pdf_options.scale = 0.5;
    mode().model_view_scale = 2.0;  // on paper: four times the sheet's scale
    mode().auto_start_projected = false;
    const auto placed = create_model_view(DrawingContext{s()}, 100, 100);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Placed Looking down");
    const DrawingView& top = views().back();
    EXPECT_EQ(top.scale, 4.0);
    ASSERT_TRUE(top.model_view);
    EXPECT_EQ(top.model_view->custom_scale, std::optional<double>(2.0));
    expect_near(top.model_view->right, {1, 0, 0});
    expect_near(top.model_view->sight, {0, 0, -1});
    const Box box = box_of(top);
    EXPECT_NEAR(box.width(), 4 * 40, 1e-6);
    EXPECT_NEAR(box.height(), 4 * 20, 1e-6);
}

TEST_F(ViewCreation, ModelViewAsTheViewportShowsTheModel) {
    mode().model_view_orientation = o::Current{};
    mode().auto_start_projected = false;
    struct Case {
        StandardView camera;
        Vec3 right, sight;
        double width, height;
    };
    const Case cases[] = {
        {StandardView::Front, {1, 0, 0}, {0, 1, 0}, 40, 10},
        {StandardView::Top, {1, 0, 0}, {0, 0, -1}, 40, 20},  // straight down: the yaw decides up
        {StandardView::Right, {0, 1, 0}, {-1, 0, 0}, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.camera));
        camera_set_standard_view(s().active_session().camera, c.camera);
        const auto placed = create_model_view(DrawingContext{s()}, 100, 100);
        ASSERT_TRUE(placed) << placed.error();
        const DrawingView& current = views().back();
        EXPECT_EQ(current.name.substr(0, 7), "Current");
        ASSERT_TRUE(current.model_view);
        EXPECT_EQ(current.model_view->orientation, ModelViewOrientation(o::Current{}));
        expect_near(current.model_view->right, c.right, 1e-9);
        expect_near(current.model_view->sight, c.sight, 1e-9);
        EXPECT_NEAR(box_of(current).width(), c.width, 1e-6);
        EXPECT_NEAR(box_of(current).height(), c.height, 1e-6);
    }
}

TEST_F(ViewCreation, ModelViewRefusalsAskNothingOfTheKernel) {
    s().active_session().part.named_views["Nowhere"] =
        NamedView{.target = {1, 2, 3}, .eye = {1, 2, 3}, .up = {0, 0, 1}};
    struct Case {
        const char* what;
        ModelViewOrientation orientation;
        std::optional<double> custom_scale;
        double sheet_scale;
        double x;
        std::string error;
    };
    const Case cases[] = {
        {"a click that is not a number", o::Front{}, std::nullopt, 1, kNaN,
         "Model View: click a finite point on the sheet"},
        {"a named view that went", o::Named{"Gone"}, std::nullopt, 1, 10,
         "Model View: the model has no named view 'Gone'"},
        {"a named view without a direction", o::Named{"Nowhere"}, std::nullopt, 1, 10,
         "Model View: the named view 'Nowhere' has no usable orientation"},
        {"a custom scale of 0", o::Front{}, 0.0, 1, 10, "Model View: the custom scale must be positive"},
        {"a custom scale that is not finite", o::Front{}, std::numeric_limits<double>::infinity(), 1, 10,
         "Model View: the custom scale must be positive"},
        {"a sheet scale of 0", o::Front{}, 1.0, 0, 10, "Model View: the custom scale must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mode().model_view_orientation = c.orientation;
        mode().model_view_scale = c.custom_scale;
        mode().working.pdf_options.scale = c.sheet_scale;
        const DrawingDocument before = collect_drawing_sheets(mode());
        const auto answer = create_model_view(DrawingContext{s()}, c.x, 10);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.error);
        EXPECT_TRUE(drawing_equals_state(mode(), before));
        EXPECT_TRUE(mode().undo_stack.empty());
    }
    EXPECT_EQ(kernel->total_calls(), 0u);

    // A snapshot has no live source: the check's reason follows the command's own words.
    mode().source_mode.reset();
    mode().model_view_orientation = o::Front{};
    const std::optional<std::string> reason = check_drawing_section_source(ConstDrawingContext{s()});
    ASSERT_TRUE(reason);
    EXPECT_EQ(create_model_view(DrawingContext{s()}, 10, 10).error(),
              "A Model View needs a live source model. " + *reason);
    LiveDrawingViewCommands live;
    EXPECT_EQ(live.create_model_view(DrawingContext{s()}, 10, 10),
              "A Model View needs a live source model. " + *reason);
    EXPECT_EQ(live.create_projected_view(DrawingContext{s()}, 0, 10, 10),
              (ViewPlacementAnswer{true, "A new projected view needs a live source model. " + *reason}));
    mode().auxiliary_edge = ViewEdgeRef{0, 0};
    EXPECT_EQ(live.create_auxiliary_view(DrawingContext{s()}, 10, 10),
              "A new auxiliary view needs a live source model. " + *reason);
    EXPECT_EQ(kernel->total_calls(), 0u);
}

TEST_F(ViewCreation, ProjectedViewsOnTheClickedSideOfTheParent) {
    const ViewId front = front_view();
    const std::size_t undo_steps = mode().undo_stack.size();
    LiveDrawingViewCommands live;
    const ViewPlacementAnswer right = live.create_projected_view(DrawingContext{s()}, front, 260, 103);
    EXPECT_EQ(right, (ViewPlacementAnswer{
                         false, "Placed projected view from Front; click another side to place more, Esc to finish"}));
    const DrawingView& side = views().back();
    EXPECT_EQ(side.name, "Front-Right");
    EXPECT_EQ(side.projected, (ProjectedViewSpec{front, ProjectionSide::Right}));
    EXPECT_EQ(side.scale, 1.0);
    // Seen from the right the block is 20 deep and 10 high, put 36.4 right of the Front's box.
    const Box box = box_of(side);
    EXPECT_NEAR(box.width(), 20, 1e-6);
    EXPECT_NEAR(box.height(), 10, 1e-6);
    EXPECT_NEAR(box.centre_x(), 170 + 36.4 + 10, 1e-6);
    EXPECT_NEAR(box.centre_y(), 100, 1e-6);
    // Where the projection's origin went: the model's y = 0, z = 0 corner at the box's lower left.
    ASSERT_TRUE(mode().working.view_origins.contains(side.id));
    EXPECT_NEAR(mode().working.view_origins.at(side.id).x, box.min_x, 1e-6);
    EXPECT_NEAR(mode().working.view_origins.at(side.id).y, box.min_y, 1e-6);
    EXPECT_EQ(mode().undo_stack.size(), undo_steps + 1);
    EXPECT_EQ(mode().active_tool, DrawingToolKind::Projected) << "the tool stays for the next side";

    // Above the parent: the view from the top, 40 by 20, at twice the size when the parent is
    // drawn at twice the sheet's scale.
    for (DrawingView& v : views())
        if (v.id == front) v.scale = 2;
    const auto up = create_projected_view(DrawingContext{s()}, front, 152, 400);
    ASSERT_TRUE(up) << up.error();
    const DrawingView& top = views().back();
    EXPECT_EQ(top.name, "Front-Up");
    EXPECT_EQ(top.scale, 2.0);
    EXPECT_NEAR(box_of(top).width(), 80, 1e-6);
    EXPECT_NEAR(box_of(top).height(), 40, 1e-6);
    EXPECT_GT(box_of(top).min_y, box_of(view(front)).max_y);
    EXPECT_EQ(kernel->calls("hlr_project_many"), 3u);
    expect_all_released();
}

TEST_F(ViewCreation, ProjectedFromAStandardViewOfTheSheet) {
    cad::test::add_standard_box_views(mode().working);
    mode().working.standard_views->frames = ViewFrames::Eye;
    const auto placed = create_projected_view(DrawingContext{s()}, 1, 200, 15);  // right of the standard Front
    ASSERT_TRUE(placed) << placed.error();
    const DrawingView& side = views().back();
    EXPECT_EQ(side.name, "Front-Right");
    // The live block seen from the right, moved on past the sheet's own Right view.
    EXPECT_NEAR(box_of(side).width(), 20, 1e-6);
    EXPECT_NEAR(box_of(side).height(), 10, 1e-6);
    EXPECT_GT(box_of(side).min_x, box_of(view(3)).max_x);
    expect_all_released();
}

TEST_F(ViewCreation, AnOlderMirroredSheetTakesOnlyModelViews) {
    cad::test::add_standard_box_views(mode().working);  // saved with the older, mirrored frames
    const std::string older =
        "This sheet's views were projected by an older version (Top and Right mirrored, Front and Isometric seen from "
        "the back). Use Refresh part on this sheet, or Refresh part to new sheet, to re-project it before adding "
        "views.";
    EXPECT_EQ(create_projected_view(DrawingContext{s()}, 1, 200, 15).error(), older);
    mode().auxiliary_edge = ViewEdgeRef{1, 0};
    EXPECT_EQ(create_auxiliary_view(DrawingContext{s()}, 200, 15).error(), older);
    EXPECT_EQ(kernel->total_calls(), 0u);
    mode().auto_start_projected = false;
    const auto model_view = create_model_view(DrawingContext{s()}, 300, 200);
    EXPECT_TRUE(model_view) << model_view.error();
    expect_all_released();
}

TEST_F(ViewCreation, ProjectedViewRefusals) {
    front_view();
    DrawingView empty;
    empty.id = 50;
    empty.model_view = ModelViewSpec{o::Front{}, {1, 0, 0}, {0, 1, 0}, std::nullopt};
    views().push_back(empty);
    DrawingView unknown;
    unknown.id = 51;
    unknown.edges.push_back(ViewEdge{{{0, 0}, {10, 0}}, true, std::nullopt, std::nullopt});
    views().push_back(unknown);
    struct Case {
        ViewId parent;
        std::string error;
    };
    const Case cases[] = {
        {99, "Projected view: choose a parent view"},
        {50, "Projected view: parent view has no geometry"},
        {51,
         "Projected view: parent view has no known projection basis. Project from a standard view or another "
         "projected view."},
    };
    const std::size_t calls = kernel->total_calls();
    const DrawingDocument before = collect_drawing_sheets(mode());
    for (const Case& c : cases) {
        const auto answer = create_projected_view(DrawingContext{s()}, c.parent, 300, 100);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.error);
    }
    EXPECT_EQ(kernel->total_calls(), calls);
    EXPECT_TRUE(drawing_equals_state(mode(), before));
}

TEST_F(ViewCreation, KernelFailuresGiveEveryCopyBack) {
    open(true);  // two bodies: a failure on the second copy must give the first one back
    const ViewId front = front_view();
    const std::size_t undo_steps = mode().undo_stack.size();
    const DrawingDocument before = collect_drawing_sheets(mode());
    const KernelError error = KernelError::operation_failed("injected");
    struct Case {
        const char* operation;
        std::size_t passes;
        std::string error;
    };
    const Case cases[] = {
        {"transform_shape", 1, "Projected view component transform failed: operation failed: injected"},
        {"hlr_project_many", 0, "Projected view projection failed: operation failed: injected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        kernel->fail_after(c.operation, c.passes, error);
        const auto answer = create_projected_view(DrawingContext{s()}, front, 300, 100);
        kernel->clear_failures();
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.error);
        expect_all_released();
        EXPECT_TRUE(drawing_equals_state(mode(), before));
    }

    // A parent whose scale cannot be drawn at: projected unscaled, refused by the page.
    for (DrawingView& v : views())
        if (v.id == front) v.scale = 0;
    const DrawingDocument zero_scale = collect_drawing_sheets(mode());
    const auto refused = create_projected_view(DrawingContext{s()}, front, 300, 100);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Projected view placement failed: projected view: scale must be finite and positive");
    expect_all_released();
    EXPECT_TRUE(drawing_equals_state(mode(), zero_scale));
    EXPECT_EQ(mode().undo_stack.size(), undo_steps);
    for (DrawingView& v : views())
        if (v.id == front) v.scale = 1;

    // The model view's own failures.
    mode().auto_start_projected = false;
    kernel->fail_after("transform_shape", 1, error);
    EXPECT_EQ(create_model_view(DrawingContext{s()}, 100, 300).error(),
              "Model View component transform failed: operation failed: injected");
    kernel->clear_failures();
    expect_all_released();
    kernel->fail_next("hlr_project_many", error);
    EXPECT_EQ(create_model_view(DrawingContext{s()}, 100, 300).error(),
              "Drawing projection failed: operation failed: injected");
    expect_all_released();

    // A shape the kernel cannot describe only leaves the eye's placement; the view is made.
    kernel->fail_always("topology", error);
    const auto described_nothing = create_projected_view(DrawingContext{s()}, front, 300, 100);
    kernel->clear_failures();
    ASSERT_TRUE(described_nothing) << described_nothing.error();
    EXPECT_NEAR(box_of(views().back()).width(), 20, 1e-6);
    expect_all_released();
}

TEST_F(ViewCreation, AuxiliaryViewAcrossThePickedEdge) {
    mode().auto_start_projected = false;
    const ViewId front = front_view();
    const std::uint64_t edge = right_hand_edge(view(front));
    mode().active_tool = DrawingToolKind::Auxiliary;
    mode().auxiliary_edge = ViewEdgeRef{front, edge};
    LiveDrawingViewCommands live;
    EXPECT_EQ(live.create_auxiliary_view(DrawingContext{s()}, 260, 100), "Placed auxiliary view from Front");
    const DrawingView& aux = views().back();
    EXPECT_EQ(aux.name, "VIEW A");
    ASSERT_TRUE(aux.auxiliary);
    EXPECT_EQ(aux.auxiliary->parent, front);
    EXPECT_EQ(aux.auxiliary->edge_index, edge);
    // The edge runs up the model's z axis; the view looks across it from the right: the block is
    // 20 deep and 10 high there.
    EXPECT_NEAR(std::abs(aux.auxiliary->edge_direction[2]), 1, 1e-12);
    const Box box = box_of(aux);
    EXPECT_NEAR(box.width(), 20, 1e-6);
    EXPECT_NEAR(box.height(), 10, 1e-6);
    EXPECT_GT(box.min_x, box_of(view(front)).max_x);
    EXPECT_TRUE(mode().working.view_origins.contains(aux.id));
    EXPECT_EQ(mode().active_tool, DrawingToolKind::Select);
    EXPECT_FALSE(mode().auxiliary_edge) << "the next auxiliary view needs a new pick";
    EXPECT_EQ(mode().undo_stack.size(), 2u);
    expect_all_released();

    // The next one gets the next letter; a failing projection changes nothing.
    mode().auxiliary_edge = ViewEdgeRef{front, edge};
    kernel->fail_next("hlr_project_many", KernelError::operation_failed("injected"));
    EXPECT_EQ(create_auxiliary_view(DrawingContext{s()}, 260, 100).error(),
              "Auxiliary view projection failed: operation failed: injected");
    expect_all_released();
    EXPECT_TRUE(mode().auxiliary_edge) << "a failure keeps the pick";
    ASSERT_TRUE(create_auxiliary_view(DrawingContext{s()}, 260, 100));
    EXPECT_EQ(views().back().name, "VIEW B");
}

TEST_F(ViewCreation, AuxiliaryViewRefusals) {
    const ViewId front = front_view();
    const Box box = box_of(view(front));
    // Extra edges on the Front view: one without points, one of one point twice, and one up
    // through the view's centre.
    for (DrawingView& v : views()) {
        if (v.id != front) continue;
        v.edges.push_back(ViewEdge{{}, true, std::nullopt, std::nullopt});
        v.edges.push_back(ViewEdge{{{155, 100}, {155, 100}}, true, std::nullopt, std::nullopt});
        v.edges.push_back(
            ViewEdge{{{box.centre_x(), box.min_y}, {box.centre_x(), box.max_y}}, true, std::nullopt, std::nullopt});
    }
    const std::uint64_t n = view(front).edges.size();
    struct Case {
        std::optional<ViewEdgeRef> pick;
        double x;
        std::string error;
    };
    const Case cases[] = {
        {std::nullopt, 300, "Auxiliary View: click a straight edge first"},
        {ViewEdgeRef{front, n}, 300, "Auxiliary view: the picked edge no longer exists"},
        {ViewEdgeRef{front, n - 3}, 300, "Auxiliary view: the picked edge has no geometry"},
        {ViewEdgeRef{front, n - 2}, 300, "Auxiliary view: the picked edge is degenerate"},
        {ViewEdgeRef{front, n - 1}, box.centre_x(), "Auxiliary view: click beside the picked edge, not along it"},
    };
    const std::size_t calls = kernel->total_calls();
    const DrawingDocument before = collect_drawing_sheets(mode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        mode().auxiliary_edge = c.pick;
        const auto answer = create_auxiliary_view(DrawingContext{s()}, c.x, 100);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.error);
        EXPECT_EQ(mode().auxiliary_edge, c.pick) << "the pick stays";
    }
    EXPECT_EQ(kernel->total_calls(), calls);
    EXPECT_TRUE(drawing_equals_state(mode(), before));
    // The edge through the centre looks towards the click when the click is beside it.
    mode().auxiliary_edge = ViewEdgeRef{front, n - 1};
    ASSERT_TRUE(create_auxiliary_view(DrawingContext{s()}, box.centre_x() + 100, 100));
    views().pop_back();
    EXPECT_EQ(kernel->calls("hlr_project_many"), 2u);

    // A pick on a view that was deleted is dropped.
    mode().auxiliary_edge = ViewEdgeRef{77, 0};
    EXPECT_EQ(create_auxiliary_view(DrawingContext{s()}, 300, 100).error(),
              "Auxiliary view: the picked view no longer exists");
    EXPECT_FALSE(mode().auxiliary_edge);
    expect_all_released();
}

// Two 10 x 20 x 5 blocks side by side, 30 apart along x, in an assembly whose drawing is open.
class AssemblyViewCreation : public cad::test::AssemblyOnDisk {
protected:
    void SetUp() override {
        write_part("block.cadpart", block_part(5));
        ids = show_blocks({0, 30});
        counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
        state.services.kernel = counting;
        state.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(state.active_session()) = default_drawing_mode_state();
        drawing_mode_state(state.active_session()).source_mode = 3;
        drawing_mode_state(state.active_session()).auto_start_projected = false;
    }

    // The components the edges of the sheet's last view came from; none stands for an edge
    // without one.
    std::set<std::optional<ComponentId>> last_view_components() const {
        std::set<std::optional<ComponentId>> out;
        for (const ViewEdge& edge : drawing_mode_state(state.active_session()).working.views.back().edges)
            out.insert(edge.component);
        return out;
    }

    std::vector<ComponentId> ids;
    std::shared_ptr<cad::test::CountingKernel> counting;
};

TEST_F(AssemblyViewCreation, ViewsOfTheAssemblyCarryTheirComponents) {
    const auto front = create_model_view(DrawingContext{state}, 150, 100);
    ASSERT_TRUE(front) << front.error();
    const DrawingView& made = drawing_mode_state(state.active_session()).working.views.back();
    EXPECT_NEAR(box_of(made).width(), 40, 1e-6) << "both blocks, each where the assembly puts it";
    EXPECT_NEAR(box_of(made).height(), 5, 1e-6);
    const std::set<std::optional<ComponentId>> both{ids[0], ids[1]};
    EXPECT_EQ(last_view_components(), both);
    EXPECT_EQ(counting->live_shapes(), 0u);

    const ViewId parent = made.id;
    const auto top = create_projected_view(DrawingContext{state}, parent, 152, 300);
    ASSERT_TRUE(top) << top.error();
    EXPECT_NEAR(box_of(drawing_mode_state(state.active_session()).working.views.back()).width(), 40, 1e-6);
    EXPECT_NEAR(box_of(drawing_mode_state(state.active_session()).working.views.back()).height(), 20, 1e-6);
    EXPECT_EQ(last_view_components(), both);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

// Placed off the frame, the views' edges get their components from projections made with the
// view, so the frame that places them asks nothing of the kernel; the sheet is the one the
// placement made at once.
TEST_F(AssemblyViewCreation, ViewsPlacedOffTheFrameCarryTheirComponentsWithoutAKernelCallOnTheFrame) {
    const DrawingModeState empty = drawing_mode_state(state.active_session());
    const auto place = [&](const std::function<ProjectionAnswer()>& start) -> bool {
        const auto started = start();
        EXPECT_TRUE(started) << started.error();
        PendingDrawingProjection* pending = pending_drawing_projection(state.active_session().id);
        if (!started || !pending) return false;
        std::optional<DrawingProjectionFinish> finish = pending->job.take(true);
        take_pending_drawing_projection(state.active_session().id);
        if (!finish) return false;
        const std::size_t calls = counting->total_calls();
        const auto placed = (*finish)(DrawingContext{state});
        EXPECT_TRUE(placed) << placed.error();
        EXPECT_EQ(counting->total_calls(), calls) << "the frame waited on the kernel";
        return placed.has_value();
    };
    const std::set<std::optional<ComponentId>> both{ids[0], ids[1]};
    state.repaint_context = std::make_shared<test::CountingRepaint>();
    ASSERT_TRUE(place([&] { return create_model_view(DrawingContext{state}, 150, 100); }));
    EXPECT_EQ(last_view_components(), both);
    const ViewId parent = drawing_mode_state(state.active_session()).working.views.back().id;
    ASSERT_TRUE(place([&] { return create_projected_view(DrawingContext{state}, parent, 152, 300); }));
    EXPECT_EQ(last_view_components(), both);
    EXPECT_EQ(counting->live_shapes(), 0u);
    const DrawingSheetPage off_frame = drawing_mode_state(state.active_session()).working;

    drawing_mode_state(state.active_session()) = empty;
    state.repaint_context.reset();
    ASSERT_TRUE(create_model_view(DrawingContext{state}, 150, 100));
    ASSERT_TRUE(create_projected_view(DrawingContext{state},
                                      drawing_mode_state(state.active_session()).working.views.back().id, 152, 300));
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views, off_frame.views);
}

}  // namespace
}  // namespace cad::ui
