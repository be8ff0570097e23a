// The Sheet Metal Tables window drawn by the real renderer (offscreen, under the test run's X
// server): the row errors come out in the error colour and the parsed note in the success colour,
// each only while it is shown.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/shell/document_tab_strip.h"
#include "viewport/offscreen.h"

namespace cad::ui {
namespace {

// True only when DISPLAY is unset or empty and CI is not exactly "true". A device failure on CI,
// or with a display named, therefore fails the test instead of skipping it.
bool may_skip_without_display() {
    const char* display = std::getenv("DISPLAY");
    const char* ci = std::getenv("CI");
    return (!display || !*display) && !(ci && std::strcmp(ci, "true") == 0);
}

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 800;

// Pixels within a few steps of the colour on every channel (glyph edges blend into the window).
std::size_t pixels_near(const CapturedImage& image, std::uint32_t rgb) {
    // Splits 0xRRGGBB into bytes, so 0xF4A097 becomes 244, 160, 151.
    const int want[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    std::size_t n = 0;
    // Four bytes make a pixel. The bound leaves out an incomplete last pixel, and the fourth byte
    // is not compared.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(image.pixels[i + c] - want[c]) <= 6;
        n += near;
    }
    return n;
}

TEST(SheetMetalTablesCapture, ErrorAndSuccessLabelsAreDrawnInTheirColours) {
    auto device = headless_capture_device();
    if (!device) {
        if (may_skip_without_display()) GTEST_SKIP() << device.error();
        FAIL() << device.error();
    }
    HeadlessCapture& capture = **device;
    struct Theme {
        bool dark;
        std::uint32_t error, success;
    };
    // A fresh directory, state and UI for each theme, so no imported table or label carries over
    // from dark to light.
    for (const Theme theme : {Theme{true, 0xF4A097, 0x86C99A}, Theme{false, 0xA3261B, 0x24663A}}) {
        SCOPED_TRACE(theme.dark ? "dark" : "light");
        cad::test::TempDir dir;
        AppState state = test::test_app_state(dir);
        state.active_session().part.sheet_params = SheetParams{1.0, 1.0, 0.44, Relief::Rect, 1.0, 1.0};
        state.active_session().part.sheet_bodies.insert(BodyId::new_id());
        TestUi ui(true, {static_cast<float>(kWidth), static_cast<float>(kHeight)});
        ui.ctx().set_dark_mode(theme.dark);
        auto draw = [&] {
            // ImGui keeps the draw data of the last frame alone, so the capture shows the third
            // one. The font textures go to the device before the drawing that samples them.
            for (int i = 0; i < 3; ++i) ui.frame([&](UiContext& ctx) { sheet_metal_tables_window(state, ctx); });
            apply_capture_textures(capture, *ImGui::GetIO().Fonts);
            auto image = capture_gui_frame(capture, *ImGui::GetDrawData(), {kWidth, kHeight}, 1.0f);
            // A failed capture does not end the test here. The empty image it returns counts 0
            // pixels, so the "greater than 5" checks below fail while the "equals 0" ones still
            // pass.
            EXPECT_TRUE(image) << image.error();
            return image ? *image : CapturedImage{};
        };
        const std::uint32_t kError = theme.error;
        const std::uint32_t kSuccess = theme.success;
        open_sheet_metal_tables(PartContext{state});

        // The baseline: neither colour occurs in the window before an import, so pixels counted
        // later come from the labels.
        const CapturedImage before = draw();
        EXPECT_EQ(pixels_near(before, kError), 0u);
        EXPECT_EQ(pixels_near(before, kSuccess), 0u);

        // One row has a thickness that is no number, the other a negative one. The import and its
        // finish both come before the drawing, which then shows their result.
        sheet_metal_tables_state(PartContext{state}).csv_text = "10,x\n12,-1\n";
        import_sheet_metal_tables_csv(PartContext{state});
        finish_sheet_table_parse(PartContext{state}, true);
        const CapturedImage failed = draw();
        EXPECT_GT(pixels_near(failed, kError), 5u) << "two error labels";
        EXPECT_EQ(pixels_near(failed, kSuccess), 0u);

        // A valid row in the same window must take the earlier errors away as well as bring the
        // note.
        sheet_metal_tables_state(PartContext{state}).csv_text = "10,3.4\n";
        import_sheet_metal_tables_csv(PartContext{state});
        finish_sheet_table_parse(PartContext{state}, true);
        const CapturedImage parsed = draw();
        EXPECT_EQ(pixels_near(parsed, kError), 0u);
        EXPECT_GT(pixels_near(parsed, kSuccess), 5u) << "the parsed note";
    }
}

}  // namespace
}  // namespace cad::ui
