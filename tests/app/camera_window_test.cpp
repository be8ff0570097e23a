// The camera in the real window on a rebuilt block, driven through the X server: F frames all
// eight corners of the block, a click on the view cube's Top face turns the view to Top
// (orthographic), and Space with the block's top face selected turns the view orthographic along
// +Z. The heads-up toolbar publishes its six buttons as accessibility nodes. Escape over the view
// empties the selection. A settled view is drawn once and kept, and a tab shown again shows the
// picture it was left with.
#include <imgui.h>
#include <imgui_internal.h>

#include "support/rebuilt_block.h"
#include "ui/state/document_tabs.h"
#include "ui/state/selection_item.h"
#include "ui/view3d/explorer_geometry.h"
#include "ui/view3d/view_cube.h"

// The X11 headers come last: they define macros such as None.
#include "document/undo.h"
#include "main_window_fixture.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/session_results.h"

#include <X11/keysym.h>

namespace cad {
namespace {

class CameraWindow : public MainWindow {
protected:
    // A 120 x 80 x 40 mm block, rebuilt by the window's own worker.
    void add_rebuilt_block() {
        ui::AppState& state = app->state;
        record_undo_and_apply(state.active_session().part_history(), "add feature", state.active_session().part,
                              [&](Document& part) {
                                  block = test::add_block(part, {-60, -40}, {60, 40}, 40);
                              });
        ui::request_rebuild(state.active_session());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (state.active_session().body_mesh_cache().empty() && std::chrono::steady_clock::now() < end) frames(1);
        ASSERT_EQ(state.active_session().body_mesh_cache().size(), 1u) << state.status_text;
    }
    void click(const X11Client& x, Window w, ui::Pos2 at) {
        const int px = static_cast<int>(std::lround(at.x)), py = static_cast<int>(std::lround(at.y));
        x.move_pointer(w, px, py);
        frames(3);
        x.button(w, px, py, 1, true);
        frames(2);
        x.button(w, px, py, 1, false, Button1Mask);
        frames(2);
    }
    FeatureId block;
};

TEST_F(CameraWindow, ZoomToFitTheViewCubeAndNormalTo) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, found);
    ASSERT_NO_FATAL_FAILURE(add_rebuilt_block());
    ui::AppState& state = app->state;
    const ui::Rect view = view_rect();
    ASSERT_GT(view.width(), 200);

    // The toolbar's buttons, as a test mode finds them.
    int toolbar_buttons = 0;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        toolbar_buttons += n.role == ui::AccessRole::Button && n.label.starts_with("Heads-up ");
    }
    EXPECT_EQ(toolbar_buttons, 6);

    // F: from far away and off to the side, every corner of the block ends inside the view.
    state.active_session().camera.distance = 8000;
    state.active_session().camera.target = {900, -400, 300};
    x.move_pointer(*found, static_cast<int>(view.center().x), static_cast<int>(view.center().y));
    frames(2);
    x.tap(*found, XK_f);
    frames(3);
    EXPECT_LT(state.active_session().camera.distance, 1000) << state.status_text;
    for (double cx : {-60.0, 60.0}) {
        for (double cy : {-40.0, 40.0}) {
            for (double cz : {0.0, 40.0}) {
                const auto p =
                    camera_world_to_screen(state.active_session().camera, {cx, cy, cz}, view.width(), view.height());
                ASSERT_TRUE(p);
                EXPECT_TRUE((*p)[0] > 0 && (*p)[0] < view.width() && (*p)[1] > 0 && (*p)[1] < view.height())
                    << "corner " << cx << " " << cy << " " << cz << " at " << (*p)[0] << ", " << (*p)[1];
            }
        }
    }

    // A click on the cube's Top face, where the isometric camera shows it.
    ASSERT_EQ(state.active_session().camera.projection, Projection::Perspective);
    // The cube stands in the corner the explorer leaves free.
    const float explorer =
        ui::explorer_panel_rect(view, ui::explorer_geometry(view.width(), shell->ui().input().pixels_per_point()),
                                ui::explorer_state(state).open != 0)
            .width();
    const CubePoint centre = ui::view_cube_centre(ui::Rect{view.min, {view.max.x - explorer, view.max.y}});
    const ViewCubeProjection cube = project_view_cube(state.active_session().camera, centre[0], centre[1]);
    ASSERT_TRUE(cube.face_visible[4]);
    ui::Pos2 top{0, 0};
    for (int k : {4, 5, 7, 6}) {
        top.x += static_cast<float>(cube.corners[static_cast<std::size_t>(k)][0]) / 4;
        top.y += static_cast<float>(cube.corners[static_cast<std::size_t>(k)][1]) / 4;
    }
    click(x, *found, top);
    for (int i = 0; i < 120 && state.active_session().camera.animation; ++i) frames(1);
    const auto [top_yaw, top_pitch] = standard_view_angles(StandardView::Top);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    EXPECT_NEAR(state.active_session().camera.pitch, top_pitch, 1e-9);
    EXPECT_NEAR(wrap_angle(state.active_session().camera.yaw - top_yaw), 0, 1e-9);
    EXPECT_TRUE(state.active_session().selection.empty()) << "the cube took the click";

    // Space with the block's top face selected: orthographic, looking down +Z onto it.
    state.active_session().camera = default_camera();
    const auto& topology = *state.active_session().rebuild_result().feature_results.at(block).topology;
    std::optional<std::uint32_t> top_face;
    for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
        if (topology.faces[i].surface == SurfaceKind::Plane && topology.faces[i].normal[2] > 0.99) top_face = i;
    }
    ASSERT_TRUE(top_face);
    state.active_session().selection = {ui::SelectionItem::face(block.bytes(), *top_face)};
    x.move_pointer(*found, static_cast<int>(view.center().x), static_cast<int>(view.center().y));
    frames(2);
    x.tap(*found, XK_space);
    frames(3);
    EXPECT_EQ(state.status_text, "View normal to selection");
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    const Vec3 eye = normalized(camera_eye(state.active_session().camera) - state.active_session().camera.target);
    EXPECT_NEAR(eye[2], 1.0, 1e-9);
    EXPECT_NEAR(state.active_session().camera.target[2], 40, 1e-6);
}

// Escape with the pointer over the view empties the selection of the part, as a click on nothing
// would.
TEST_F(CameraWindow, EscapeInTheViewClearsTheSelection) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    ASSERT_NO_FATAL_FAILURE(add_rebuilt_block());
    ui::AppState& state = app->state;
    const ui::Rect view = view_rect();
    state.active_session().selection = {ui::SelectionItem::feature(block)};
    x.move_pointer(*found, static_cast<int>(view.center().x), static_cast<int>(view.center().y));
    frames(2);
    x.tap(*found, XK_Escape);
    frames(3);
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Selection cleared");
}

// The view of a settled window is drawn once and kept while nothing in it changes; back from
// another camera it shows the picture it kept, undrawn; and the kept picture is, pixel for pixel,
// the one the view draws afresh of the same camera and body once it is no longer held.
TEST_F(CameraWindow, ASettledViewIsDrawnOnceAndLooksAsDrawnAfresh) {
    ASSERT_NO_FATAL_FAILURE(add_rebuilt_block());
    ui::AppState& state = app->state;
    frames(10);
    const ui::Rect view = view_rect();
    ASSERT_GT(view.width(), 200);
    const ViewportRenderer* renderer = shell->gpu().viewport.get();
    ASSERT_TRUE(renderer);
    // The view's pixels, a margin in from its edges.
    const auto view_pixels = [&](const ui::ColorImage& img) {
        const int x0 = static_cast<int>(view.min.x) + 2, x1 = std::min(static_cast<int>(view.max.x) - 2, img.width);
        const int y0 = static_cast<int>(view.min.y) + 2, y1 = std::min(static_cast<int>(view.max.y) - 2, img.height);
        std::vector<std::uint8_t> out;
        for (int y = y0; y < y1; ++y) {
            const auto first = img.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * img.width + x0) * 4;
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(x1 - x0) * 4);
        }
        return out;
    };
    const auto kept = capture();
    ASSERT_TRUE(kept);
    const std::uint64_t drawn = renderer->views_drawn();
    frames(5);
    const auto still = capture();
    ASSERT_TRUE(still);
    EXPECT_EQ(renderer->views_drawn(), drawn) << "an unchanged view was drawn again";
    EXPECT_EQ(view_pixels(*still), view_pixels(*kept));

    // Away and back to the very same camera: the kept picture again, undrawn.
    const Camera camera = state.active_session().camera;
    camera_orbit(state.active_session().camera, 0.3, 0.1);
    frames(2);
    const auto away = capture();
    ASSERT_TRUE(away);
    EXPECT_NE(view_pixels(*away), view_pixels(*kept));
    state.active_session().camera = camera;
    const std::uint64_t before_back = renderer->views_drawn();
    const auto back = capture();
    ASSERT_TRUE(back);
    EXPECT_EQ(renderer->views_drawn(), before_back) << "a held picture was drawn again";
    EXPECT_EQ(view_pixels(*back), view_pixels(*kept));

    // Past as many other cameras as pictures are held, and back: drawn afresh, alike.
    for (std::size_t k = 0; k < ViewportRenderer::kHeldPictures; ++k) {
        camera_orbit(state.active_session().camera, 0.3, 0.1);
        frames(2);
    }
    state.active_session().camera = camera;
    const std::uint64_t before_fresh = renderer->views_drawn();
    const auto fresh = capture();
    ASSERT_TRUE(fresh);
    EXPECT_GT(renderer->views_drawn(), before_fresh);
    EXPECT_EQ(view_pixels(*fresh), view_pixels(*kept));
}

// Back on a tab left as it was, the view shows the picture the tab was left with, without
// drawing it again: the switch costs no frame of drawing.
TEST_F(CameraWindow, ATabShownAgainShowsItsKeptPictureUndrawn) {
    ASSERT_NO_FATAL_FAILURE(add_rebuilt_block());
    ui::AppState& state = app->state;
    // A second tab of a tall narrow block, rebuilt by its own worker.
    Document tower = new_part_document("Tower");
    test::add_block(tower, {-10, -10}, {10, 10}, 90);
    ui::push_session_tab(state, std::move(tower), ui::EditorMode::Part, std::nullopt, std::nullopt);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (state.active_session().body_mesh_cache().empty() && std::chrono::steady_clock::now() < end) frames(1);
    ASSERT_EQ(state.active_session().body_mesh_cache().size(), 1u) << state.status_text;
    frames(10);
    const auto second_tab = capture();
    ASSERT_TRUE(second_tab);
    ASSERT_TRUE(ui::switch_to_tab(state, 0));
    frames(10);
    const auto first_tab = capture();
    ASSERT_TRUE(first_tab);

    const ui::Rect view = view_rect();
    const ViewportRenderer* renderer = shell->gpu().viewport.get();
    ASSERT_TRUE(renderer);
    const auto view_pixels = [&](const ui::ColorImage& img) {
        std::vector<std::uint8_t> out;
        for (int y = static_cast<int>(view.min.y) + 2; y < std::min(static_cast<int>(view.max.y) - 2, img.height);
             ++y) {
            const auto first = img.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * img.width + view.min.x + 2) * 4;
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(view.width() - 4) * 4);
        }
        return out;
    };
    EXPECT_NE(view_pixels(*second_tab), view_pixels(*first_tab));

    // To the tower and back: both pictures held, neither drawn again.
    const std::uint64_t drawn = renderer->views_drawn();
    ASSERT_TRUE(ui::switch_to_tab(state, 1));
    frames(3);
    const auto tower_again = capture();
    ASSERT_TRUE(tower_again);
    EXPECT_EQ(view_pixels(*tower_again), view_pixels(*second_tab));
    ASSERT_TRUE(ui::switch_to_tab(state, 0));
    frames(3);
    const auto again = capture();
    ASSERT_TRUE(again);
    EXPECT_EQ(renderer->views_drawn(), drawn) << "the tab's view was drawn again";
    EXPECT_EQ(view_pixels(*again), view_pixels(*first_tab));
}

}  // namespace
}  // namespace cad
