/*
 * Turns what a frame recorded (widget rectangles, accessible nodes, viewport bounds, camera) into
 * a point to click, or into a text that says why there is none. Rectangles arrive either as
 * position with size or as four edges, and the local helpers bring both to edges before they are
 * compared. A click on a node is settled by the node's state, then its bounds, then the widget
 * list; a point in the 3D view is settled by the viewport and the camera. Nothing is kept between
 * calls, so an answer holds just for the frame whose values were passed in.
 */
#include "ui/qa/qa_probes.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "cad_core/format.h"
#include "ui/commands/heads_up_toolbar.h"
#include "ui/kit/access_descriptions.h"
#include "ui/state/app_state.h"
#include "ui/state/session_summaries.h"
#include "ui/view3d/core/circle_projection.h"
#include "ui/view3d/explorer_geometry.h"
#include "ui/view3d/view_cube.h"

namespace cad::ui {

namespace {

ScreenEdges edges_of(const UiQaBounds& b) { return {b.x, b.y, b.x + b.width, b.y + b.height}; }

// Straight-line distance, not a limit per axis: a corner off by (0.3, 0.3) is 0.42 away and
// matches, one off by (0.4, 0.4) is 0.57 away and does not.
bool near_corner(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) < 0.5; }

bool same_rect(const WidgetRect& w, const ScreenEdges& t) {
    return near_corner(w.rect.min.x, w.rect.min.y, t.left, t.top) &&
           near_corner(w.rect.max.x, w.rect.max.y, t.right, t.bottom);
}

}  // namespace

// Identity goes by rectangle alone. When two widgets share one rectangle, the earlier in `rects`
// is answered, so the order of the list matters here.
std::optional<WidgetId> qa_target_widget(std::span<const WidgetRect> rects, const UiQaBounds& target) {
    const ScreenEdges t = edges_of(target);
    for (const WidgetRect& w : rects)
        if (same_rect(w, t)) return w.id;
    return std::nullopt;
}

// The match is made on the widget's full rectangle, but visibility is judged on its
// `interact_rect`. One visible match settles the answer, even if other widgets with the same
// rectangle are hidden.
bool qa_target_clipped(std::span<const WidgetRect> rects, const UiQaBounds& target, float margin) {
    const ScreenEdges t = edges_of(target);
    const double cx = target.x + target.width / 2;
    const double cy = target.y + target.height / 2;
    bool matched = false;
    for (const WidgetRect& w : rects) {
        if (!same_rect(w, t)) continue;
        matched = true;
        // With a margin of 0.5 and an `interact_rect` that ends at y = 100, a centre at 100.5
        // still counts as shown and one at 100.6 does not.
        const Rect visible = w.interact_rect.expand(margin);
        if (cx >= visible.min.x && cx <= visible.max.x && cy >= visible.min.y && cy <= visible.max.y) return false;
    }
    return matched;
}

std::expected<Pos2, std::string> accessible_target_click_point(const UiQaNode& node, std::string_view role_name,
                                                               std::string_view selector_text,
                                                               std::span<const WidgetRect> rects, float margin) {
    if (!node.enabled) {
        // A disabled button says why in its description ("Cannot apply: ..."); the caller reads it here.
        if (node.description && !node.description->empty())
            return std::unexpected(
                fmt::format("accessible target {} {} is disabled: {}", role_name, selector_text, *node.description));
        return std::unexpected(fmt::format("accessible target {} {} is disabled", role_name, selector_text));
    }
    if (!node.bounds) {
        return std::unexpected(fmt::format("accessible target {} {} has no bounds", role_name, selector_text));
    }
    // A node that matches no recorded widget passes this test, so its click point then rests on
    // the accessible bounds alone.
    if (qa_target_clipped(rects, *node.bounds, margin)) {
        return std::unexpected(
            fmt::format("accessible target {} {} is scrolled or clipped out of view", role_name, selector_text));
    }
    const UiQaBounds& b = *node.bounds;
    return Pos2{static_cast<float>(b.x + b.width / 2), static_cast<float>(b.y + b.height / 2)};
}

std::expected<Pos2, std::string> qa_normalized_point_check(const UiQaBounds& viewport, double u, double v) {
    const auto unit = [](double f) { return std::isfinite(f) && f >= 0 && f <= 1; };
    if (!unit(u) || !unit(v)) {
        return std::unexpected(fmt::format("viewport normalized position must be finite and within 0..=1, got ({}, {})",
                                           format_number(u), format_number(v)));
    }
    // With a viewport at x = 100 that is 800 wide, u = 0.25 gives 300. The sum is done in double
    // and narrowed to float last.
    return Pos2{static_cast<float>(viewport.x + u * viewport.width),
                static_cast<float>(viewport.y + v * viewport.height)};
}

bool qa_viewport_point_is_blank(const UiQaBounds& viewport, float pixels_per_point, bool task_pane_expanded,
                                const Camera& camera, Pos2 point) {
    const Rect view = Rect::from_min_size({static_cast<float>(viewport.x), static_cast<float>(viewport.y)},
                                          {static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
    // The strip is the explorer's panel as the view lays it out, so the probe and the view agree.
    const Rect panel = explorer_panel_rect(view, explorer_geometry(view.width(), pixels_per_point), task_pane_expanded);
    const bool inside =
        point.x >= view.min.x && point.x <= view.max.x && point.y >= view.min.y && point.y <= view.max.y;
    // Comparing the panel's left edge is enough, since `inside` bounds the point on the other
    // sides. The whole height of the view right of that edge therefore counts as taken.
    if (inside && point.x >= panel.min.x) return false;
    // The cube stands in what the panel leaves of the view, as the view draws it.
    const Rect cube_area{view.min, {std::max(view.min.x, panel.min.x), view.max.y}};
    // If the panel starts left of the view, the max above leaves a cube area of zero width instead
    // of an inverted rectangle.
    if (view_cube_hit_test(cube_area, camera, point).takes_pointer()) return false;
    // The view paints no hint text box, so there is no hint box to keep clear of.
    return true;
}

// The viewport's image node tells which window is the view's own. Clickable nodes in that window
// matter just for the toolbar; the later search skips them. Without an image node no window is
// skipped.
std::optional<std::string> qa_view_control_at(const AppState& app, const UiAccessTree& tree, const UiQaBounds& viewport,
                                              Pos2 point) {
    const AccessNode* picture = nullptr;
    for (const AccessNode& n : tree.nodes)
        if (n.role == AccessRole::Image && n.label == kViewportImageName) picture = &n;
    const auto holds = [&](const AccessNode& n) {
        return n.bounds && point.x >= n.bounds->left && point.x <= n.bounds->right && point.y >= n.bounds->top &&
               point.y <= n.bounds->bottom;
    };
    const auto named = [](const AccessNode& n) { return fmt::format("{} '{}'", access_role_title(n.role), n.label); };
    const Rect view = Rect::from_min_size({static_cast<float>(viewport.x), static_cast<float>(viewport.y)},
                                          {static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
    // Has to come before the general search: the toolbar's nodes are looked for in the picture's
    // window, which that search leaves out.
    if (heads_up_covers(app, view, point)) {
        for (const AccessNode& n : tree.nodes)
            if (n.has_action(AccessAction::Click) && holds(n) && (!picture || n.window == picture->window))
                return named(n);
        // The point is on the toolbar but on none of its clickable nodes, for example between two
        // buttons, so a general name stands in.
        return std::string("heads-up toolbar");
    }
    const AccessNode* on_top = nullptr;
    for (const AccessNode& n : tree.nodes) {
        if (!n.has_action(AccessAction::Click) || !holds(n) || (picture && n.window == picture->window)) continue;
        // Greater or equal, so among nodes of the same order the later one in the tree wins.
        if (!on_top || n.order >= on_top->order) on_top = &n;
    }
    if (!on_top) return std::nullopt;
    return named(*on_top);
}

std::expected<QaViewportPoint, std::string> qa_world_to_screen(const Camera& camera, const UiQaBounds& viewport,
                                                               const Vec3& point) {
    const ScreenEdges view = edges_of(viewport);
    const auto p = viewport_world_to_screen(camera, view, point);
    if (!p) return std::unexpected(std::string("live model point cannot be projected into the semantic viewport"));
    if (!view.contains((*p)[0], (*p)[1])) {
        return std::unexpected(std::string("live model point projects outside the semantic viewport"));
    }
    // Both fractions come from the double position, before it is narrowed for `pos`. With a
    // viewport at x = 100 that is 800 wide, a point at 300 gives 0.25.
    return QaViewportPoint{
        .pos = {static_cast<float>((*p)[0]), static_cast<float>((*p)[1])},
        .normalized = {((*p)[0] - viewport.x) / viewport.width, ((*p)[1] - viewport.y) / viewport.height}};
}

std::expected<Pos2, std::string> qa_drawing_point_to_screen(const UiQaNode& canvas, double x_mm, double y_mm,
                                                            const SheetToCanvas& mapping) {
    if (!canvas.bounds) return std::unexpected(std::string("Drawing canvas has no bounds"));
    // Calling an empty std::function would throw, so a missing mapping is turned into a text
    // first.
    if (!mapping) return std::unexpected(std::string("the drawing canvas maps no sheet point yet"));
    const auto pos = mapping(*canvas.bounds, x_mm, y_mm);
    if (!pos) return pos;
    if (!edges_of(*canvas.bounds).contains(pos->x, pos->y)) {
        return std::unexpected(std::string("Drawing point is outside the live canvas"));
    }
    return pos;
}

std::array<QaInputBatch, 2> pointer_click_batches(Pos2 pos, PointerButton button, Modifiers modifiers) {
    // The move is listed ahead of the press, so the pointer is brought to `pos` before the button
    // goes down there.
    QaInputBatch down{.events = {PointerMovedEvent{pos}, PointerButtonEvent{pos, button, true, modifiers}},
                      .modifiers = modifiers};
    QaInputBatch up{.events = {PointerButtonEvent{pos, button, false, modifiers}}, .modifiers = modifiers};
    return {std::move(down), std::move(up)};
}

std::string qa_session_list_text(std::span<const SessionSummary> sessions) {
    std::string out;
    for (const SessionSummary& s : sessions) {
        // Each entry adds at least its index and a colon, so `out` is empty for the first session
        // alone, even when names are empty.
        if (!out.empty()) out += ", ";
        out += fmt::format("{}:{}", s.index, s.document_name);
    }
    return out;
}

}  // namespace cad::ui
