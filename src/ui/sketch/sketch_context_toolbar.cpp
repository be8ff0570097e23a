/*
 * Builds the buttons that fit the sketch selection, finds a spot for them on screen, draws them
 * and carries out the one clicked. Each frame context_toolbar_step lists the actions and lays out
 * their cells, but it computes a position only when the selection differs from the cached one. It
 * then passes a request to sketch_context_toolbar, which reports the click in it, and
 * run_context_action acts on that once the window is closed. The cache in the sketch tab state
 * keeps the position, the camera and the near and dismissed flags between frames. Once dismissed,
 * the toolbar stays hidden until the selection changes or a step sees it empty.
 */
#include "ui/sketch/sketch_context_toolbar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "document/sketch_node_edits.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/context.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_paint_glyphs.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_relations.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using A = ContextToolbarItem;

// In screen points. It sets both where the fade bottoms out and how far the pointer may move off
// before the toolbar is dismissed.
constexpr float kFade = 160.0f;

// The symbol of each action, by code.
constexpr std::array<int, kContextToolbarItemCount> kActionIcons{18, 19, 20, 21, 23,  22, 12, 16, 17,  13, 14,
                                                                 15, 24, 25, 25, 127, 35, 36, 3,  101, 135};

// A selected point stands for the entity that owns it, so Fix or Unfix is chosen by that entity's
// state. std::get throws if the item holds neither alternative.
const SketchEntityId& item_entity(const SketchSelectionItem& item) {
    if (const PointRef* p = std::get_if<PointRef>(&item)) return p->entity;
    return std::get<SketchEntityId>(item);
}

// The toolbar's relation actions in their own order, with the command each stands for.
struct RelationAction {
    ContextToolbarItem action;
    RelationCommand command;
};
// The row order is the button order, and command_of searches the same rows, so a relation is
// offered and run from one table. The size is written out: a row too many does not compile, while
// a row too few leaves a zero-valued entry behind.
constexpr std::array<RelationAction, 13> kRelationActions{{
    {A::MakeHorizontal, RelationCommand::Horizontal},
    {A::MakeVertical, RelationCommand::Vertical},
    {A::MakeCoincident, RelationCommand::Coincident},
    {A::MakeOnLine, RelationCommand::OnLine},
    {A::MakeOnCurve, RelationCommand::OnCurve},
    {A::MakeMidpoint, RelationCommand::Midpoint},
    {A::MakeParallel, RelationCommand::Parallel},
    {A::MakePerpendicular, RelationCommand::Perpendicular},
    {A::MakeCollinear, RelationCommand::Collinear},
    {A::MakeTangent, RelationCommand::Tangent},
    {A::MakeEqual, RelationCommand::Equal},
    {A::MakeConcentric, RelationCommand::Concentric},
    {A::MakeSymmetric, RelationCommand::Symmetric},
}};

// No value means the action is not a relation, and run_context_action then goes on to its switch.
std::optional<RelationCommand> command_of(ContextToolbarItem action) {
    for (const RelationAction& r : kRelationActions)
        if (r.action == action) return r.command;
    return std::nullopt;
}

// The lowest t in [0, 1] where the segment enters the rectangle, by clipping against its sides.
bool segment_touches(Pos2 a, Pos2 b, const Rect& r) {
    // t0 to t1 is the stretch of a + t * (b - a) that is still inside the sides handled so far.
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Each side is a pair (p, q) for which a point at t is inside when p * t <= q. For a segment
    // from (0, 5) to (20, 5) and a rectangle spanning x 10 to 15 and y 0 to 10, the left side
    // gives -10 / -20 = 0.5 and the right side 15 / 20 = 0.75. The stretch 0.5 to 0.75 is left, so
    // they touch.
    const std::array<std::pair<float, float>, 4> sides{
        {{-dx, a.x - r.min.x}, {dx, r.max.x - a.x}, {-dy, a.y - r.min.y}, {dy, r.max.y - a.y}}};
    for (const auto& [p, q] : sides) {
        // The segment runs parallel to this side, so there is no crossing to divide for: it is
        // wholly outside when q is negative, else this side sets no limit. With a zero-length
        // segment all four sides come here, which makes it a point-in-rectangle test.
        if (p == 0.0f) {
            if (q < 0.0f) return false;
            continue;
        }
        const float t = q / p;
        // A negative p means the segment enters across this side and raises the start; a positive
        // p means it leaves and lowers the end.
        if (p < 0.0f) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        // Equal ends still count, so grazing a corner is a touch.
        if (t0 > t1) return false;
    }
    return true;
}

// Keeps a margin of 4 points to the view's sides. The inner max matters when the toolbar is larger
// than the view, because std::clamp needs its upper bound not below the lower: with a view from 0
// to 100 and a width of 120 the bound would be -24, is raised to 4, and the toolbar is pinned to
// the left margin.
Pos2 clamped_into(Pos2 p, const Rect& view, Pos2 size) {
    const float left = view.min.x + 4.0f, top = view.min.y + 4.0f;
    return {std::clamp(p.x, left, std::max(left, view.max.x - 4.0f - size.x)),
            std::clamp(p.y, top, std::max(top, view.max.y - 4.0f - size.y))};
}

std::vector<Pos2> screen_outline(ConstSketchContext context, const Rect& view, const Plane& frame,
                                 const sketch::EntityGeo& geo) {
    std::vector<Pos2> out;
    // Points that do not project to the screen are left out, so the outline can be shorter or even
    // empty; an empty one touches no rectangle.
    for (const Vec2& p : entity_outline_points(geo))
        if (auto s = sketch_to_screen(context.session.camera, view, frame, p)) out.push_back(*s);
    return out;
}

// The top right corner of the box around all points, as screen y grows downwards. The two
// coordinates may come from different points: (10, 40) and (30, 60) give (30, 40). No value when
// no outline has a point.
std::optional<Pos2> selection_corner(const std::vector<std::vector<Pos2>>& outlines) {
    std::optional<Pos2> corner;
    for (const auto& outline : outlines)
        for (const Pos2& p : outline) {
            if (!corner) corner = p;
            corner->x = std::max(corner->x, p.x);
            corner->y = std::min(corner->y, p.y);
        }
    return corner;
}

float pixels_per_point(const UiContext& ctx) {
    const float f = const_cast<UiContext&>(ctx).input().pixels_per_point();
    return f;
}

// ImGui keeps colours as floats with alpha not multiplied in. Clamping keeps the byte cast in
// range, and the added 0.5 rounds to nearest: 0.5 becomes 128.
Color32 style_colour(ImGuiCol which) {
    const ImVec4 c = ImGui::GetStyleColorVec4(which);
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Color32::from_straight(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

}  // namespace

std::vector<ContextToolbarItem> context_relation_candidates(const sketch::Sketch& sketch,
                                                            std::span<const SketchSelectionItem> selection) {
    std::vector<ContextToolbarItem> out;
    const std::vector<SketchSelectionItem> items(selection.begin(), selection.end());
    // An action is offered only when its command would give at least one relation for the
    // selection, the same command that run_context_action later passes on for the click.
    for (const RelationAction& r : kRelationActions)
        if (!relations_for_selection(sketch, items, r.command).empty()) out.push_back(r.action);
    return out;
}

std::vector<ContextToolbarItem> context_toolbar_actions(const sketch::Sketch& sketch,
                                                        std::span<const SketchSelectionItem> selection) {
    std::vector<ContextToolbarItem> out = context_relation_candidates(sketch, selection);
    // Dimensions need exactly one item that is a whole entity; a selected point of a curve gets
    // none, nor does an id that is no longer in the sketch.
    if (selection.size() == 1) {
        if (const SketchEntityId* id = std::get_if<SketchEntityId>(&selection.front())) {
            if (const auto it = sketch.entities.find(*id); it != sketch.entities.end()) {
                const sketch::EntityGeo& g = it->second.geo;
                if (std::holds_alternative<sketch::Circle>(g) || std::holds_alternative<sketch::Arc>(g)) {
                    out.push_back(A::Radius);
                    out.push_back(A::Diameter);
                } else if (!std::holds_alternative<sketch::Point>(g)) {
                    out.push_back(A::SmartDimension);
                }
            }
        }
    }
    if (!selection.empty()) {
        // Only zero or not zero matters here, so two selected points of one entity may be counted
        // twice. One free entity is enough for Fix: with three selected and one of them fixed,
        // free is 2. If no item is found in the sketch, neither Fix nor Unfix is added.
        std::size_t existing = 0, free = 0;
        for (const SketchSelectionItem& item : selection) {
            const auto it = sketch.entities.find(item_entity(item));
            if (it == sketch.entities.end()) continue;
            ++existing;
            if (!it->second.fixed) ++free;
        }
        if (free > 0) out.push_back(A::Fix);
        else if (existing > 0) out.push_back(A::Unfix);
        // These three go with every selection that is not empty, so an empty list tells
        // context_toolbar_step that nothing is selected.
        out.push_back(A::Construction);
        out.push_back(A::Delete);
        out.push_back(A::ExitSketch);
    }
    return out;
}

// The vertex pass is needed for outlines of one point, such as a selected endpoint, which have no
// segment to test.
bool outline_touches(std::span<const Pos2> outline, const Rect& rect) {
    for (const Pos2& p : outline)
        if (rect.contains(p)) return true;
    // Written as i + 1 < size because size - 1 would wrap around for an empty outline.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        if (segment_touches(outline[i], outline[i + 1], rect)) return true;
    return false;
}

Pos2 place_context_toolbar(const ToolbarPlacement& in) {
    const Pos2 a = in.anchor;
    const float w = in.size.x, h = in.size.y;
    std::optional<Pos2> best;
    std::array<std::size_t, 3> best_score{};
    const auto count = [](const std::vector<std::vector<Pos2>>& outlines, const Rect& r) {
        return static_cast<std::size_t>(
            std::ranges::count_if(outlines, [&](const std::vector<Pos2>& o) { return outline_touches(o, r); }));
    };
    for (const float g : {18.0f, 45.0f, 72.0f}) {
        // With the anchor at (100, 100), a 60 by 30 toolbar and a gap of 18, the corners are (118,
        // 52), (118, 118), (22, 52) and (22, 118).
        const std::array<Pos2, 4> corners{
            {{a.x + g, a.y - g - h}, {a.x + g, a.y + g}, {a.x - g - w, a.y - g - h}, {a.x - g - w, a.y + g}}};
        for (const Pos2& corner : corners) {
            // Clamping comes before scoring, so the score is for the place really used. Near the
            // view's edge the clamp can push the toolbar back over the anchor, which the second
            // score then counts against it.
            const Pos2 p = clamped_into(corner, in.view, in.size);
            const Rect grown = Rect::from_min_size(p, in.size).expand(4.0f);
            // Arrays compare element by element from the front, so {0, 1, 5} beats {1, 0, 0}:
            // covering the selection outweighs the rest.
            const std::array<std::size_t, 3> score{count(in.selected, grown), grown.contains(a) ? 1u : 0u,
                                                   count(in.others, grown)};
            if (!best || score < best_score) {
                best = p;
                best_score = score;
            }
        }
    }
    // Always set, since the first candidate is taken whatever its score.
    return *best;
}

float distance_to_rect(Pos2 p, const Rect& r) {
    // At most one outer term is positive for a rectangle with min not above max: for x from 10 to
    // 20 and a point at 25 the terms are -15, 0 and 5. Within the span the 0 wins.
    const float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
    const float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
    return std::sqrt(dx * dx + dy * dy);
}

float context_toolbar_opacity(std::optional<Pos2> pointer, const Rect& toolbar) {
    if (!pointer) return 0.5f;
    if (toolbar.contains(*pointer)) return 1.0f;
    // At 80 points away this is 0.5 - 0.35 * 0.5 = 0.325.
    return 0.5f - 0.35f * std::min(1.0f, distance_to_rect(*pointer, toolbar) / kFade);
}

bool context_toolbar_allowed(ConstSketchContext context) {
    const SketchModeState& m = sketch_mode(context);
    return sketch_mode(context.session).active_tool == SketchTool::Select && !m.drag_entities && !m.sketch_snapshot &&
           !sketch_tab_state(context.session).dimensions.editor && m.box_select_active == 0 &&
           !context.command_palette_open && !edit_target_open(context);
}

// Handles relations first through the table, then the rest in the switch. It reads the selection
// as it stands now, so the Radius and Diameter case looks the sketch and the entity up again and
// does nothing when either is gone.
void run_context_action(AppState& app, const SketchId& sketch, ContextToolbarItem action) {
    const SketchContext state{app};
    if (const std::optional<RelationCommand> command = command_of(action)) {
        add_sketch_relation(state, sketch, *command);
        return;
    }
    switch (action) {
        case A::Fix: return fix_selected_entities(state, sketch, true);
        case A::Unfix: return fix_selected_entities(state, sketch, false);
        case A::SmartDimension: return set_active_sketch_tool(state, SketchTool::Dimension);
        case A::Radius:
        case A::Diameter: {
            const auto& selection = sketch_mode(state).sketch_selection;
            const sketch::Sketch* s = find_part_sketch(state, sketch);
            if (!s || selection.empty()) return;
            const SketchEntityId* id = std::get_if<SketchEntityId>(&selection.front());
            if (!id) return;
            const auto it = s->entities.find(*id);
            if (it == s->entities.end()) return;
            // The label starts at the curve's centre, or at the sketch's zero point if the
            // geometry has no such point.
            const Vec2 label =
                sketch::entity_point_by_role(it->second.geo, sketch::PointRoleKind::Center).value_or(Vec2{0, 0});
            // Radius and Diameter share this call and differ only in the orientation's diameter
            // flag.
            return add_sketch_dimension(state, sketch, dimension_target::Circular{*id}, label,
                                        DimensionOrientation{.diameter = action == A::Diameter});
        }
        case A::Construction: return toggle_construction_of_selection(state, sketch);
        case A::Delete: return delete_sketch_entities(state, sketch);
        case A::ExitSketch: return exit_sketch(app);
        default: return;
    }
}

void sketch_context_toolbar(UiContext& ctx, Painter& painter, Pos2 origin, ContextToolbarRequest& request) {
    // Kept in a variable so that the push here and the pop at the end stay paired.
    const bool fade = std::isfinite(request.opacity);
    if (fade) painter.push_opacity(std::clamp(request.opacity, 0.0f, 1.0f));
    const Rect area = Rect::from_min_size(origin, request.size);
    ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
    // Reserves the whole background in ImGui's layout; the buttons are then set on top by moving
    // the cursor back.
    ImGui::Dummy(ImVec2(area.width(), area.height()));
    painter.rect_filled(area, 5.0f, kCornerAll, style_colour(ImGuiCol_WindowBg));
    painter.rect_stroke(area.expand(-0.5f), 5.0f, kCornerAll, {1.0f, style_colour(ImGuiCol_Border)});
    const std::optional<Pos2> pointer = ctx.input().hover_pos();
    for (std::size_t i = 0; i < request.items.size() && i < request.item_rects.size(); ++i) {
        const ContextToolbarItem item = request.items[i];
        // The item rectangles are relative to the toolbar's corner.
        const Rect b{origin + request.item_rects[i].min, origin + request.item_rects[i].max};
        const std::string label = context_toolbar_item_label(item);
        ImGui::SetCursorScreenPos(ImVec2(b.min.x, b.min.y));
        ImGui::PushID("sketch_context_toolbar_button");
        // The buttons all have the same label, so the index is what keeps their ImGui ids apart.
        ImGui::PushID(static_cast<int>(i));
        // Click only: the buttons never take the keyboard focus from the view.
        ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop | ImGuiItemFlags_NoNav, true);
        const bool pressed = ImGui::InvisibleButton("##button", ImVec2(b.width(), b.height()));
        ImGui::PopItemFlag();
        ImGui::PopID();
        ImGui::PopID();
        // Must directly follow the button, as it reads the last submitted item.
        Response r = last_item_response(ctx, true);
        r.clicked = pressed || ctx.access().take_request(r.id, AccessAction::Click);
        const bool hovered = r.hovered || (pointer && b.contains(*pointer));
        if (hovered) painter.rect_filled(b, 4.0f, kCornerAll, request.hover_color);
        // Insets both axes by half of what the width has beyond 24: a 32 by 32 button gives -4 per
        // side and a 24 by 24 icon. Narrower buttons are not inset.
        const Rect icon = b.expand(-std::max(b.width() - 24.0f, 0.0f) * 0.5f);
        // The icon table is indexed by the action's enum value, so its order must follow the enum.
        paint_symbol_icon(ctx, painter, icon, kActionIcons[static_cast<std::size_t>(item)], request.dark ? 1 : 0,
                          Color32::opaque(255, 255, 255));
        if (item == A::Unfix)
            painter.line({icon.min.x, icon.max.y}, {icon.max.x, icon.min.y}, {1.5f, request.slash_color});
        // The label goes through %s so that a percent sign in it is not taken as a format.
        if (hovered) ImGui::SetTooltip("%s", label.c_str());
        label_command_button_node(ctx, r.id, label, b, true);
        describe_widget(ctx, r, [&] {
            WidgetDescription d;
            d.name = label;
            return d;
        });
        // The click is only noted here; running it would change the selection while the buttons
        // are still being drawn.
        if (r.clicked) request.chosen = item;
    }
    if (fade) painter.pop_opacity();
}

std::optional<Rect> context_toolbar_step(UiContext& ctx, AppState& app, const Rect& view, const Plane& frame,
                                         const SketchId& sketch_id) {
    const SketchContext state{app};
    // Comes before the selection is compared, so a selection made while the toolbar is not allowed
    // gets its place in the first allowed frame, with that frame's pointer and camera.
    if (!context_toolbar_allowed(state)) return std::nullopt;
    const sketch::Sketch* sketch = find_part_sketch(state, sketch_id);
    if (!sketch) return std::nullopt;
    SketchModeState& m = sketch_mode(state);
    std::optional<ContextToolbarCache>& placed = sketch_tab_state(state.session).context_toolbar;
    const std::vector<ContextToolbarItem> actions = context_toolbar_actions(*sketch, m.sketch_selection);
    if (actions.empty()) {
        // Forgetting the cache lets the same items, once selected again, bring back a toolbar that
        // had been dismissed.
        placed.reset();
        return std::nullopt;
    }
    const RelationButtonGrid grid = relation_button_cells(actions.size(), pixels_per_point(ctx));
    const InputState& in = ctx.input();
    const std::optional<Pos2> pointer = in.hover_pos();

    // Compared item by item in order, so a reordered selection is placed anew.
    const bool same_selection = placed && placed->selection.size() == m.sketch_selection.size() &&
                                std::ranges::equal(placed->selection, m.sketch_selection);
    if (!same_selection) {
        // The view's centre is the last resort, kept when the pointer is outside the view and no
        // selected geometry reaches the screen.
        ToolbarPlacement placing{
            .anchor = view.center(), .view = view, .size = grid.size, .selected = {}, .others = {}};
        const bool at_pointer = pointer && view.contains(*pointer);
        std::vector<SketchEntityId> selected;
        for (const SketchSelectionItem& item : m.sketch_selection)
            if (const SketchEntityId* e = std::get_if<SketchEntityId>(&item)) selected.push_back(*e);
        for (const auto& [id, entity] : sketch->entities) {
            // The origin is in neither list, so covering it costs nothing.
            if (id == sketch->origin) continue;
            auto outline = screen_outline(state, view, frame, entity.geo);
            (std::ranges::find(selected, id) != selected.end() ? placing.selected : placing.others)
                .push_back(std::move(outline));
        }
        // Selected points join as outlines of one point. Their owner stays among the other
        // outlines unless it is selected as a whole.
        for (const SketchSelectionItem& item : m.sketch_selection) {
            const PointRef* p = std::get_if<PointRef>(&item);
            if (!p) continue;
            const auto it = sketch->entities.find(p->entity);
            if (it == sketch->entities.end()) continue;
            if (auto at = sketch::entity_point_by_role(it->second.geo, p->role))
                if (auto s = sketch_to_screen(state.session.camera, view, frame, *at)) placing.selected.push_back({*s});
        }
        if (at_pointer) placing.anchor = *pointer;
        else if (auto corner = selection_corner(placing.selected)) placing.anchor = *corner;
        // near starts true only when the toolbar was placed at the pointer. Placed by the
        // selection's corner, it may be far from the pointer and must not vanish before the
        // pointer has once come close.
        placed = ContextToolbarCache{
            .selection = {m.sketch_selection.begin(), m.sketch_selection.end()},
            .position = place_context_toolbar(placing),
            .view = state.session.camera,
            .near = at_pointer,
            .dismissed = false,
        };
    }
    ContextToolbarCache& cache = *placed;
    // Clamped again each frame, as the view or the grid size can change after placing; the cached
    // position itself is not altered.
    const Rect rect = Rect::from_min_size(clamped_into(cache.position, view, grid.size), grid.size);

    // The place was chosen for outlines projected with the old camera, so any camera change ends
    // this showing, even if the camera later returns.
    if (!(cache.view == state.session.camera)) cache.dismissed = true;
    if (pointer) {
        const float d = distance_to_rect(*pointer, rect);
        // Coming within 160 points arms the toolbar and moving beyond dismisses it. A pointer that
        // starts at 300 leaves it showing; one that goes to 100 and then to 170 hides it.
        if (d <= kFade) cache.near = true;
        else if (cache.near) cache.dismissed = true;
    }
    if (cache.dismissed) return std::nullopt;
    const Modifiers& mods = in.modifiers();
    // Hides the toolbar only while a key is held. The cache is kept, so it returns on release
    // unless it was dismissed meanwhile.
    if (mods.ctrl || mods.shift || mods.command) return std::nullopt;

    // The toolbar floats in its own area above the view, so that its buttons take the pointer.
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()), ImGuiCond_Always);
    // Without padding and border the window's content fills exactly the placed rectangle; the
    // widget paints its own background.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground;
    const bool dark = state.theme == ThemeMode::dark;
    ContextToolbarRequest request{
        .opacity = context_toolbar_opacity(pointer, rect),
        .size = grid.size,
        .items = actions,
        .item_rects = grid.buttons,
        .slash_color = dark ? Color32::opaque(255, 120, 110) : Color32::opaque(200, 40, 40),
        .hover_color = dark ? Color32::opaque(70, 78, 92) : Color32::opaque(214, 222, 236),
        .dark = dark,
        .chosen = std::nullopt,
    };
    if (ImGui::Begin("sketch_context_toolbar", nullptr, kFlags)) {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        sketch_context_toolbar(ctx, painter, rect.min, request);
    }
    const std::optional<ContextToolbarItem> chosen = request.chosen;
    // ImGui requires End even when Begin returned false, and the two style variables must be
    // popped on both paths too.
    ImGui::End();
    ImGui::PopStyleVar(2);

    if (chosen) {
        // Set before the action runs, because cache refers into the tab state and an action such
        // as leaving the sketch may change that state.
        cache.dismissed = true;
        run_context_action(app, sketch_id, *chosen);
    }
    return rect;
}

}  // namespace cad::ui
