#pragma once
// Rendering into the viewport renderer's own target and reading the picture back, for the tests
// that check its pixels: a hidden-window GL context per test, a top view at 2 mm per pixel, a
// fixed appearance and small colour helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.h"
#include "viewport/renderer.h"

namespace cad::test::render {

inline constexpr int kSize = 200;  // pixels; the camera below shows 2 mm per pixel

struct Rgba {
    int r, g, b, a;
};

struct Image {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    Rgba at(int col, int row) const {
        const std::uint8_t* p = &px[static_cast<std::size_t>((row * w + col) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline bool near(Rgba c, Rgba e, int tol = 1) {
    return std::abs(c.r - e.r) <= tol && std::abs(c.g - e.g) <= tol && std::abs(c.b - e.b) <= tol &&
           std::abs(c.a - e.a) <= tol;
}

inline std::string str(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

inline int to8(float v) { return static_cast<int>(std::lround(v * 255.0f)); }

inline Rgba opaque(const float (&c)[3]) { return {to8(c[0]), to8(c[1]), to8(c[2]), 255}; }

// A top view in orthographic projection: 400 mm across 200 pixels, screen right +X, up +Y.
inline Camera top_camera(Vec3 target) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Top);
    c.projection = Projection::Orthographic;
    c.fov_y = 2 * std::atan(0.5);
    c.distance = 400;
    c.target = target;
    return c;
}

inline ViewportAppearance appearance() {
    ViewportAppearance a;
    a.background = {0.2f, 0.2f, 0.2f};
    a.material = {0.5f, 0.5f, 0.5f};
    a.face_floor = 0.3f;
    a.grid_color = {0, 1, 0, 1};
    return a;
}

inline ViewportPaintCallback frame_of(const ViewportScene& scene, const Camera& camera,
                                      DisplayMode mode = DisplayMode::ShadedWithEdges) {
    return build_viewport_frame(scene, camera, 1.0, mode, appearance(), {float(kSize), float(kSize)});
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = test::GlTestContext::open(error);
        if (!context_) {
            if (test::may_skip_without_display()) GTEST_SKIP() << error;
            FAIL() << error;
        }
        auto r = ViewportRenderer::create();
        ASSERT_TRUE(r) << r.error();
        renderer_ = std::move(*r);
    }
    void TearDown() override { renderer_.reset(); }

    // Renders into the renderer's own target and reads the resolved picture, top row first.
    Image render(const ViewportPaintCallback& frame) {
        GLuint tex = renderer_->render_view(frame, kSize, kSize);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        std::vector<std::uint8_t> raw(kSize * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        EXPECT_EQ(gl::take_error_text(), "no error");
        Image img;
        img.w = img.h = kSize;
        img.px.resize(raw.size());
        for (int r = 0; r < kSize; ++r) {
            std::memcpy(&img.px[static_cast<std::size_t>(r * kSize * 4)],
                        &raw[static_cast<std::size_t>((kSize - 1 - r) * kSize * 4)], kSize * 4);
        }
        return img;
    }

    std::unique_ptr<test::GlTestContext> context_;
    std::unique_ptr<ViewportRenderer> renderer_;
};

// Pixels of one row whose colour equals `c`.
inline int count_in_row(const Image& img, int row, Rgba c) {
    int n = 0;
    for (int x = 0; x < img.w; ++x) n += near(img.at(x, row), c) ? 1 : 0;
    return n;
}

}  // namespace cad::test::render
