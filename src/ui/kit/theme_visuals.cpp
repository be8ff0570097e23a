/*
 * Turns fixed colour tables into Visuals and writes Visuals into the toolkit's style. A theme
 * starts from the toolkit's stock look, read out of a fresh style, and the table for the chosen
 * mode is laid over it. Applying goes the other way: the stock colours are reset first, then the
 * slots the Visuals cover are overwritten. The tree palettes are separate constants that repeat
 * many of the same colours, so a change to a theme's tone has to be made in both places.
 */
#include "ui/kit/theme_visuals.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/kit/draw_list_painter.h"

namespace cad::ui {

namespace {

constexpr Color32 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color32::opaque(r, g, b); }

// Translucent table entries are given straight and kept premultiplied, as the toolkit keeps them.
constexpr Color32 rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Adding 127 rounds to the nearest value: 213 at alpha 216 gives (46008 + 127) / 255 = 180. A
    // channel of 255 comes out as exactly the alpha, so no channel exceeds it, as premultiplied
    // colours require.
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {mul(r), mul(g), mul(b), a};
}

constexpr Color32 kTransparent{};

Color32 from_toolkit(const ImVec4& c) {
    // The clamp comes before the narrowing, since a value above 1 would otherwise wrap round to a
    // dark channel. 0.5 becomes 127.5 and rounds to 128.
    auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Color32::from_straight(ch(c.x), ch(c.y), ch(c.z), ch(c.w));
}

ImVec4 to_toolkit(Color32 c) { return ImGui::ColorConvertU32ToFloat4(to_imgui_color(c)); }

// One theme's colours as the two tables give them; the widget states share the text stroke.
struct ThemeColours {
    // Several entries serve more than one place: `accent` colours both the selection stroke and
    // hyperlinks, and `text` also colours the text cursor and the stroke of noninteractive
    // widgets.
    Color32 panel, window, border, text, weak_text, edit_bg, selection_fill, accent, faint, extreme, code, warn, error;
    float cursor_width;
    std::optional<float> disabled_alpha;  // none: the toolkit's own
    WidgetVisuals inactive, hovered, active;
};

Visuals build(const ThemeColours& t, bool dark) {
    // The stock look supplies what the table leaves open, such as the dark flag and, when the
    // table gives none, the disabled alpha. `dark` must therefore belong to the same theme as `t`.
    Visuals v = toolkit_visuals(dark);
    v.panel_fill = t.panel;
    v.window_fill = t.window;
    v.window_stroke = {1.0f, t.border};
    v.override_text_color = t.text;
    v.weak_text_color = t.weak_text;
    v.text_edit_bg_color = t.edit_bg;
    v.selection = {t.selection_fill, {2.0f, t.accent}};
    v.hyperlink_color = t.accent;
    v.faint_bg_color = t.faint;
    v.extreme_bg_color = t.extreme;
    v.code_bg_color = t.code;
    v.warn_fg_color = t.warn;
    v.error_fg_color = t.error;
    v.text_cursor = {t.cursor_width, t.text};
    if (t.disabled_alpha) v.disabled_alpha = *t.disabled_alpha;
    // Filled by position: two fills, the border stroke, the text stroke, then the corner radius.
    v.widgets.noninteractive = {t.panel, kTransparent, {1.0f, t.border}, {1.0f, t.text}, 0.0f};
    v.widgets.inactive = t.inactive;
    v.widgets.hovered = t.hovered;
    v.widgets.active = t.active;
    // An open widget looks like a pressed one, so the header and tab slots that read the open
    // state follow any change to the active colours.
    v.widgets.open = t.active;
    v.window_rounding = 0.0f;
    v.menu_rounding = 0.0f;
    v.window_shadow = 0.0f;
    v.popup_shadow = 0.0f;
    return v;
}

// Built once on the first call and kept for the life of the program, so the reference stays valid.
// The named initialisers must follow the order in which ThemeColours declares its fields, or the
// table does not compile.
const ThemeColours& dark_colours() {
    static const ThemeColours t = [] {
        const Color32 text = rgb(230, 233, 238), border = rgb(107, 114, 126), accent = rgb(169, 139, 255);
        // The inactive state has two different fills here: the lighter first one ends up on the
        // scrollbar grab, which has to show against the near-black track, and the darker second
        // one on resting buttons and tabs.
        return ThemeColours{
            .panel = rgb(22, 27, 35),
            .window = rgb(32, 39, 51),
            .border = border,
            .text = text,
            .weak_text = rgb(147, 156, 171),
            .edit_bg = rgb(14, 17, 22),
            .selection_fill = rgb(75, 47, 163),
            .accent = accent,
            .faint = rgb(27, 33, 43),
            .extreme = rgb(14, 17, 22),
            .code = rgb(32, 39, 51),
            .warn = rgb(230, 194, 122),
            .error = rgb(244, 160, 151),
            .cursor_width = 1.5f,
            .disabled_alpha = 0.58f,
            .inactive = {rgb(54, 64, 79), rgb(32, 39, 51), {1.0f, border}, {1.0f, text}, 0.0f},
            .hovered = {rgb(42, 42, 62), rgb(42, 42, 62), {1.0f, rgb(192, 169, 255)}, {1.0f, text}, 0.0f},
            .active = {rgb(46, 31, 102), rgb(46, 31, 102), {2.0f, accent}, {1.0f, text}, 0.0f},
        };
    }();
    return t;
}

const ThemeColours& light_colours() {
    static const ThemeColours t = [] {
        const Color32 text = rgb(17, 20, 25), border = rgb(115, 123, 137), accent = rgb(91, 31, 209);
        // Edit fields and windows are both white in this theme, so a field inside a window is told
        // apart by its border, not its fill.
        return ThemeColours{
            .panel = rgb(240, 243, 246),
            .window = rgb(255, 255, 255),
            .border = border,
            .text = text,
            .weak_text = rgb(85, 94, 107),
            .edit_bg = rgb(255, 255, 255),
            .selection_fill = rgb(200, 185, 236),
            .accent = accent,
            .faint = rgb(226, 230, 235),
            .extreme = rgb(255, 255, 255),
            .code = rgb(226, 230, 235),
            .warn = rgb(122, 80, 0),
            .error = rgb(163, 38, 27),
            .cursor_width = 1.0f,
            .disabled_alpha = std::nullopt,
            .inactive = {rgb(226, 230, 235), rgb(226, 230, 235), {1.0f, border}, {1.0f, text}, 0.0f},
            .hovered = {rgb(235, 234, 245), rgb(235, 234, 245), {1.0f, rgb(142, 106, 224)}, {1.0f, text}, 0.0f},
            .active = {rgb(219, 211, 241), rgb(219, 211, 241), {2.0f, accent}, {1.0f, text}, 0.0f},
        };
    }();
    return t;
}

// Entries are found by index, as with kTreeAccent, so both palettes must list the same colours in
// the same order; an entry inserted in one alone shifts every later colour of that one.
constexpr TreePalette kLightPalette = {
    rgb(212, 219, 227), rgb(226, 230, 235), rgb(255, 255, 255),       rgb(240, 243, 246),       rgb(115, 123, 137),
    rgb(53, 60, 71),    rgb(17, 20, 25),    rgb(85, 94, 107),         rgb(91, 31, 209),         rgb(255, 255, 255),
    rgb(235, 234, 245), rgb(142, 106, 224), rgb(219, 211, 241),       rgb(200, 185, 236),       rgb(163, 38, 27),
    rgb(122, 80, 0),    rgb(36, 102, 58),   rgba(213, 214, 216, 216), rgba(100, 105, 113, 160), rgb(70, 78, 92),
    rgb(88, 124, 168),  rgb(205, 145, 50),  rgb(60, 140, 80)};

// The two translucent entries are stored premultiplied: (32, 37, 46) at alpha 216 is kept as (27,
// 31, 39, 216).
constexpr TreePalette kDarkPalette = {
    rgb(4, 6, 11),      rgb(14, 17, 22),    rgb(32, 39, 51),       rgb(22, 27, 35),        rgb(107, 114, 126),
    rgb(147, 156, 171), rgb(230, 233, 238), rgb(147, 156, 171),    rgb(169, 139, 255),     rgb(14, 17, 22),
    rgb(42, 42, 62),    rgb(192, 169, 255), rgb(46, 31, 102),      rgb(75, 47, 163),       rgb(244, 160, 151),
    rgb(230, 194, 122), rgb(134, 201, 154), rgba(32, 37, 46, 216), rgba(75, 87, 100, 160), rgb(190, 200, 215),
    rgb(124, 160, 204), rgb(240, 170, 80),  rgb(96, 190, 120)};

}  // namespace

Visuals toolkit_visuals(bool dark) {
    // A local style, not the live one, is read: the result does not depend on a theme applied
    // earlier, and the current context is left untouched. The colour call fills in colours only;
    // border widths, radii and the disabled alpha are the defaults of a newly made style.
    ImGuiStyle st;
    if (dark) {
        ImGui::StyleColorsDark(&st);
    } else {
        ImGui::StyleColorsLight(&st);
    }
    auto c = [&st](ImGuiCol i) { return from_toolkit(st.Colors[i]); };
    const Stroke text{1.0f, c(ImGuiCol_Text)};
    const Stroke frame_border{st.FrameBorderSize, c(ImGuiCol_Border)};
    // No override text colour is set in this function, so unless a theme adds one, applying these
    // visuals falls back to the noninteractive text stroke.
    Visuals v;
    v.dark = dark;
    v.widgets.noninteractive = {
        c(ImGuiCol_WindowBg), kTransparent, {1.0f, c(ImGuiCol_Separator)}, text, st.FrameRounding};
    v.widgets.inactive = {c(ImGuiCol_FrameBg), c(ImGuiCol_Button), frame_border, text, st.FrameRounding};
    v.widgets.hovered = {c(ImGuiCol_FrameBgHovered), c(ImGuiCol_ButtonHovered), frame_border, text, st.FrameRounding};
    v.widgets.active = {c(ImGuiCol_FrameBgActive), c(ImGuiCol_ButtonActive), frame_border, text, st.FrameRounding};
    v.widgets.open = {c(ImGuiCol_Header), c(ImGuiCol_Header), frame_border, text, st.FrameRounding};
    v.selection = {c(ImGuiCol_TextSelectedBg), {1.0f, c(ImGuiCol_NavHighlight)}};
    v.weak_text_color = c(ImGuiCol_TextDisabled);
    v.hyperlink_color = c(ImGuiCol_CheckMark);
    v.faint_bg_color = c(ImGuiCol_TableRowBgAlt);
    v.extreme_bg_color = c(ImGuiCol_ScrollbarBg);
    v.code_bg_color = c(ImGuiCol_FrameBg);
    v.text_edit_bg_color = c(ImGuiCol_FrameBg);
    // The toolkit's style has no slots for warnings and errors, so these are fixed here.
    v.warn_fg_color = dark ? rgb(255, 143, 0) : rgb(255, 100, 0);
    v.error_fg_color = rgb(255, 0, 0);
    v.window_fill = c(ImGuiCol_PopupBg);
    v.window_stroke = {st.WindowBorderSize, c(ImGuiCol_Border)};
    v.panel_fill = c(ImGuiCol_WindowBg);
    v.text_cursor = text;
    v.window_rounding = st.WindowRounding;
    v.menu_rounding = st.PopupRounding;
    v.disabled_alpha = st.DisabledAlpha;
    return v;
}

// One flag picks both the table and the stock look beneath it, which keeps the two in step.
Visuals theme_visuals(bool dark) { return build(dark ? dark_colours() : light_colours(), dark); }

void apply_visuals_to_toolkit(const Visuals& v, ImGuiStyle& style) {
    // Resetting every colour first gives the slots not set below, such as resize grips and plot
    // lines, the stock value of this mode; without it they would keep the colours of the theme
    // before. Sizes are not reset, so spacing set elsewhere in the style survives.
    if (v.dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    auto set = [&style](ImGuiCol i, Color32 c) { style.Colors[i] = to_toolkit(c); };
    // Frames take the main fill when hovered or pressed, while buttons and tabs take the weak
    // fill. A resting frame uses the text edit colour instead of the inactive fill, which shows on
    // the scrollbar grab.
    const WidgetStates& w = v.widgets;
    set(ImGuiCol_Text, v.override_text_color.value_or(w.noninteractive.fg_stroke.color));
    set(ImGuiCol_TextDisabled, v.weak_text_color);
    // Panels are the toolkit's windows; floating windows take the window fill when they open.
    set(ImGuiCol_WindowBg, v.panel_fill);
    set(ImGuiCol_PopupBg, v.window_fill);
    set(ImGuiCol_MenuBarBg, v.panel_fill);
    set(ImGuiCol_Border, v.window_stroke.color);
    set(ImGuiCol_FrameBg, v.text_edit_bg_color);
    set(ImGuiCol_FrameBgHovered, w.hovered.bg_fill);
    set(ImGuiCol_FrameBgActive, w.active.bg_fill);
    set(ImGuiCol_TitleBg, v.panel_fill);
    set(ImGuiCol_TitleBgActive, v.faint_bg_color);
    set(ImGuiCol_TitleBgCollapsed, v.panel_fill);
    set(ImGuiCol_ScrollbarBg, v.extreme_bg_color);
    set(ImGuiCol_ScrollbarGrab, w.inactive.bg_fill);
    set(ImGuiCol_ScrollbarGrabHovered, w.hovered.bg_fill);
    set(ImGuiCol_ScrollbarGrabActive, w.active.bg_fill);
    set(ImGuiCol_CheckMark, v.selection.stroke.color);
    set(ImGuiCol_SliderGrab, v.selection.stroke.color);
    set(ImGuiCol_SliderGrabActive, w.active.bg_stroke.color);
    set(ImGuiCol_Button, w.inactive.weak_bg_fill);
    set(ImGuiCol_ButtonHovered, w.hovered.weak_bg_fill);
    set(ImGuiCol_ButtonActive, w.active.weak_bg_fill);
    set(ImGuiCol_Header, v.selection.bg_fill);
    set(ImGuiCol_HeaderHovered, w.hovered.bg_fill);
    set(ImGuiCol_HeaderActive, w.open.bg_fill);
    set(ImGuiCol_Separator, w.noninteractive.bg_stroke.color);
    set(ImGuiCol_SeparatorHovered, w.hovered.bg_stroke.color);
    set(ImGuiCol_SeparatorActive, w.active.bg_stroke.color);
    set(ImGuiCol_Tab, w.inactive.weak_bg_fill);
    set(ImGuiCol_TabHovered, w.hovered.weak_bg_fill);
    set(ImGuiCol_TabActive, w.active.weak_bg_fill);
    set(ImGuiCol_TabUnfocused, w.inactive.weak_bg_fill);
    set(ImGuiCol_TabUnfocusedActive, w.open.weak_bg_fill);
    set(ImGuiCol_TableHeaderBg, v.faint_bg_color);
    set(ImGuiCol_TableBorderStrong, v.window_stroke.color);
    set(ImGuiCol_TableBorderLight, w.noninteractive.bg_stroke.color);
    set(ImGuiCol_TableRowBgAlt, v.faint_bg_color);
    set(ImGuiCol_TextSelectedBg, v.selection.bg_fill);
    set(ImGuiCol_NavHighlight, v.selection.stroke.color);
    // One stroke width serves windows and popups alike, and child areas below share the window
    // radius.
    style.WindowBorderSize = v.window_stroke.width;
    style.PopupBorderSize = v.window_stroke.width;
    // The toolkit has one border width and one radius for all widget states, so the resting state
    // supplies them. The 2-point active stroke of the themes passes on only its colour here.
    style.FrameBorderSize = w.inactive.bg_stroke.width;
    style.WindowRounding = v.window_rounding;
    style.ChildRounding = v.window_rounding;
    style.PopupRounding = v.menu_rounding;
    style.FrameRounding = w.inactive.rounding;
    style.GrabRounding = w.inactive.rounding;
    style.TabRounding = w.inactive.rounding;
    style.DisabledAlpha = v.disabled_alpha;
}

// The reference is to a constant, so a caller may keep it, but it does not follow a later theme
// change.
const TreePalette& tree_palette(bool dark) { return dark ? kDarkPalette : kLightPalette; }

// Gives the accent at about 18% coverage, premultiplied: the dark accent (169, 139, 255) becomes
// (30, 25, 46, 46). A translucent accent would be multiplied by alpha twice, so the palette entry
// has to stay opaque.
Color32 accent_tint(const TreePalette& palette) {
    // The accent is opaque in both palettes; its straight channels at the tint's alpha.
    const Color32 a = palette[kTreeAccent];
    return rgba(a.r, a.g, a.b, 46);
}

// These are the `error` colours of the two theme tables, not their `warn` colours, written out
// again; a change to either table has to be repeated here to keep them equal.
Color32 warning_text_color(bool dark) { return dark ? Color32::opaque(244, 160, 151) : Color32::opaque(163, 38, 27); }

}  // namespace cad::ui
