// A part file on disk drawn as it says: three separate blocks (extrudes that do not merge) in a
// Brass part, the second with an appearance of its own, the third hidden. The file is written and
// opened through the part-file reader, opened as a tab, rebuilt by the real feature evaluator on
// the real kernel in the tab's worker, and the view's scene is rendered by the offscreen capture.
// The pixels show brass on the first block, the chosen blue on the second and nothing where the
// third would be. Needs a display (xvfb-run).
#include <gtest/gtest.h>

#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "document/bodies.h"
#include "document/history.h"
#include "document/materials.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/gui_context.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/worker_results.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"
#include "viewport/offscreen.h"
#include "viewport/paint_callback.h"

namespace cad::ui {
namespace {

bool may_skip_without_display() {
    const char* display = std::getenv("DISPLAY");
    const char* ci = std::getenv("CI");
    return (!display || !*display) && !(ci && std::strcmp(ci, "true") == 0);
}

using cad::test::GuiContext;

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;
constexpr Appearance kBlue{{0.15f, 0.35f, 0.85f}, 0.5f};

struct Blocks {
    Document part = new_part_document("Blocks");
    FeatureId brass, blue, hidden;
};

// Three 60 x 60 x 10 blocks centred on x = -100, 0 and 100, none merged into another.
Blocks three_blocks() {
    Blocks b;
    auto block = [&](const char* name, double x) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {x - 30, -30}, {x + 30, 30});
        const SketchId id = SketchId::new_id();
        b.part.sketches.emplace(id, SketchNode{.name = std::string("Sketch of ") + name,
                                               .sketch = std::move(s),
                                               .plane = plane_ref::Reference{RefPlane::XY},
                                               .visible = false});
        ExtrudeBoss boss;
        boss.sketch = id;
        boss.distance = 10;
        boss.merge_result = false;
        return insert_feature_node(b.part, name, std::move(boss));
    };
    b.brass = block("Brass block", -100);
    b.blue = block("Blue block", 0);
    b.hidden = block("Hidden block", 100);
    set_part_material(b.part, material::Brass{});
    set_body_appearance(b.part, BodyId(b.blue.bytes()), kBlue);
    b.part.body_visibility.insert_or_assign(BodyId(b.hidden.bytes()), false);
    return b;
}

// Frames of the background work until the tab's rebuild has been applied.
bool settle(AppState& app) {
    for (int i = 0; i < 20000; ++i) {
        request_background_rebuild(app);
        apply_worker_results(app);
        if (!app.active_session().rebuild_pending && !app.active_session().rebuild_generations.outstanding() &&
            !app.active_session().lod_generations.outstanding() &&
            !app.active_session().preview_generations.outstanding()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct Px {
    int r, g, b, a;
};

TEST(BodyLookCapture, BrassPartOverrideColourAndHiddenBodyFromAFileOnDisk) {
    auto device = headless_capture_device();
    if (!device) {
        if (may_skip_without_display()) GTEST_SKIP() << device.error();
        FAIL() << device.error();
    }
    HeadlessCapture& capture = **device;

    cad::test::TempDir dir;
    const std::filesystem::path file = dir / "blocks.cadpart";
    Blocks blocks = three_blocks();
    ASSERT_TRUE(save_part_file(blocks.part, file));
    auto opened = load_part_file(file);
    ASSERT_TRUE(opened) << opened.error().to_string();

    WorkerServices services;
    services.kernel = new_occt_kernel();
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    std::optional<AppState> holder(new_app_state(services, (dir.path() / "appdata").string()));
    AppState& state = *holder;
    push_session_tab(state, std::move(*opened), EditorMode::Part, std::nullopt, file);
    ASSERT_TRUE(settle(state)) << "the worker did not settle";
    for (const FeatureNode& node : state.active_session().part.features) {
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;
    }
    ASSERT_EQ(state.active_session().rebuild_result().bodies.size(), 3u) << "three separate bodies";
    complete_display_meshes(ViewContext{state});
    const ViewportScene scene = part_viewport_scene(ConstViewContext{state});
    EXPECT_EQ(scene.instances.size(), 2u) << "the hidden body is not in the scene";

    GuiContext gui(kWidth, kHeight);
    apply_capture_textures(capture, *ImGui::GetIO().Fonts);
    ImGui::NewFrame();
    add_viewport_callback(ImGui::GetBackgroundDrawList(), {0, 0}, {kWidth, kHeight}, scene,
                          cad::test::two_mm_top_view({0, 0, 0}), state.active_session().display_mode,
                          viewport_appearance(false));
    ImGui::Render();
    auto image = capture_gui_frame(capture, *ImGui::GetDrawData(), {kWidth, kHeight}, 1.0f);
    ASSERT_TRUE(image) << image.error();

    // The pixel over a point of the blocks' top faces (z = 10), found through the camera's own
    // rays so the check does not depend on which way the view's y runs. Points sit off the grid
    // lines (every 20 mm) and the origin's axes.
    const Camera cam = cad::test::two_mm_top_view({0, 0, 0});
    auto pixel_over = [&](double x, double y) {
        double best = INFINITY;
        std::size_t at = 0;
        for (std::uint32_t row = 0; row < kHeight; ++row) {
            for (std::uint32_t col = 0; col < kWidth; ++col) {
                const Ray ray = screen_ray(cam, col + 0.5, row + 0.5, kWidth, kHeight);
                const double t = (10.0 - ray.origin[2]) / ray.direction[2];
                const double dx = ray.origin[0] + t * ray.direction[0] - x;
                const double dy = ray.origin[1] + t * ray.direction[1] - y;
                if (std::hypot(dx, dy) < best) {
                    best = std::hypot(dx, dy);
                    at = (static_cast<std::size_t>(row) * kWidth + col) * 4;
                }
            }
        }
        EXPECT_LT(best, 2.0) << "no pixel over (" << x << ", " << y << ")";
        const std::uint8_t* p = &image->pixels[at];
        return Px{p[0], p[1], p[2], p[3]};
    };

    // Lit faces keep the order of the channels: brass is red over green over blue, its blue well
    // below half its red; the override is blue over green over red; the default grey would be
    // blue over green over red too, but with red close to blue.
    const Px brass = pixel_over(-90, 10);
    EXPECT_EQ(brass.a, 255);
    EXPECT_GT(brass.r, brass.g);
    EXPECT_GT(brass.g, brass.b);
    EXPECT_LT(brass.b, brass.r / 2) << brass.r << "," << brass.g << "," << brass.b;

    const Px blue = pixel_over(10, 10);
    EXPECT_EQ(blue.a, 255);
    EXPECT_GT(blue.b, blue.g);
    EXPECT_GT(blue.g, blue.r);
    EXPECT_LT(blue.r, blue.b / 2) << blue.r << "," << blue.g << "," << blue.b;

    const Px hidden = pixel_over(110, 10);
    EXPECT_EQ(hidden.a, 0) << "nothing drawn where the hidden block lies: " << hidden.r << "," << hidden.g << ","
                           << hidden.b;

    holder.reset();  // the tab's worker and its shapes go before the kernel
}

}  // namespace
}  // namespace cad::ui
