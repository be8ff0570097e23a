/*
 * Checks how a viewport callback paints inside GUI drawing: through ImGui's OpenGL 3 renderer,
 * step by step into a multisampled target, and as an input to the signature that tells whether a
 * window frame needs painting again. The callback finds its renderer through the current paint
 * target, which a ScopedGuiPaint sets for its lifetime, so draw data holding a view is replayed
 * inside such a scope. The tests that draw open a GL context first, install a renderer into a
 * CallbackResources and reset it before they end. Pixels are read back from framebuffer objects,
 * whose rows run bottom first.
 */
#include "viewport/paint_callback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gl_context.h"
#include "support/top_view_camera.h"
#include "support/viewport_frame_steps.h"

#if KORVEX_TEST_IMGUI_GL3_BACKEND
// The extension prototypes first: GLFW's own GL header would otherwise hide them from the units
// that share this one.
#include "viewport/gl.h"

#include <GLFW/glfw3.h>
#include <imgui_impl_opengl3.h>
#endif

namespace cad {
namespace {

#if KORVEX_TEST_IMGUI_GL3_BACKEND

// The window's path: the toolkit's own OpenGL 3 renderer draws the draw data into the default
// framebuffer while a paint scope tells the viewport callback where its renderer is.
TEST(PaintCallbackOnScreen, ToolkitRendererDrawsTheViewInItsRectangle) {
    CAD_OPEN_GL_CONTEXT(context);
    // A hidden window's own framebuffer cannot be read back reliably: stand in for it with a
    // framebuffer object of the window's size.
    const int fb_w = 320, fb_h = 200;
    GLuint fbo = 0, color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, fb_w, fb_h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    CallbackResources resources;
    auto installed = install_viewport_renderer(resources);
    ASSERT_TRUE(installed) << installed.error();

    ImGuiContext* gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {320, 200};
    io.DeltaTime = 1.0f / 60;
    // The backend keeps its state in the current ImGui context, so it is started after
    // CreateContext and shut down before DestroyContext.
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330 core"));
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    const Camera cam = test::two_mm_top_view({1, 1, 0});
    ViewportAppearance look;
    look.grid_color = {0, 1, 0, 1};
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    dl->AddRectFilled({0, 0}, {320, 200}, IM_COL32(10, 20, 30, 255));  // the panel behind the view
    add_viewport_callback(dl, {100, 0}, {300, 200}, {}, cam, DisplayMode::ShadedWithEdges, look);
    dl->AddRectFilled({10, 10}, {20, 20}, IM_COL32(255, 255, 255, 255));
    ImGui::Render();

    // ImGui's renderer draws into whichever framebuffer is bound. Binding here again keeps the
    // clear and the drawing independent of what the installation and the backend's setup left
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The scope must enclose the replay, since that is when the view's callback runs and looks
        // up its resources. Its end clears the target again, which the next check confirms.
        ScopedGuiPaint paint(resources, *ImGui::GetDrawData());
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    EXPECT_EQ(current_gui_paint_target(), nullptr);
    std::vector<std::uint8_t> px(320 * 200 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 200, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // glReadPixels returns the bottom row first, so rows are flipped: row 45 from the top is row
    // 199 - 45 = 154 of the buffer.
    auto at = [&](int x, int y_from_top) {
        const std::uint8_t* p = &px[static_cast<std::size_t>(((199 - y_from_top) * 320 + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(15, 15), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(50, 100), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(at(229, 45), (std::array<int, 3>{0, 255, 0}));     // a grid line of the view
    EXPECT_EQ(at(230, 45), (std::array<int, 3>{10, 20, 30}));    // the panel shows through
    EXPECT_EQ(at(205, 100), (std::array<int, 3>{220, 80, 80}));  // the triad's +X axis

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(gui);
    // Declared after resources, the lock is released before resources, and the mutex in it, is
    // destroyed.
    std::unique_lock lock(resources.lock);
    resources.viewport.reset();
}

#endif

// The two steps driven directly into a caller's 4-sample target.
TEST(PaintCallback, PrepareAndPaintIntoTheCallersTarget) {
    CAD_OPEN_GL_CONTEXT(context);
    const int w = 100, h = 100;
    // The first two renderbuffers are the 4-sample colour and depth of the target painted into;
    // they must agree in sample count for the framebuffer to be complete. The third is a
    // single-sample colour buffer that the picture is resolved into for reading.
    GLuint rb[3], fbo[2];
    glGenRenderbuffers(3, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT32F, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(2, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[2]);

    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Top);
    cam.projection = Projection::Orthographic;
    cam.fov_y = 2 * std::atan(0.5);
    cam.distance = 200;  // 2 mm per pixel over 100 pixels
    // The offset of 1 mm puts the centre of column i at x = 2 * i - 98, so x = 20 is the centre of
    // column 59. With a target of 0 the line would run along the border between two columns.
    cam.target = {1, 1, 0};
    ViewportAppearance look;
    look.grid_color = {0, 1, 0, 1};
    ViewportPaintCallback payload = build_viewport_frame({}, cam, 1.0, DisplayMode::Shaded, look, {100, 100});

    // Clears the target, runs both steps and returns the resolved pixels. The payload is shared by
    // both calls, so their results differ only by the resources passed in.
    auto draw_and_read = [&](CallbackResources& resources) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        test::prepare_viewport_frame(payload, resources);
        test::paint_viewport(payload, resources);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        // glReadPixels cannot read a multisampled framebuffer. The blit averages the samples into
        // the second one, and such a resolve needs source and destination rectangles of equal
        // size.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[1]);
        std::vector<std::uint8_t> px(w * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    auto at = [&](const std::vector<std::uint8_t>& px, int x, int y_from_top) {
        const std::uint8_t* p = &px[static_cast<std::size_t>(((h - 1 - y_from_top) * w + x) * 4)];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Nothing is installed in these resources, so both steps must leave the cleared target as it
    // is.
    CallbackResources empty;
    auto nothing = draw_and_read(empty);
    EXPECT_EQ(at(nothing, 59, 25), (std::array<int, 4>{0, 0, 0, 0}));
    CallbackResources resources;
    ASSERT_TRUE(install_viewport_renderer(resources));
    auto px = draw_and_read(resources);
    EXPECT_EQ(at(px, 59, 25), (std::array<int, 4>{0, 255, 0, 255}));  // grid line x = 20
    EXPECT_EQ(at(px, 60, 25), (std::array<int, 4>{0, 0, 0, 0}));
    resources.viewport.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rb);
}

// A window frame is painted again only when its fingerprint is unknown or changed: the same
// draw lists over a view that holds its picture match; any moved vertex, a view that would draw
// anew or a callback of unknown effect do not.
TEST(PaintCallback, SettledSignatureFollowsWhatWouldBePainted) {
    CAD_OPEN_GL_CONTEXT(context);
    CallbackResources resources;
    ASSERT_TRUE(install_viewport_renderer(resources));
    ImGuiContext* gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {320, 200};
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels = nullptr;
    int aw = 0, ah = 0;
    // No renderer backend is started here, so asking for the texture data is what builds the font
    // atlas before the first NewFrame.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &aw, &ah);
    const Camera near_cam = test::two_mm_top_view({1, 1, 0});
    // Moving the target by 4 mm shifts the picture by two pixels, which makes it a different
    // picture for the view.
    const Camera far_cam = test::two_mm_top_view({5, 1, 0});
    ViewportAppearance look;
    // Builds a whole GUI frame anew. The returned draw data belongs to ImGui and is overwritten by
    // the next frame, so it must be used before this is called again.
    auto frame = [&](float rect_x, const Camera& cam, bool foreign_callback = false) {
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        dl->AddRectFilled({0, 0}, {320, 200}, IM_COL32(10, 20, 30, 255));
        add_viewport_callback(dl, {100, 0}, {300, 200}, {}, cam, DisplayMode::ShadedWithEdges, look);
        dl->AddRectFilled({rect_x, 10}, {rect_x + 10, 20}, IM_COL32(255, 255, 255, 255));
        if (foreign_callback) dl->AddCallback([](const ImDrawList*, const ImDrawCmd*) {}, nullptr);
        ImGui::Render();
        return ImGui::GetDrawData();
    };
    // Stands in for a GUI renderer but runs the callbacks only: the views get drawn, the
    // rectangles do not.
    auto paint_views = [&](ImDrawData* d) {
        ScopedGuiPaint paint(resources, *d);
        for (int l = 0; l < d->CmdListsCount; ++l) {
            for (const ImDrawCmd& cmd : d->CmdLists[l]->CmdBuffer) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so calling
                // it would crash.
                if (cmd.UserCallback && cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(d->CmdLists[l], &cmd);
            }
        }
    };

    ImDrawData* first = frame(10, near_cam);
    EXPECT_FALSE(settled_paint_signature(*first, resources)) << "the view has not been drawn yet";
    paint_views(first);
    const auto settled = settled_paint_signature(*frame(10, near_cam), resources);
    ASSERT_TRUE(settled);
    // An identical frame built again gives an equal signature; moving the rectangle by one pixel
    // gives a valid but different one, since the view still holds its picture.
    EXPECT_EQ(settled_paint_signature(*frame(10, near_cam), resources), settled);
    const auto moved = settled_paint_signature(*frame(11, near_cam), resources);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, settled);
    EXPECT_FALSE(settled_paint_signature(*frame(10, far_cam), resources)) << "the view would draw anew";
    EXPECT_FALSE(settled_paint_signature(*frame(10, near_cam, true), resources)) << "an unknown callback";

    // Once the other camera's picture is drawn, both are held, each with a signature of its own:
    // the window paints again when the view goes back to the first.
    paint_views(frame(10, far_cam));
    const auto far = settled_paint_signature(*frame(10, far_cam), resources);
    ASSERT_TRUE(far);
    EXPECT_NE(far, settled);
    // Drawing the far picture has not displaced the near one, and the near signature is the same
    // as before.
    EXPECT_EQ(settled_paint_signature(*frame(10, near_cam), resources), settled);

    ImGui::DestroyContext(gui);
    std::unique_lock lock(resources.lock);
    resources.viewport.reset();
}

// The end of the inner scope brings back the outer target, not null. No renderer is installed and
// no GL context opened, because only the pointer to the current target is followed.
TEST(PaintCallback, ScopesNestAndRestore) {
    CallbackResources a, b;
    EXPECT_EQ(current_gui_paint_target(), nullptr);
    {
        ScopedGuiPaint outer(GuiPaintTarget{&a, {0, 0}, {1, 1}, 100});
        EXPECT_EQ(current_gui_paint_target()->resources, &a);
        {
            ScopedGuiPaint inner(GuiPaintTarget{&b, {0, 0}, {2, 2}, 200});
            EXPECT_EQ(current_gui_paint_target()->resources, &b);
            EXPECT_EQ(current_gui_paint_target()->framebuffer_height, 200);
        }
        EXPECT_EQ(current_gui_paint_target()->resources, &a);
    }
    EXPECT_EQ(current_gui_paint_target(), nullptr);
}

}  // namespace
}  // namespace cad
