#pragma once
// The colours of the two themes: the widget visuals a style carries (theme_visuals), the fixed
// 23-colour palette that panels, tree rows and tiles pick by entry number (TreePalette), and the
// overlay colours drawn over the 3D view. All are plain tables, read on the interface thread;
// apply_visuals_to_toolkit is the one step that hands a visuals record to the toolkit.
#include "ui/kit/painter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

struct ImGuiStyle;

namespace cad::ui {

// How widgets look in one interaction state.
struct WidgetVisuals {
    Color32 bg_fill;       // the fill of frames, sliders and check boxes
    Color32 weak_bg_fill;  // the fill of framed buttons
    Stroke bg_stroke;      // the border
    Stroke fg_stroke;      // text and icons
    float rounding = 0.0f;
    bool operator==(const WidgetVisuals&) const = default;
};

struct WidgetStates {
    WidgetVisuals noninteractive, inactive, hovered, active, open;
    bool operator==(const WidgetStates&) const = default;
};

struct Selection {
    Color32 bg_fill;
    Stroke stroke;
    bool operator==(const Selection&) const = default;
};

// Everything a theme decides about colours and corners. The toolkit's own visuals are the
// starting point of every theme; theme_visuals overrides what the program sets.
struct Visuals {
    bool dark = true;
    WidgetStates widgets;
    Selection selection;
    std::optional<Color32> override_text_color;
    Color32 weak_text_color;
    Color32 hyperlink_color;
    Color32 faint_bg_color;
    Color32 extreme_bg_color;
    Color32 code_bg_color;
    Color32 text_edit_bg_color;
    Color32 warn_fg_color;
    Color32 error_fg_color;
    Color32 window_fill;
    Stroke window_stroke;
    Color32 panel_fill;
    Stroke text_cursor;
    float window_rounding = 0.0f;
    float menu_rounding = 0.0f;
    float window_shadow = 0.0f;  // blur size in points; 0 draws none
    float popup_shadow = 0.0f;
    float disabled_alpha = 0.5f;
    bool operator==(const Visuals&) const = default;
};

// The toolkit's built-in dark or light look, in this record's terms.
Visuals toolkit_visuals(bool dark);
// The program's look of a theme.
Visuals theme_visuals(bool dark);

// Writes the visuals into the toolkit's style: the toolkit's own colours of that theme first,
// then every field this record holds. Fields the toolkit has no place for (hyperlink, warning
// and error colours, the shadows) stay with the program's own painters.
void apply_visuals_to_toolkit(const Visuals& visuals, ImGuiStyle& style);

// The fixed palette of the panels; entries are named by index where they are used.
inline constexpr std::size_t kTreePaletteSize = 23;
using TreePalette = std::array<Color32, kTreePaletteSize>;
const TreePalette& tree_palette(bool dark);
inline constexpr std::size_t kTreeAccent = 8;

// The palette's accent at alpha 46, for tints over rows and faces.
Color32 accent_tint(const TreePalette& palette);
// The text colour of a value or reference in trouble (a missing item, a failing relation).
Color32 warning_text_color(bool dark);

}  // namespace cad::ui
