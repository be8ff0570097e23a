/*
 * Runs the real application inside the test process and steps it by hand. SetUp opens the window
 * shell and builds the app on top of it. From then on frames() is the one place where a frame
 * runs, and the other helpers go through it. Input sent over the X connection takes effect only in
 * the frames that follow, so helpers send, run a few frames and then look. The checks on clipped
 * content read what the last frame left behind: ImGui draw data, widget rectangles and the
 * accessibility table.
 */
#include "main_window_fixture.h"

#include <cmath>

#include <fmt/format.h>

#include "document/assembly_doc.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad::test {

namespace {

// Whether `uv` lies in the atlas's custom rectangle `id` (none for a negative id).
bool in_atlas_rect(const ImFontAtlas& atlas, int id, ImVec2 uv) {
    // The index is checked at both ends, so an id the atlas has not assigned counts as "not in the
    // rectangle" and reads nothing.
    if (id < 0 || id >= atlas.CustomRects.Size) return false;
    const ImFontAtlasCustomRect& r = atlas.CustomRects[id];
    // Rectangles are stored in texels and scaled to texture coordinates: in an atlas 512 wide, X 2
    // and Width 10 give about 0.0039 to 0.0234.
    const float u0 = r.X * atlas.TexUvScale.x, u1 = (r.X + r.Width) * atlas.TexUvScale.x;
    const float v0 = r.Y * atlas.TexUvScale.y, v1 = (r.Y + r.Height) * atlas.TexUvScale.y;
    return uv.x >= u0 - 1e-6f && uv.x <= u1 + 1e-6f && uv.y >= v0 - 1e-6f && uv.y <= v1 + 1e-6f;
}

}  // namespace

MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

// The skip and the ASSERT both return from here early, leaving shell and app null. GoogleTest then
// leaves out the test body but still calls TearDown, where resetting a null pointer does nothing.
void MainWindow::SetUp() {
    SKIP_WITHOUT_DISPLAY();
    ui::WindowOptions options = ui::main_window_options();
    // As in the test mode: under Xvfb the window renders in software, where a multisampled
    // window is most of a frame's cost and adds nothing the checks look at (the toolkit
    // anti-aliases its shapes, the 3D view resolves its own multisampled picture).
    options.samples = 0;
    auto opened = ui::WindowShell::open(options);
    ASSERT_TRUE(opened) << opened.error();
    shell = std::move(*opened);
    ui::WorkerServices services;
    services.kernel = new_occt_kernel();
    // The aliasing constructor with an empty owner gives a shared_ptr that points at the evaluator
    // without owning it. Nothing is deleted through it, so the evaluator has to outlive the
    // services.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState state = ui::new_app_state(std::move(services), (dir / "appdata").string());
    // A file dialog the test did not prepare an answer for is refused, never left waiting.
    state.dialog_answers->dialogs_must_be_armed = true;
    ui::CreationContext context{shell->ui(), &shell->gpu(), shell->native(), nullptr};
    // The local state is moved from here, so anything to be set on it comes before this line;
    // afterwards the live state is app->state. The context carries pointers into the shell, which
    // is why the shell must outlive the app.
    app = std::make_unique<ui::CadApp>(ui::cad_app_new(std::move(state), context));
    // The 3D view one sample per pixel as well, as in the test mode.
    if (shell->gpu().viewport) shell->gpu().viewport->set_view_samples(0);
    control = std::make_unique<ui::ShellWindowControl>(*shell);
}

void MainWindow::TearDown() {
    app.reset();  // before the window
    shell.reset();
}

SketchId MainWindow::open_sketch_on_top(sketch::Sketch sketch, std::string name) {
    ui::AppState& state = app->state;
    // The sketch goes straight into the part, not through record_undo_and_apply as the block in
    // add_block_and_rebuild does.
    const SketchId id = add_sketch(state.active_session().part, SketchNode{std::move(name), std::move(sketch),
                                                                           plane_ref::Reference{RefPlane::XY}, true});
    state.active_session().editor_mode = ui::EditorMode::Sketch;
    state.active_session().active_sketch = id;
    ui::cmd_normal_to_sketch(state.active_session(), id);
    // This has to follow the normal-to command. With no camera animation left, the next frame
    // already shows the final view, and pixel positions a test computes stay valid.
    state.active_session().camera.animation.reset();
    return id;
}

MainWindow::LineSketch MainWindow::open_line_sketch_on_top() {
    sketch::Sketch s = sketch::new_sketch();
    // The id is made here so that it can be handed back to the test after the sketch itself has
    // been moved away.
    const SketchEntityId line = SketchEntityId::new_id();
    s.entities[line] = {sketch::Line{{-100, 0}, {100, 0}}};
    return {open_sketch_on_top(std::move(s)), line};
}

// Of the results kept here, screenshot holds the latest picture until capture() clears it, hover
// is overwritten each frame, and always_focused is sticky: one frame without focus leaves it false
// for the rest of the test.
void MainWindow::frames(int n) {
    for (int i = 0; i < n; ++i) {
        shell->run_frame([&](ui::UiContext& ctx) {
            ui::cad_app_update(*app, ctx, *control);
            for (const auto& e : ctx.input().events()) {
                if (const auto* s = std::get_if<ui::ScreenshotEvent>(&e)) screenshot = s->image;
            }
            always_focused = always_focused && ctx.input().focused();
            hover = ctx.input().hover_pos();
        });
        // The pause gives the worker threads and the X server time between frames; three frames
        // therefore last at least 15 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<Window> MainWindow::x_window(const X11Client& x) const {
    // The process id goes along with the title because test processes sharing a display can each
    // have a window of the same title.
    return x.wait_for_window("Part1 - Korvex CAD", getpid(), std::chrono::seconds(10));
}

std::optional<Window> MainWindow::window_ready_for_keys(const X11Client& x) {
    frames(3);
    const auto w = x_window(x);
    if (!w) return w;
    x.raise_and_focus(*w);
    // Moved only after the window has the focus; the two frames below let the application read
    // both changes before the test sends a key.
    x.move_pointer(*w, 840, 490);
    frames(2);
    return w;
}

ui::Rect MainWindow::view_rect() const {
    // ImGui knows the panel only once a frame has drawn it, so at least one frame must have run.
    // If it is missing, the test records a failure and goes on with an empty rectangle.
    const ImGuiWindow* central = ImGui::FindWindowByName("central");
    EXPECT_NE(central, nullptr);
    if (!central) return {};
    return ui::Rect::from_min_size({central->Pos.x, central->Pos.y}, {central->Size.x, central->Size.y});
}

const ui::AccessNode* MainWindow::node(std::string_view label) { return shell->ui().access().find_by_label(label); }

bool MainWindow::click(const X11Client& x, Window w, std::string_view label, unsigned button) {
    return click(x, w, node(label), button);
}

bool MainWindow::click(const X11Client& x, Window w, const ui::AccessNode* n, unsigned button) {
    if (!n || !n->bounds) return false;
    // The middle is worked out before any frame runs, and n is not read again after that, as it
    // points into the table of an earlier frame.
    const int cx = static_cast<int>((n->bounds->left + n->bounds->right) / 2);
    const int cy = static_cast<int>((n->bounds->top + n->bounds->bottom) / 2);
    x.raise_and_focus(w);
    x.move_pointer(w, cx, cy);
    frames(3);
    x.button(w, cx, cy, button, true);
    frames(2);
    // An X release event carries the mask of the button still held. The masks are consecutive
    // bits, so button 3 gives 256 << 2 = 1024, which is Button3Mask.
    x.button(w, cx, cy, button, false, Button1Mask << (button - Button1));
    frames(3);
    return true;
}

void MainWindow::add_block_and_rebuild() {
    ui::AppState& state = app->state;
    record_undo_and_apply(state.active_session().part_history(), "add feature", state.active_session().part,
                          [](Document& part) { test::add_block(part); });
    ui::request_rebuild(state.active_session());
    // The wait ends at the first mesh in the cache, so it suits a part that has no body meshes
    // yet. Running out of time returns in the same way, without a failure of its own.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (state.active_session().body_mesh_cache().empty() && std::chrono::steady_clock::now() < end) frames(1);
}

void MainWindow::move(const X11Client& x, Window w, int px, int py) {
    x.move_pointer(w, px, py);
    frames(3);
}

std::optional<std::pair<int, int>> MainWindow::point_over_top(const X11Client& x, Window w) {
    const ui::SelectionItem top = ui::SelectionItem::reference_plane(0);
    ui::AppState& state = app->state;
    const ui::Rect view = view_rect();
    // The grid has 18 columns (x 500 to 1180) and 7 rows (y 500 to 740), 126 points in all. At
    // three frames each, a full search would take 378 frames, hence the sorting.
    std::vector<std::pair<int, int>> points;
    for (int dy = 0; dy <= 240; dy += 40)
        for (int px = 500; px <= 1200; px += 40) points.emplace_back(px, 500 + dy);
    // Points where the pick expects Top get key 0 and the rest 1. The sort is stable, so each
    // group keeps its grid order, and a wrong guess only delays a point and never drops it.
    points = likeliest_first(points, [&](int px, int py) {
        const auto item =
            ui::plane_item_at(ui::ConstViewContext{state}, {px - view.min.x, py - view.min.y}, view.size());
        return item && ui::same_selection_item(*item, top) ? 0.0 : 1.0;
    });
    for (const auto& [px, py] : points) {
        move(x, w, px, py);
        if (state.active_session().hovered && ui::same_selection_item(*state.active_session().hovered, top))
            return std::pair{px, py};
    }
    return std::nullopt;
}

std::shared_ptr<const ui::ColorImage> MainWindow::capture() {
    // Without this the loop below would stop at once on the picture of an earlier capture. The new
    // one arrives as an input event of a later frame, and five frames are allowed for it.
    screenshot.reset();
    shell->ui().request_screenshot(std::any(1));
    for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
    return screenshot;
}

void AccessibleMainWindow::SetUp() {
    MainWindow::SetUp();
    // A skip or ASSERT in the base only returns from the base's SetUp, so it has to be checked
    // here before the null shell is used.
    if (IsSkipped() || HasFatalFailure()) return;
    shell->ui().access().set_enabled(true);
    frames(3);
}

std::string AccessibleMainWindow::what_is_at(float x, float y) {
    std::string best;
    double best_area = 1e300;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (!n.bounds || n.label.empty()) continue;
        const ui::AccessBounds& b = *n.bounds;
        if (x < b.left - 1 || x > b.right + 1 || y < b.top - 1 || y > b.bottom + 1) continue;
        const double area = (b.right - b.left) * (b.bottom - b.top);
        // The smallest area wins, so a label of 80 x 20 is named rather than the 300 x 600 panel
        // around it. Equal areas keep the first node, and no match gives an empty string.
        if (area < best_area) {
            best_area = area;
            best = n.label;
        }
    }
    return best;
}

std::vector<AccessibleMainWindow::Cut> AccessibleMainWindow::cut_glyphs() {
    // GetDrawData and GetIO read whichever ImGui context is current, so this shell's must be made
    // current first.
    shell->ui().make_current();
    std::vector<Cut> cuts;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return cuts;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const ImVec2 white = atlas->TexUvWhitePixel;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Commands with another texture, such as pictures, hold no lettering.
            if (cmd.UserCallback || cmd.TextureId != atlas->TexID) continue;
            const ImVec4 clip = cmd.ClipRect;
            // One entry gathers a whole draw command. The extents start inverted, so the first cut
            // vertex sets both.
            Cut cut{list->_OwnerName ? list->_OwnerName : "", 1e9f, -1e9f, 0};
            bool any = false;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Indices are relative to the command's VtxOffset. Vertices shared by two
                // triangles are visited twice, which does not change a minimum or maximum.
                const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                    cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                // Anti-aliased lines and borders are drawn from the atlas too, from its baked
                // lines; only what comes from elsewhere in it is lettering.
                const bool glyph = (std::abs(v.uv.x - white.x) > 1e-6f || std::abs(v.uv.y - white.y) > 1e-6f) &&
                                   !in_atlas_rect(*atlas, atlas->PackIdLines, v.uv) &&
                                   !in_atlas_rect(*atlas, atlas->PackIdMouseCursors, v.uv);
                if (!glyph) continue;
                // Rows above or below the clip are a scrolling area's business.
                if (v.pos.y < clip.y || v.pos.y > clip.w) continue;
                // Only vertices outside the clip are gathered: with a clip of 0 to 300, one at
                // 300.6 passes and one at 312 is recorded. The extents thus describe the part cut
                // off, not the whole text.
                if (v.pos.x >= clip.x - 1.0f && v.pos.x <= clip.z + 1.0f) continue;
                any = true;
                cut.left = std::min(cut.left, v.pos.x);
                cut.right = std::max(cut.right, v.pos.x);
                cut.top = v.pos.y;
            }
            if (any) cuts.push_back(cut);
        }
    }
    return cuts;
}

std::vector<AccessibleMainWindow::Cut> AccessibleMainWindow::cut_widgets() {
    std::vector<Cut> cuts;
    shell->ui().make_current();
    // With an item spacing of 8 the slack is 5: a widget ending at 200 may be shown up to 196, but
    // counts as cut when shown only up to 190.
    const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
    for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
        const ui::Rect& r = w.rect;
        const ui::Rect& v = w.interact_rect;
        if (r.width() <= 0 || v.max.x <= v.min.x || v.max.y <= v.min.y) continue;  // wholly hidden
        // A selectable's rectangle reaches half the item spacing beyond its text on each
        // side, where the window's clip hides only its highlight; more than that is a cut.
        if (v.min.x > r.min.x + slack || v.max.x < r.max.x - slack)
            cuts.push_back({fmt::format("widget (shown {}..{})", v.min.x, v.max.x), r.min.x, r.max.x, r.min.y});
    }
    return cuts;
}

void AccessibleMainWindow::settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    frames(2);
    // Results are applied by frames, so the loop must keep running them rather than just sleep.
    // After a minute it gives up without a failure.
    while ((app->state.active_session().rebuild_pending ||
            app->state.active_session().rebuild_generations.outstanding()) &&
           std::chrono::steady_clock::now() < end)
        frames(1);
    frames(4);
}

std::vector<std::string> AccessibleMainWindow::cut_descriptions() {
    std::vector<std::string> found;
    for (const Cut& c : cut_glyphs())
        found.push_back(fmt::format("text cut in {} at x {}..{}, y {} ({})", c.where, c.left, c.right, c.top,
                                    what_is_at(c.left, c.top)));
    for (const Cut& c : cut_widgets())
        found.push_back(fmt::format("{} at x {}..{}, y {} ({})", c.where, c.left, c.right, c.top,
                                    what_is_at((c.left + c.right) / 2, c.top + 2)));
    const ui::Rect view = view_rect();
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (!n.bounds || n.bounds->top < view.min.y || n.bounds->bottom > view.max.y) continue;
        // The view's left edge is the panel's right edge. With the view starting at 320, a node
        // from 200 to 330 is reported, while one ending at 321 or lying wholly inside the view is
        // not.
        if (n.bounds->left < view.min.x && n.bounds->right > view.min.x + 1)
            found.push_back(fmt::format("'{}' at y {} reaches x {}, past the panel's edge at {}", n.label,
                                        n.bounds->top, n.bounds->right, view.min.x));
    }
    return found;
}

const ui::AccessNode* AccessibleMainWindow::shown_once(ui::AccessRole role, std::string_view name) {
    const ui::AccessNode* found = nullptr;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.role != role || n.label != name || !n.bounds) continue;
        // This failure does not stop the search, so with duplicates the last match is returned.
        EXPECT_EQ(found, nullptr) << "'" << name << "' is shown twice";
        found = &n;
    }
    return found;
}

void AccessibleMainWindow::expect_shown_whole(std::string_view name) {
    shell->ui().make_current();
    const float slack = ImGui::GetStyle().ItemSpacing.x * 0.5f + 1.0f;
    int drawn = 0;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.label != name) continue;
        for (const ui::WidgetRect& w : shell->ui().widget_rects(false)) {
            if (w.id != n.id) continue;
            // Counted so that a name matching nothing fails below instead of passing unchecked.
            // Unlike cut_widgets, which skips a widget hidden entirely, the check here fails for
            // one with no visible width.
            ++drawn;
            const ui::Rect& r = w.rect;
            const ui::Rect& v = w.interact_rect;
            EXPECT_TRUE(v.max.x > v.min.x && v.min.x <= r.min.x + slack && v.max.x >= r.max.x - slack)
                << "'" << name << "' spans x " << r.min.x << ".." << r.max.x << " but shows " << v.min.x << ".."
                << v.max.x;
        }
    }
    EXPECT_GT(drawn, 0) << "'" << name << "' is not drawn";
}

AccessibleMainWindow::TwoPlates AccessibleMainWindow::new_assembly_of_two_plates() {
    saved_box_part(dir.path(), "plate.cadpart", 100, 60, 10);
    ui::dispatch_app_command(app->state, ui::CommandKind::NewAssembly);
    frames(3);
    EXPECT_EQ(app->state.active_session().editor_mode, ui::EditorMode::Assembly) << app->state.status_text;
    // The components name their part by a relative path, so the assembly gets a path in the folder
    // where the plate was saved before it is refreshed.
    app->state.active_session().file_path = dir / "top.cadasm";
    TwoPlates made;
    made.plate = new_component_instance(app->state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    made.cover = new_component_instance(app->state.active_session().assembly(), "cover", RelativePath{"plate.cadpart"});
    // Raised by the plate's thickness of 10, so the two plates touch without overlapping.
    find_component(app->state.active_session().assembly(), made.cover)->transform.translation = {0, 0, 10};
    ui::mark_assembly_changed(app->state.active_session());
    frames(6);
    return made;
}

}  // namespace cad::test
