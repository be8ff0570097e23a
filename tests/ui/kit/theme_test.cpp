// The style step: the seven text styles and square corners on a style (whatever family the
// heading had, and the same after a second application), the two themes' colour tables as the
// toolkit receives them, switching themes back and forth restoring every colour exactly, colours
// taking effect inside the frame that changes them while fonts wait for the next frame, and the
// palette's translucent entries kept premultiplied.
#include "ui/kit/theme.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include "support/overlay_shadows.h"
#include "support/viewport_label.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Stands for the brand face in two roles: a heading family the style test expects to be carried
// over, and a family whose arrival in the context's fonts the frame test watches for.
const FontFamily kSemibold = FontFamily::named("archivo-semibold");

// Reads the style of the current ImGui context, so a context must exist before the call. ImGui
// keeps colours as straight-alpha floats, hence from_straight.
Color32 toolkit_color(ImGuiCol c) {
    const ImVec4 v = ImGui::GetStyle().Colors[c];
    // Rounds rather than truncates: 22 stored as 22/255 may come back as a hair under 22, and a
    // plain cast would then give 21. Nothing is clamped, so channels must lie in 0 to 1.
    auto ch = [](float f) { return static_cast<std::uint8_t>(std::lround(f * 255.0f)); };
    return Color32::from_straight(ch(v.x), ch(v.y), ch(v.z), ch(v.w));
}

// Each case spoils a default style, applies the text styles and compares the result, then applies
// them again to show that the second pass changes nothing.
TEST(TextStyles, SevenSizesInTheHeadingsFamilyAndSquareCorners) {
    struct Case {
        std::optional<FontFamily> heading;  // none: the style has no heading entry
        // The family expected for heading, title and display alike; it falls back to proportional
        // when the style has no heading entry.
        FontFamily brand;
    };
    const Case cases[] = {
        {FontFamily::proportional(), FontFamily::proportional()},
        {std::nullopt, FontFamily::proportional()},
        {kSemibold, kSemibold},
    };
    for (const auto& c : cases) {
        Style style = default_style(true);
        // Erased first so that the case without a heading really has none, whatever the default
        // style brings.
        style.text_styles.erase(std::string(kHeadingStyle));
        // The size 30 is deliberately not the expected 16: the family must survive while the size
        // is replaced.
        if (c.heading) style.text_styles[std::string(kHeadingStyle)] = {30.0f, *c.heading};
        // A style outside the seven, which must come through with its own size and family.
        style.text_styles["caption"] = {7.0f, FontFamily::monospace()};
        // Non-zero roundings and shadows, so the zero checks below cannot pass just because the
        // defaults were already zero.
        style.visuals.widgets.hovered.rounding = 3.0f;
        style.visuals.window_rounding = 6.0f;
        style.visuals.menu_rounding = 6.0f;
        style.visuals.window_shadow = 16.0f;
        style.visuals.popup_shadow = 8.0f;

        apply_text_styles(style);
        // The whole map is compared, so a missing or surplus style fails as well as a wrong one:
        // the seven styles plus the untouched caption.
        const std::map<std::string, FontRequest, std::less<>> expected = {
            {"small", {10.0f, FontFamily::proportional()}},
            {"body", {12.5f, FontFamily::proportional()}},
            {"button", {12.5f, FontFamily::proportional()}},
            {"monospace", {12.5f, FontFamily::monospace()}},
            {"heading", {16.0f, c.brand}},
            {"title", {14.0f, c.brand}},
            {"display", {18.0f, c.brand}},
            {"caption", {7.0f, FontFamily::monospace()}},
        };
        EXPECT_EQ(style.text_styles, expected) << c.brand.debug_name();
        const WidgetStates& w = style.visuals.widgets;
        for (const WidgetVisuals* s : {&w.noninteractive, &w.inactive, &w.hovered, &w.active, &w.open})
            EXPECT_EQ(s->rounding, 0.0f);
        EXPECT_EQ(style.visuals.window_rounding, 0.0f);
        EXPECT_EQ(style.visuals.menu_rounding, 0.0f);
        EXPECT_EQ(style.visuals.window_shadow, 0.0f);
        EXPECT_EQ(style.visuals.popup_shadow, 0.0f);

        // The second pass starts from a heading already at 16 in the brand family, so it must
        // derive title and display from its own output without drifting.
        const Style once = style;
        apply_text_styles(style);
        EXPECT_EQ(style.text_styles, once.text_styles);
        EXPECT_EQ(style.visuals, once.visuals);
    }
}

TEST(ThemeVisuals, TheTablesReachTheToolkit) {
    struct Case {
        bool dark;
        ImGuiCol slot;
        Color32 expected;
    };
    const Case cases[] = {
        {true, ImGuiCol_WindowBg, Color32::opaque(22, 27, 35)},
        {true, ImGuiCol_PopupBg, Color32::opaque(32, 39, 51)},
        {true, ImGuiCol_Border, Color32::opaque(107, 114, 126)},
        {true, ImGuiCol_Text, Color32::opaque(230, 233, 238)},
        {true, ImGuiCol_TextDisabled, Color32::opaque(147, 156, 171)},
        {true, ImGuiCol_FrameBg, Color32::opaque(14, 17, 22)},
        {true, ImGuiCol_Button, Color32::opaque(32, 39, 51)},
        {true, ImGuiCol_ButtonHovered, Color32::opaque(42, 42, 62)},
        {true, ImGuiCol_ButtonActive, Color32::opaque(46, 31, 102)},
        {true, ImGuiCol_TextSelectedBg, Color32::opaque(75, 47, 163)},
        {true, ImGuiCol_CheckMark, Color32::opaque(169, 139, 255)},
        {false, ImGuiCol_WindowBg, Color32::opaque(240, 243, 246)},
        {false, ImGuiCol_PopupBg, Color32::opaque(255, 255, 255)},
        {false, ImGuiCol_Border, Color32::opaque(115, 123, 137)},
        {false, ImGuiCol_Text, Color32::opaque(17, 20, 25)},
        {false, ImGuiCol_Button, Color32::opaque(226, 230, 235)},
        {false, ImGuiCol_ButtonHovered, Color32::opaque(235, 234, 245)},
        {false, ImGuiCol_HeaderHovered, Color32::opaque(235, 234, 245)},
        {false, ImGuiCol_TextSelectedBg, Color32::opaque(200, 185, 236)},
        {false, ImGuiCol_CheckMark, Color32::opaque(91, 31, 209)},
    };
    TestUi ui;
    for (const auto& c : cases) {
        // Applied anew for each row and read back without running a frame, so the colours have to
        // reach ImGui's style during the call itself.
        apply_fonts_and_style(c.dark, ui.ctx());
        EXPECT_EQ(toolkit_color(c.slot), c.expected)
            << (c.dark ? "dark " : "light ") << ImGui::GetStyleColorName(c.slot);
    }
    // The table ends on light rows, so dark is applied again before the checks on the live style.
    apply_fonts_and_style(true, ui.ctx());
    const ImGuiStyle& s = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(s.DisabledAlpha, 0.58f);
    EXPECT_EQ(s.FrameRounding, 0.0f);
    EXPECT_EQ(s.WindowRounding, 0.0f);
    EXPECT_EQ(s.PopupRounding, 0.0f);
    // From here the visuals are asked for directly, without going through ImGui's style; the text
    // cursor differs between themes in width as well as colour.
    EXPECT_EQ(theme_visuals(true).text_cursor, (Stroke{1.5f, Color32::opaque(230, 233, 238)}));
    EXPECT_EQ(theme_visuals(false).text_cursor, (Stroke{1.0f, Color32::opaque(17, 20, 25)}));
    // The light theme keeps the toolkit's own disabled opacity, whereas dark was checked above as
    // 0.58.
    EXPECT_EQ(theme_visuals(false).disabled_alpha, toolkit_visuals(false).disabled_alpha);
    EXPECT_EQ(theme_visuals(true).widgets.active.bg_stroke, (Stroke{2.0f, Color32::opaque(169, 139, 255)}));
    EXPECT_EQ(theme_visuals(true).widgets.open, theme_visuals(true).widgets.active);
}

TEST(ThemeVisuals, SwitchingBackAndForthRestoresEveryColour) {
    TestUi ui;
    apply_fonts_and_style(true, ui.ctx());
    ui.frame();
    // A copy, because GetStyle returns a reference to the live style, which the switch to light
    // overwrites; a reference here would compare the style with itself.
    const ImGuiStyle dark = ImGui::GetStyle();
    apply_fonts_and_style(false, ui.ctx());
    ui.frame();
    EXPECT_NE(toolkit_color(ImGuiCol_WindowBg), Color32::from_straight(0, 0, 0, 0));
    apply_fonts_and_style(true, ui.ctx());
    ui.frame();
    const ImGuiStyle& again = ImGui::GetStyle();
    // Goes through every ImGui colour slot and compares the floats exactly, so a slot that light
    // sets and dark leaves alone would show up as a leftover.
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        EXPECT_EQ(again.Colors[i].x, dark.Colors[i].x) << ImGui::GetStyleColorName(i);
        EXPECT_EQ(again.Colors[i].y, dark.Colors[i].y) << ImGui::GetStyleColorName(i);
        EXPECT_EQ(again.Colors[i].z, dark.Colors[i].z) << ImGui::GetStyleColorName(i);
        EXPECT_EQ(again.Colors[i].w, dark.Colors[i].w) << ImGui::GetStyleColorName(i);
    }
    // The heading hook must still be registered after three applications and the frames between
    // them.
    EXPECT_TRUE(ui.ctx().has_frame_start_callback(kHeadingCallbackName));
}

TEST(ThemeVisuals, ColoursChangeInsideTheFrameAndFontsOnlyAtTheNext) {
    TestUi ui;
    ui.frame();
    // Without this, finding the family after the next frame would not prove that the style call
    // brought it in.
    ASSERT_FALSE(ui.ctx().fonts().has_family(kSemibold));
    Color32 inside;
    // Starts as true so that the check below fails if the frame body never runs.
    bool fonts_inside = true;
    ui.frame([&](UiContext& ctx) {
        apply_fonts_and_style(false, ctx);
        inside = toolkit_color(ImGuiCol_WindowBg);
        fonts_inside = ctx.fonts().has_family(kSemibold);
    });
    EXPECT_EQ(inside, Color32::opaque(240, 243, 246)) << "the rest of the frame is drawn in the new theme";
    EXPECT_FALSE(fonts_inside) << "the atlas is never rebuilt inside a frame";
    ui.frame();
    EXPECT_TRUE(ui.ctx().fonts().has_family(kSemibold));
    EXPECT_EQ(toolkit_color(ImGuiCol_WindowBg), Color32::opaque(240, 243, 246)) << "and the next frame keeps it";
    EXPECT_EQ(ui.ctx().style().text_font(kHeadingStyle), (FontRequest{16.0f, kSemibold}))
        << "the heading hook moved the headings to the brand face";
}

// Expected translucent values are built with from_straight, so an entry stored with unmultiplied
// channels would not match.
TEST(TreePalette, TranslucentEntriesArePremultipliedAndOverlaysFollowTheTheme) {
    EXPECT_EQ(tree_palette(true)[1], Color32::opaque(14, 17, 22));
    EXPECT_EQ(tree_palette(false)[22], Color32::opaque(60, 140, 80));
    EXPECT_EQ(tree_palette(true)[17], Color32::from_straight(32, 37, 46, 216));
    EXPECT_EQ(tree_palette(false)[18], Color32::from_straight(100, 105, 113, 160));
    // The tint is the theme's check mark colour, (169, 139, 255) in dark and (91, 31, 209) in
    // light, at alpha 46, about 18 percent.
    EXPECT_EQ(accent_tint(tree_palette(true)), Color32::from_straight(169, 139, 255, 46));
    EXPECT_EQ(accent_tint(tree_palette(false)), Color32::from_straight(91, 31, 209, 46));
    // The flag selects the theme: light labels get a nearly opaque white fill, and dark labels use
    // the same text colour as the dark theme.
    EXPECT_EQ(cad::test::overlay_label_style(false).fill, Color32::from_straight(255, 255, 255, 235));
    EXPECT_EQ(cad::test::overlay_label_style(true).text, Color32::opaque(230, 233, 238));
    EXPECT_EQ(shadow_pair(true), std::pair(Color32::opaque(4, 6, 11), Color32::opaque(0, 2, 7)));
    EXPECT_EQ(shadow_single(false), Color32::opaque(200, 207, 215));
}

}  // namespace
}  // namespace cad::ui
