// The shapes an assembly drawing is projected from, on assemblies of real block parts saved in a
// temporary folder and rebuilt on the OpenCASCADE kernel:
// - every drawn component at each of its placements: its own (pushed by the exploded view), then
//   those of each pattern it seeds, in pattern order; suppressed, hidden and isolated-out
//   components contribute nothing and need no model; a drawn component without its model, an
//   untitled assembly resolving against no folder, and a sub-assembly, whose body instances are
//   placed by its component and then by their own placement inside it, or which has lost them;
// - the edges of an assembly view assigned to the component each was projected from, only
//   isolated components taking part, standard views only on an eye-framed page; kernel failures
//   leave the view as it was, and every copy goes back to the kernel on every path;
// - which matrices are rigid.
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "drawing/page_view_projection.h"
#include "support/assembly_on_disk.h"
#include "support/counting_kernel.h"
#include "support/rigid_transform.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"

namespace cad::ui {
namespace {

Vec3 translation(const Matrix4& m) { return {m.m[12], m.m[13], m.m[14]}; }

std::vector<Vec3> translations(const std::vector<PlacedShape>& shapes) {
    std::vector<Vec3> out;
    for (const PlacedShape& shape : shapes) out.push_back(translation(shape.transform));
    return out;
}

const ModelViewSpec kFront{model_view_orientation::Front{}, {1, 0, 0}, {0, 1, 0}, std::nullopt};
constexpr Point2 kViewOrigin{100, 50};

class DrawingSourceShapes : public test::AssemblyOnDisk {
protected:
    std::shared_ptr<test::CountingKernel> counting;

    void SetUp() override { write_part("block.cadpart", block_part(5)); }

    // From here on the state's kernel counts what the drawing code makes.
    void count_kernel() {
        counting = std::make_shared<test::CountingKernel>(state.services.kernel);
        state.services.kernel = counting;
    }

    ComponentInstance& component(const ComponentId& id) {
        return *find_component(state.active_session().assembly(), id);
    }

    // The components of the edges of `views` as a drawing's refresh hands them out: the drawn
    // components' shapes taken from the tab, then their projections matched on `page`.
    std::expected<void, std::string> assign_components(DrawingSheetPage& page, std::span<const ViewId> views) {
        auto inputs = drawing_component_shapes(ConstDrawingContext{state});
        if (!inputs) return std::unexpected(std::move(inputs.error()));
        return assign_drawing_components(state.kernel(), page, views, *inputs);
    }

    // A Front view of the whole assembly on the active sheet of an assembly drawing, its edges
    // projected from every drawn component together and carrying no component yet.
    void show_front_view() {
        auto shapes = collect_drawing_source_shapes(ConstDrawingContext{state});
        ASSERT_TRUE(shapes) << shapes.error();
        OwnedShapes copies(state.kernel());
        auto placed = place_shapes(state.kernel(), *shapes, copies);
        ASSERT_TRUE(placed);
        auto projection = model_view_projection(state.kernel(), *placed, kFront);
        ASSERT_TRUE(projection);
        DrawingView view;
        view.id = 1;
        view.name = "Front";
        view.model_view = kFront;
        for (const HlrPolyline& polyline : *projection) {
            ViewEdge edge;
            edge.visible = !polyline.hidden;
            for (const Vec2& p : polyline.points) edge.points.push_back({kViewOrigin.x + p[0], kViewOrigin.y + p[1]});
            view.edges.push_back(edge);
        }
        ASSERT_FALSE(view.edges.empty());
        state.active_session().editor_mode = EditorMode::Drawing;
        drawing_mode_state(state.active_session()).source_mode = 3;
        drawing_mode_state(state.active_session()).working.views = {view};
        drawing_mode_state(state.active_session()).working.view_origins[1] = kViewOrigin;
    }

    // The component of each edge of the view, none for an edge without one.
    std::vector<std::optional<ComponentId>> edge_components() const {
        std::vector<std::optional<ComponentId>> out;
        for (const ViewEdge& edge : drawing_mode_state(state.active_session()).working.views.at(0).edges)
            out.push_back(edge.component);
        return out;
    }

    // What each edge should carry: the block whose x range (at 0 or 30) holds the edge's middle.
    std::vector<std::optional<ComponentId>> expected_components(const std::vector<ComponentId>& ids,
                                                                const std::set<ComponentId>& drawn) const {
        std::vector<std::optional<ComponentId>> out;
        for (const ViewEdge& edge : drawing_mode_state(state.active_session()).working.views.at(0).edges) {
            const double x = (edge.points.front().x + edge.points.back().x) / 2 - kViewOrigin.x;
            const ComponentId& id = x < 20 ? ids[0] : ids[1];
            out.push_back(drawn.contains(id) ? std::optional(id) : std::nullopt);
        }
        return out;
    }
};

TEST_F(DrawingSourceShapes, EveryDrawnComponentAtEachOfItsPlacements) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Row", ids[0], LinearPatternDef{{0, 1, 0}, 50, 3}});
    state.active_session().assembly().patterns.push_back(
        {PatternId::new_id(), "Stack", ids[0], LinearPatternDef{{0, 0, 1}, 10, 2}});
    // Exploding pushes the component's own placement only.
    state.active_session().assembly().exploded_view = {{ExplodedStep{"Lift", {ids[0]}, {0, 0, 1}, 7}}, true};

    auto shapes = collect_drawing_source_shapes(ConstDrawingContext{state});
    ASSERT_TRUE(shapes) << shapes.error();
    EXPECT_EQ(translations(*shapes), (std::vector<Vec3>{{0, 0, 7}, {0, 50, 0}, {0, 100, 0}, {0, 0, 10}, {30, 0, 0}}));
    // Both blocks are the one part model's body.
    for (const PlacedShape& shape : *shapes) EXPECT_EQ(shape.shape, shapes->front().shape);
    EXPECT_EQ(component_world_transforms(state.active_session().assembly(), ids[1]).size(), 1u);

    // A drawing made from the assembly draws the same list.
    state.active_session().editor_mode = EditorMode::Drawing;
    drawing_mode_state(state.active_session()).source_mode = 3;
    EXPECT_EQ(drawing_source_shape_list(ConstDrawingContext{state}), shapes);
}

TEST_F(DrawingSourceShapes, ComponentsThatAreNotDrawnNeedNoModel) {
    const std::vector<ComponentId> ids = show_blocks({0, 30, 60});
    const ComponentId ghost = add(state.active_session().assembly(), "Ghost", "ghost.cadpart");
    component(ghost).suppressed = true;
    EXPECT_EQ(translations(*collect_drawing_source_shapes(ConstDrawingContext{state})),
              (std::vector<Vec3>{{0, 0, 0}, {30, 0, 0}, {60, 0, 0}}));

    component(ghost).suppressed = false;
    component(ghost).visible = false;
    component(ids[1]).suppressed = true;
    EXPECT_EQ(translations(*collect_drawing_source_shapes(ConstDrawingContext{state})),
              (std::vector<Vec3>{{0, 0, 0}, {60, 0, 0}}));

    component(ghost).visible = true;
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[2]};
    EXPECT_EQ(translations(*collect_drawing_source_shapes(ConstDrawingContext{state})),
              (std::vector<Vec3>{{60, 0, 0}}));

    assembly_tab_state(state.active_session()).isolated_components.reset();
    EXPECT_EQ(collect_drawing_source_shapes(ConstDrawingContext{state}).error(),
              "Drawing requires a rebuilt component: " + (dir.path() / "ghost.cadpart").string());
    // Without a file, component paths resolve against no folder.
    component(ghost).suppressed = true;
    state.active_session().file_path.reset();
    EXPECT_EQ(collect_drawing_source_shapes(ConstDrawingContext{state}).error(),
              "Drawing requires a rebuilt component: block.cadpart");

    state.active_session().assembly().components.clear();
    EXPECT_EQ(collect_drawing_source_shapes(ConstDrawingContext{state}), std::vector<PlacedShape>{});
}

TEST_F(DrawingSourceShapes, SubAssemblyInstancesArePlacedByTheirComponentAndTheirOwnPlacement) {
    // Inside the sub-assembly the block stands at x 5 and a pattern repeats it at x 25; both
    // instances share one copy, which stays where the part has it.
    AssemblyDoc sub = new_assembly_document("Sub");
    const ComponentId seed = add(sub, "Block", "block.cadpart", {5, 0, 0});
    sub.patterns.push_back(ComponentPattern{new_pattern_id(), "Row", seed, LinearPatternDef{{1, 0, 0}, 20, 2}});
    ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm"));
    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId placed_sub = add(top, "Sub", "sub.cadasm", {100, 0, 0});
    // Turned a quarter about z, so that the order of the placements shows.
    find_component(top, placed_sub)->transform.rotation = {0, 0, std::sqrt(0.5), std::sqrt(0.5)};
    show(std::move(top));
    count_kernel();

    auto shapes = collect_drawing_source_shapes(ConstDrawingContext{state});
    ASSERT_TRUE(shapes) << shapes.error();
    ASSERT_EQ(shapes->size(), 2u);
    EXPECT_EQ((*shapes)[0].shape, (*shapes)[1].shape);
    {
        OwnedShapes copies(state.kernel());
        auto placed = place_shapes(state.kernel(), *shapes, copies);
        ASSERT_TRUE(placed);
        // The block's x 5..15 (then 25..35), y 0..20 turned into x -20..0, y 5..15 (25..35).
        const double low_y[] = {5, 25};
        for (std::size_t i = 0; i < 2; ++i) {
            auto bounds = state.kernel().conservative_bounds((*placed)[i]);
            ASSERT_TRUE(bounds);
            EXPECT_NEAR(bounds->min[0], 80, 0.01);
            EXPECT_NEAR(bounds->max[0], 100, 0.01);
            EXPECT_NEAR(bounds->min[1], low_y[i], 0.01);
            EXPECT_NEAR(bounds->max[1], low_y[i] + 10, 0.01);
        }
    }
    EXPECT_EQ(counting->live_shapes(), 0u);

    // A sub-assembly with components but no exact copies cannot be drawn.
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    assembly_tab_state(state.active_session()).component_model_cache.begin()->second.shapes.release();
    EXPECT_EQ(collect_drawing_source_shapes(ConstDrawingContext{state}).error(),
              "Nested drawing source has no exact geometry: " + (dir.path() / "sub.cadasm").string());
}

TEST_F(DrawingSourceShapes, ViewEdgesGetTheComponentTheyWereProjectedFrom) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    count_kernel();
    show_front_view();
    const std::size_t live = counting->live_shapes();
    const std::vector<ViewId> front{1};

    project_assembly_view_edges(DrawingContext{state}, front);
    EXPECT_EQ(edge_components(), expected_components(ids, {ids[0], ids[1]}));
    EXPECT_EQ(counting->live_shapes(), live);

    // Isolating one block leaves the other's edges without a component.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[1]};
    project_assembly_view_edges(DrawingContext{state}, front);
    EXPECT_EQ(edge_components(), expected_components(ids, {ids[1]}));
    EXPECT_EQ(counting->live_shapes(), live);
}

TEST_F(DrawingSourceShapes, StandardViewsAreMatchedOnlyOnAnEyeFramedPage) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    show_front_view();
    DrawingSheetPage& page = drawing_mode_state(state.active_session()).working;
    page.views[0].model_view.reset();
    page.standard_views = StandardViews{};
    page.standard_views->views[StandardViewOrientation::Front] = 1;

    page.standard_views->frames = ViewFrames::LegacyMirrored;
    project_assembly_view_edges(DrawingContext{state}, std::vector<ViewId>{1});
    EXPECT_EQ(edge_components(), expected_components(ids, {}));

    drawing_mode_state(state.active_session()).working.standard_views->frames = ViewFrames::Eye;
    project_assembly_view_edges(DrawingContext{state}, std::vector<ViewId>{1});
    EXPECT_EQ(edge_components(), expected_components(ids, {ids[0], ids[1]}));
}

TEST_F(DrawingSourceShapes, KernelFailuresLeaveTheViewAndNoCopies) {
    show_blocks({0, 30});
    count_kernel();
    show_front_view();
    const std::size_t live = counting->live_shapes();
    const std::vector<DrawingView> before = drawing_mode_state(state.active_session()).working.views;
    const std::vector<ViewId> front{1};

    // The second block's copy fails after the first was made.
    counting->fail_after("transform_shape", 1, KernelError::operation_failed("no copy"));
    DrawingSheetPage page = drawing_mode_state(state.active_session()).working;
    EXPECT_EQ(assign_components(page, front).error(), "Drawing component transform failed: operation failed: no copy");
    EXPECT_EQ(counting->live_shapes(), live);

    counting->fail_after("transform_shape", 1, KernelError::operation_failed("no copy"));
    project_assembly_view_edges(DrawingContext{state}, front);
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views, before);
    EXPECT_EQ(counting->live_shapes(), live);

    // The second component's projection fails after the first was matched: nothing is kept.
    counting->clear_failures();
    counting->fail_after("hlr_project_many", 1, KernelError::operation_failed("no view"));
    page = drawing_mode_state(state.active_session()).working;
    EXPECT_EQ(assign_components(page, front).error(), "Drawing projection failed: operation failed: no view");
    EXPECT_EQ(counting->live_shapes(), live);
    counting->fail_after("hlr_project_many", 1, KernelError::operation_failed("no view"));
    project_assembly_view_edges(DrawingContext{state}, front);
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views, before);
    EXPECT_EQ(counting->live_shapes(), live);

    // A view the page does not hold, or one without a sheet origin, keeps what it has.
    counting->clear_failures();
    project_assembly_view_edges(DrawingContext{state}, front);
    const std::vector<DrawingView> matched = drawing_mode_state(state.active_session()).working.views;
    ASSERT_NE(matched, before);
    drawing_mode_state(state.active_session()).working.view_origins.clear();
    project_assembly_view_edges(DrawingContext{state}, std::vector<ViewId>{1, 9});
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views, matched);
    EXPECT_EQ(counting->live_shapes(), live);
}

TEST(RigidTransform, RotationAndTranslationOnly) {
    const auto scaled = [](double s) {
        Matrix4 m;
        m.m[0] = m.m[5] = m.m[10] = s;
        return m;
    };
    Matrix4 turned;  // a quarter turn about z, then moved
    turned.m = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    Matrix4 mirror = scaled(1);
    mirror.m[0] = -1;
    Matrix4 sheared = scaled(1);
    sheared.m[4] = 0.1;
    Matrix4 projective = scaled(1);
    projective.m[3] = 0.5;
    Matrix4 not_finite = scaled(1);
    not_finite.m[12] = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Matrix4 matrix;
        bool rigid;
    };
    const Case cases[] = {
        {"identity", Matrix4::identity(), true},
        {"turned and moved", turned, true},
        {"scale 1.000000003", scaled(1.000000003), true},
        {"scale 1.00000001", scaled(1.00000001), false},
        {"mirror", mirror, false},
        {"shear", sheared, false},
        {"bottom row", projective, false},
        {"infinite translation", not_finite, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_rigid_transform(c.matrix), c.rigid);
    }
}

}  // namespace
}  // namespace cad::ui
