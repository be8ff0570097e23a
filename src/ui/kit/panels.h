#pragma once
// Panels laid out from the window's work area: strips taken from the top, bottom, left and right
// of what remains, and the central panel filling the rest. Each panel is a borderless toolkit
// window at its rectangle.
#include "ui/kit/context.h"

#include <string_view>

namespace cad::ui {

class PanelLayout {
public:
    explicit PanelLayout(Rect work_area) : remaining_(work_area) {}
    Rect take_top(float height);
    Rect take_bottom(float height);
    Rect take_left(float width);
    Rect take_right(float width);
    [[nodiscard]] Rect remaining() const { return remaining_; }

private:
    Rect remaining_;
};

enum class PanelSide : std::uint8_t { Top, Bottom, Left, Right };

struct PanelOptions {
    float default_size = 200.0f;  // width of a side panel, height of a top or bottom panel
    float min_size = 0.0f;
    float max_size = 1e9f;
    bool resizable = false;
    bool separator = false;  // a line on the edge that faces the centre
};

// Reserves a panel on `side` of the layout (its size kept per id while resizable) and begins its
// window; always pair with end_panel(). Returns the panel's rectangle.
Rect begin_side_panel(UiContext& ctx, PanelLayout& layout, PanelSide side, std::string_view id, const PanelOptions& o);
// A floating window of the chrome: its title, a fixed width, a close box bound to `open`, the
// theme's window fill, and a window node for assistive tools. Call end_chrome_window always.
bool begin_chrome_window(UiContext& ctx, const char* title, float width, bool& open);
void end_chrome_window();

// Names the toolkit window being drawn (between its Begin and End) for assistive tools and the
// test mode: one window node with its title and bounds. Every floating window and prompt calls it.
void name_window_for_access(UiContext& ctx, std::string_view title);
// Names the title bar's close button of the window being drawn (begun with an open flag) as a
// button `label`; true when assistive tools or the test mode asked to press it this frame.
bool name_window_close_for_access(UiContext& ctx, std::string_view label);

// The central panel: everything the side panels left.
Rect begin_central_panel(UiContext& ctx, PanelLayout& layout, std::string_view id);
void end_panel();

// The sizes of the main window's panels for a work area `width` points wide: the top panel of the
// command bar (fixed 100 high), the feature panel on the left (fixed width in assembly mode) and
// the panels on the right. The application frame and the test runner's frame both use these, so
// that widgets sit where a user sees them.
struct MainPanelSizes {
    PanelOptions top;
    PanelOptions left;
    PanelOptions right;
};
MainPanelSizes main_panel_sizes(float width, bool assembly_mode);

// The size a resizable panel has now (its default until resized), clamped to its range.
float panel_size(UiContext& ctx, std::string_view id, const PanelOptions& o);

}  // namespace cad::ui
