// Zoom to Fit and the level-of-detail decision. The fit box starts empty, ignores non-finite
// points and counts a flat box; the fit frames every corner of a rebuilt block (real kernel),
// leaves the camera alone with nothing to show, counts a shown sketch while sketches are shown and
// the edited sketch even while they are hidden, and counts the feature preview. The level of detail keeps the mesh
// inside the factor of two either way, asks for one new tessellation outside it, and never while any background job of
// the tab is in flight or pending, nor for a part without bodies.
#include "ui/view3d/zoom_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "document/bodies.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/state/selection_item.h"
#include "ui/state/session_results.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

TEST(FitBox, EmptyFlatAndNonFinitePoints) {
    FitBox empty;
    EXPECT_FALSE(empty.valid());

    FitBox flat;
    flat.add({1, 2, 3});
    flat.add({4, 2, 3});
    EXPECT_TRUE(flat.valid()) << "minimum equal to maximum is not empty";

    FitBox mixed;
    mixed.add({NAN, 1, 1});
    EXPECT_EQ(mixed.min, (Vec3{INFINITY, 1, 1})) << "a NaN never replaces a bound";
    const std::vector<Vec3f> positions{{0, 0, 0}, {INFINITY, 5, 5}, {2, 3, 4}, {NAN, -9, -9}};
    FitBox mesh;
    mesh.add_positions(positions);
    EXPECT_EQ(mesh.min, (Vec3{0, 0, 0}));
    EXPECT_EQ(mesh.max, (Vec3{2, 3, 4}));
}

TEST(ZoomToFit, FramesEveryCornerOfARebuiltBlock) {
    TempDir dir;
    Document part = new_part_document("Part1");
    cad::test::add_block(part, {-60, -40}, {60, 40}, 40);
    auto state = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(state) << "the rebuild did not settle";
    ASSERT_EQ(state->active_session().rebuild_result().bodies.size(), 1u);

    state->active_session().camera.distance = 5000;
    state->active_session().camera.target = {300, -200, 50};
    state->viewport_aspect = 1.6;
    fit_view_to_model(*state);
    EXPECT_NEAR(state->active_session().camera.target[0], 0, 1e-3);
    EXPECT_NEAR(state->active_session().camera.target[1], 0, 1e-3);
    EXPECT_NEAR(state->active_session().camera.target[2], 20, 1e-3);
    const double half = std::min(state->active_session().camera.fov_y / 2,
                                 std::atan(std::tan(state->active_session().camera.fov_y / 2) * 1.6));
    EXPECT_NEAR(state->active_session().camera.distance,
                std::sqrt(120.0 * 120 + 80 * 80 + 40 * 40) / 2 / std::sin(half) * 1.2, 1e-2);
    for (double x : {-60.0, 60.0}) {
        for (double y : {-40.0, 40.0}) {
            for (double z : {0.0, 40.0}) {
                const auto p = camera_world_to_screen(state->active_session().camera, {x, y, z}, 1600, 1000);
                ASSERT_TRUE(p);
                EXPECT_TRUE((*p)[0] > 0 && (*p)[0] < 1600 && (*p)[1] > 0 && (*p)[1] < 1000)
                    << x << " " << y << " " << z;
            }
        }
    }

    // Hidden, the block gives nothing to fit.
    state->active_session().part.body_visibility.insert_or_assign(
        state->active_session().rebuild_result().bodies.front().body, false);
    const Camera before = state->active_session().camera;
    state->active_session().camera.distance = 777;
    fit_view_to_model(*state);
    EXPECT_EQ(state->active_session().camera.distance, 777);
    EXPECT_EQ(state->active_session().camera.target, before.target);
}

// A sketch opens framed on its own geometry, and is framed again only when part of it leaves
// the view: a 400 x 300 frame on Top, seen from above.
TEST(ZoomToFit, ASketchIsFramedOnItsGeometryAndKeptInView) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {400, 300});
    const SketchId id = SketchId::new_id();
    state.active_session().part.sketches.emplace(
        id,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    camera_set_standard_view(state.active_session().camera, StandardView::Top);
    state.active_session().camera.target = {0, 0, 0};
    state.active_session().camera.distance = 100;
    const double aspect = 1.2;
    // Whether every corner lies within the view's half extents at its target.
    const auto all_in_view = [&] {
        const CameraBasis basis = camera_basis(state.active_session().camera);
        const double half_height =
            state.active_session().camera.distance * std::tan(state.active_session().camera.fov_y / 2);
        for (const Vec3& corner : {Vec3{0, 0, 0}, Vec3{400, 0, 0}, Vec3{0, 300, 0}, Vec3{400, 300, 0}}) {
            const Vec3 offset = cad::operator-(corner, state.active_session().camera.target);
            if (std::abs(dot(offset, basis.right)) > half_height * aspect ||
                std::abs(dot(offset, basis.up)) > half_height)
                return false;
        }
        return true;
    };
    ASSERT_FALSE(all_in_view()) << "the view starts too close";
    keep_sketch_in_view(state.active_session(), id, aspect);
    EXPECT_TRUE(all_in_view()) << "a sketch past the view's edge is framed again";
    EXPECT_NEAR(state.active_session().camera.target[0], 200, 1e-9);
    EXPECT_NEAR(state.active_session().camera.target[1], 150, 1e-9);
    const Camera framed = state.active_session().camera;
    keep_sketch_in_view(state.active_session(), id, aspect);
    EXPECT_EQ(state.active_session().camera.distance, framed.distance) << "in view, it stays";

    state.active_session().camera.target = {1000, 0, 0};
    state.active_session().camera.distance = 5000;
    fit_view_to_sketch(state.active_session(), id, aspect);
    EXPECT_TRUE(all_in_view());
    EXPECT_LT(state.active_session().camera.distance, 1000) << "framed up close, not left far away";
    EXPECT_NEAR(state.active_session().camera.yaw, framed.yaw, 1e-12) << "the direction kept";
}

TEST(ZoomToFit, CountsTheEditedSketchAndThePreview) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-10, -10}, {50, 30});
    const SketchId id = SketchId::new_id();
    state.active_session().part.sketches.emplace(
        id,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XZ}, .visible = false});

    // Outside the sketch, a hidden sketch does not count.
    state.active_session().camera.distance = 999;
    fit_view_to_model(state);
    EXPECT_EQ(state.active_session().camera.distance, 999);

    // Shown, it counts while sketches are shown: a flat box on the front plane.
    state.active_session().part.sketches.at(id).visible = true;
    state.show_sketches = false;
    fit_view_to_model(state);
    EXPECT_EQ(state.active_session().camera.distance, 999) << "sketches hidden";
    state.show_sketches = true;
    fit_view_to_model(state);
    EXPECT_NEAR(state.active_session().camera.target[0], 20, 1e-9);
    EXPECT_NEAR(state.active_session().camera.target[2], 10, 1e-9);

    // Edited, it counts although sketches are hidden.
    state.active_session().part.sketches.at(id).visible = false;
    state.show_sketches = false;
    state.active_session().camera = Camera{};
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = id;
    fit_view_to_model(state);
    EXPECT_NEAR(state.active_session().camera.target[0], 20, 1e-9);
    EXPECT_NEAR(state.active_session().camera.target[1], 0, 1e-9);
    EXPECT_NEAR(state.active_session().camera.target[2], 10, 1e-9);

    // The preview widens the box.
    state.active_session().editor_mode = EditorMode::Part;
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions = {{-100, -100, -100}, {100, 100, 100}};
    state.active_session().preview_display() = PreviewDisplay{};
    state.active_session().preview_display()->mesh = mesh;
    fit_view_to_model(state);
    EXPECT_EQ(state.active_session().camera.target, (Vec3{0, 0, 0}));
}

// A part whose final body shows a mesh of the given deflection, `across` mm across.
void show_body(AppState& app, double deflection, float across = 150) {
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions = {{0, 0, 0}, {across, 0, 0}};
    mesh->deflection = deflection;
    const FeatureId owner = FeatureId::new_id();
    BodyEntry body;
    body.key = UuidBytes{1};
    body.body = BodyId(owner.bytes());
    app.active_session().rebuild_result().bodies = {body};
    app.active_session().rebuild_result().body_owners[body.key] = owner;
    app.active_session().body_mesh_cache()[body.key] = mesh;
    app.active_session().feature_mesh_cache()[owner] = mesh;
}

TEST(LevelOfDetail, ResubmitsOnlyOutsideTheFactorOfTwo) {
    TempDir dir;
    constexpr double kHeight = 600;
    struct Case {
        const char* name;
        double zoom_in;  // the mesh was made at this camera distance times this factor
        bool sent;
    } cases[] = {
        {"unchanged", 1.0, false},        {"zoomed in 1.9 times", 1.9, false},      {"zoomed in twice", 2.0, true},
        {"zoomed in further", 3.0, true}, {"zoomed out 1.9 times", 1 / 1.9, false}, {"zoomed out twice", 0.5, true},
    };
    for (const Case& c : cases) {
        AppState state = test::test_app_state(dir);
        state.active_session().camera.distance = 400;
        const double size = 150;
        const double at_mesh =
            lod_base_deflection(size, camera_pixels_per_unit(state.active_session().camera, kHeight));
        state.active_session().camera.distance = 400 / c.zoom_in;
        show_body(state, at_mesh);
        EXPECT_EQ(request_lod_retessellation(state.active_session(), kHeight), c.sent) << c.name;
        EXPECT_EQ(state.active_session().lod_generations.outstanding(), c.sent) << c.name;
        EXPECT_DOUBLE_EQ(state.active_session().lod_deflection,
                         lod_base_deflection(size, camera_pixels_per_unit(state.active_session().camera, kHeight)))
            << c.name;
        EXPECT_DOUBLE_EQ(state.active_session().lod_pixels_per_unit,
                         camera_pixels_per_unit(state.active_session().camera, kHeight))
            << c.name;
    }
}

// The size is read from the mesh shown now, not from the one a frame before.
TEST(LevelOfDetail, FollowsTheSizeOfTheMeshShownNow) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    const double pixels = camera_pixels_per_unit(state.active_session().camera, 600);
    show_body(state, 1e9);
    request_lod_retessellation(state.active_session(), 600);
    EXPECT_DOUBLE_EQ(state.active_session().lod_deflection, lod_base_deflection(150, pixels));
    show_body(state, 1e9, 300);
    request_lod_retessellation(state.active_session(), 600);
    EXPECT_DOUBLE_EQ(state.active_session().lod_deflection, lod_base_deflection(300, pixels));
}

TEST(LevelOfDetail, WaitsForTheTabsOtherWork) {
    TempDir dir;
    struct Case {
        const char* name;
        void (*busy)(AppState&);
    } cases[] = {
        {"a level of detail in flight", [](AppState& s) { s.active_session().lod_generations.advance(); }},
        {"a rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }},
        {"a rebuild pending", [](AppState& s) { s.active_session().rebuild_pending = true; }},
        {"a preview in flight", [](AppState& s) { s.active_session().preview_generations.advance(); }},
    };
    for (const Case& c : cases) {
        AppState state = test::test_app_state(dir);
        show_body(state, 0.0);  // an unknown deflection always asks
        c.busy(state);
        const GenerationPair lod = state.active_session().lod_generations;
        EXPECT_FALSE(request_lod_retessellation(state.active_session(), 600)) << c.name;
        EXPECT_EQ(state.active_session().lod_generations, lod) << c.name;
    }

    // One request, then none while it is in flight.
    AppState state = test::test_app_state(dir);
    show_body(state, 0.0);
    EXPECT_TRUE(request_lod_retessellation(state.active_session(), 600));
    EXPECT_FALSE(request_lod_retessellation(state.active_session(), 600));
    EXPECT_EQ(state.active_session().lod_generations.requested, 1u);

    AppState empty = test::test_app_state(dir);
    EXPECT_FALSE(request_lod_retessellation(empty.active_session(), 600)) << "a part without bodies";
    EXPECT_FALSE(empty.active_session().lod_generations.outstanding());
}

}  // namespace
}  // namespace cad::ui
