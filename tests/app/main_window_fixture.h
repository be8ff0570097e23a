#pragma once
// The application of the test process in its own main window under the test run's X server:
// the real start-up path with the OpenCASCADE kernel and the feature evaluator, per-user folders
// in a private folder, and frames driven one by one through the window shell. Window tests of
// tests/app share it.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "block_part.h"
#include "document/history.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/state/requests.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/normal_to.h"
#include "x11_client.h"

namespace cad::test {

#define SKIP_WITHOUT_DISPLAY() \
    if (!cad::test::display_expected()) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)"

// A connection to the X server as `x` and this process's main window, raised and focused with the
// pointer over the view, as `w` (a MainWindow test's opening); the test stops when either is
// missing.
#define OPEN_WINDOW_FOR_KEYS(x, w)           \
    ::cad::test::X11Client x;                \
    ASSERT_TRUE(x);                          \
    const auto w = window_ready_for_keys(x); \
    ASSERT_TRUE(w)

// The application in this process, in its own main window.
class MainWindow : public ::testing::Test {
protected:
    MainWindow();
    ~MainWindow() override;
    void SetUp() override;
    void TearDown() override;
    // Adds the sketch on Top, opens it for editing and looks straight down onto it, at once.
    SketchId open_sketch_on_top(sketch::Sketch sketch, std::string name = "Sketch1");
    // A sketch on Top with a line along X through the origin, from -100 to 100, opened for editing
    // and seen from above.
    struct LineSketch {
        SketchId sketch;
        SketchEntityId line;
    };
    LineSketch open_line_sketch_on_top();
    // The sum of a pixel's red, green and blue.
    static int pixel_sum(const ui::ColorImage& img, int px, int py) {
        const auto* p = &img.rgba[(static_cast<std::size_t>(py) * img.width + px) * 4];
        return p[0] + p[1] + p[2];
    }
    void frames(int n);
    // This process's main window as the X server knows it.
    std::optional<Window> x_window(const X11Client& x) const;
    // The same window after a few frames, raised and focused, with the pointer over the view where
    // the frame reads its shortcut keys.
    std::optional<Window> window_ready_for_keys(const X11Client& x);

    // The 3D view's rectangle in window pixels: the central panel, which the view fills.
    ui::Rect view_rect() const;
    // The window points of a pointer search in the order to try them: by the key, smallest first,
    // and in their own order where keys are equal. Every point the real pointer visits costs a few
    // frames; a key from the program's own projection and pick math puts the point sought near the
    // front, while what the window answers at each point still decides.
    template <class Key>
    static std::vector<std::pair<int, int>> likeliest_first(std::vector<std::pair<int, int>> points, Key key) {
        std::vector<std::pair<double, std::pair<int, int>>> keyed;
        for (const auto& p : points) keyed.emplace_back(key(p.first, p.second), p);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) points[i] = keyed[i].second;
        return points;
    }

    // The accessibility node with that label in the last frame (the table must be enabled).
    const ui::AccessNode* node(std::string_view label);

    // A left click (or another button's) at the middle of the widget with that label, as the user
    // makes it; false when the widget is not there.
    bool click(const X11Client& x, Window w, std::string_view label, unsigned button = Button1);
    // The same for a node found otherwise.
    bool click(const X11Client& x, Window w, const ui::AccessNode* n, unsigned button = Button1);

    // Adds a block of 120 x 80 x 40 mm on the top plane as one undoable edit and runs frames until
    // the worker's rebuild of it is applied (at most a minute).
    void add_block_and_rebuild();

    // The pointer moved to (px, py) of the window, and three frames for the view to answer.
    void move(const X11Client& x, Window w, int px, int py);
    // A point of the window over the Top plane alone, found by hovering: the three planes cross
    // at the origin in the middle of the view and Top lies flat around it. The points the view's
    // pick expects over Top are tried first; what the window hovers decides.
    std::optional<std::pair<int, int>> point_over_top(const X11Client& x, Window w);
    // The window's picture after the next frames; none when no screenshot came.
    std::shared_ptr<const ui::ColorImage> capture();

    TempDir dir;
    std::unique_ptr<ui::WindowShell> shell;
    std::unique_ptr<ui::CadApp> app;
    std::unique_ptr<ui::ShellWindowControl> control;
    std::shared_ptr<const ui::ColorImage> screenshot;
    bool always_focused = true;
    std::optional<ui::Pos2> hover;
};

// The main window with its accessibility table on, for tests that find widgets by their labels.
class AccessibleMainWindow : public MainWindow {
protected:
    void SetUp() override;

    // One piece of content of the last frame cut by its clip, described for a failure message.
    struct Cut {
        std::string where;
        float left = 0, right = 0, top = 0;
    };
    // The label of the smallest accessible node around the point, to say what was cut.
    std::string what_is_at(float x, float y);
    // Glyphs drawn beyond the left or right edge of the clip they are drawn in (the window,
    // child area or widget they belong to), which is how "heet properties" or a title running
    // off the panel shows. Rows above or below the clip are a scrolling area's business.
    std::vector<Cut> cut_glyphs();
    // Widgets partly beyond the left or right edge of what their clip shows (a field running past
    // the panel's edge).
    std::vector<Cut> cut_widgets();
    // Frames until the rebuild asked for has been applied (a minute at the most), then a few more
    // for the panels to show it.
    void settle();
    // What the last frame cut, each described for a failure message: glyphs and widgets beyond
    // their clip, and nodes of the access table that reach past the left panel's edge (a drag
    // field is no recorded widget, and its centred number may stay in view while its end is cut).
    std::vector<std::string> cut_descriptions();
    // The one node of that role and name that is laid out (a failure when it is shown twice), or
    // null.
    const ui::AccessNode* shown_once(ui::AccessRole role, std::string_view name);
    // Every widget drawn with that accessible name is shown whole across: what its clip lets the
    // user see is as wide as the widget. A selectable reaches half the item spacing past its text,
    // where the clip may hide its highlight.
    void expect_shown_whole(std::string_view name);
    // A new assembly, titled as top.cadasm in the test's folder, of two instances of a saved
    // 100 x 60 x 10 plate: "plate", and "cover" 10 above it; refreshed.
    struct TwoPlates {
        ComponentId plate, cover;
    };
    TwoPlates new_assembly_of_two_plates();
};

}  // namespace cad::test

namespace cad {

// The names the window tests use unqualified.
using test::AccessibleMainWindow;
using test::MainWindow;
using test::X11Client;

}  // namespace cad
