#pragma once
// Rendering a whole GUI frame, the 3D viewport included, into an image without a window surface,
// and reading the pixels back. The capture keeps its own GL context (a hidden window), its own
// GUI renderer and its own viewport renderer, so the viewport's callbacks draw into it exactly as
// they do on screen. Everything runs on the calling thread, which waits for the GPU.

#include <imgui.h>

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "viewport/renderer.h"

struct GLFWwindow;

namespace cad {

struct CapturedImage {
    std::vector<std::uint8_t> pixels;  // rows top to bottom, RGBA8, no gap between rows
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class GuiRenderer;

// The largest 2D texture a capture device offers by default, in pixels a side.
inline constexpr std::int32_t kCaptureDefaultTextureLimit = 8192;

struct HeadlessCapture {
    HeadlessCapture();
    ~HeadlessCapture();
    HeadlessCapture(const HeadlessCapture&) = delete;
    HeadlessCapture& operator=(const HeadlessCapture&) = delete;

    GLFWwindow* window = nullptr;      // hidden; holds the capture's own context
    bool holds_window_system = false;  // gives its hold back when it goes (viewport/window_system.h)
    std::string adapter;               // "OpenGL / {renderer}"
    std::int32_t max_texture_size = 0;
    CallbackResources resources;  // the capture's viewport renderer
    std::unique_ptr<GuiRenderer> gui;
};

std::expected<std::unique_ptr<HeadlessCapture>, std::string> headless_capture_device();

// Uploads the GUI's textures into the capture: this toolkit version has one, the font atlas. The
// atlas keeps the texture id the window gave it; the capture maps that id to its own copy.
void apply_capture_textures(HeadlessCapture& capture, ImFontAtlas& atlas);

std::expected<CapturedImage, std::string> capture_gui_frame(HeadlessCapture& capture, const ImDrawData& shapes,
                                                            std::array<std::uint32_t, 2> size, float pixels_per_point);

std::uint64_t count_distinct_colors(const CapturedImage& image);

// ceil(width / 64) x 256: rows of the read-back widened to multiples of 256 bytes.
std::uint32_t padded_bytes_per_row(std::uint32_t width);

// The size checks that come before any GPU object is made.
std::expected<void, std::string> check_capture_size(std::uint32_t width, std::uint32_t height,
                                                    std::uint32_t device_limit);

}  // namespace cad
