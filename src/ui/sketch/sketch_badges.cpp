/*
 * Places, paints and handles the small badges that mark a sketch's relations and its fixed
 * geometry. In relation_badges_step the layout comes from the sketch, place_badges projects it and
 * drops what falls outside the view, and one loop then paints each badge and tests it against the
 * pointer and assistive input. Clicks are only noted in that loop and applied after it, because
 * releasing fixed geometry edits the sketch the loop is reading. Placed badges refer to the layout
 * by index, so both must come from the same frame.
 */
#include "ui/sketch/sketch_badges.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>

#include "sketch/constraint_refs.h"
#include "sketch/labels.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/context.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/sketch/sketch_paint_glyphs.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/state/app_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using G = RelationGlyphKind;

constexpr Color32 kSelectedGlyph = Color32::opaque(255, 170, 40);
constexpr Color32 kHoveredGlyph = Color32::opaque(255, 226, 160);

// The glyph colour counts only when glyphs are drawn as strokes; atlas icons bring their own
// colours.
struct BadgeTheme {
    Color32 fill, border, glyph;
};
constexpr BadgeTheme kDarkBadge{{38, 42, 50, 235}, Color32::opaque(96, 104, 118), Color32::opaque(120, 215, 150)};
constexpr BadgeTheme kLightBadge{{250, 250, 252, 235}, Color32::opaque(168, 174, 186), Color32::opaque(28, 128, 72)};

// The atlas icon of each glyph kind.
constexpr std::array<int, kRelationGlyphKindCount> kGlyphIcons{18, 19, 20, 21, 22, 23, 12, 16, 17, 13, 15, 15, 14, 24};
// A cell of the same atlas as the relation icons, kept apart because fixed geometry has no
// RelationGlyphKind.
constexpr int kFixedIcon = 25;

const BadgeTheme& badge_theme(ConstSketchContext context) {
    return context.theme == ThemeMode::dark ? kDarkBadge : kLightBadge;
}

Rect square(Pos2 c, float half) { return {{c.x - half, c.y - half}, {c.x + half, c.y + half}}; }

void show_tooltip(std::string_view text) {
    ImGui::BeginTooltip();
    // Both ends are passed, so the view need not be null-terminated, and a percent sign in the
    // text is not read as a format.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

// A stable identity from a badge's key, without formatting text every frame.
WidgetId badge_id(const char* family, const std::array<std::int64_t, 3>& key) {
    // The family name seeds the hash, so a relation badge and a fixed badge with the same three
    // numbers still get different ids. The push needs its matching pop, or later ids in the window
    // would change.
    ImGui::PushID(family);
    const auto* begin = reinterpret_cast<const char*>(key.data());
    const WidgetId id = ImGui::GetID(begin, begin + sizeof(key));
    ImGui::PopID();
    return id;
}

// Hands a badge to the accessibility layer as a clickable button; true when it was clicked,
// by the pointer or by assistive input.
template <class F>
bool badge_widget(UiContext& ctx, WidgetId id, const Rect& rect, bool hovered, bool clicked, const F& describe) {
    // The response is filled in by hand because a badge is painted straight onto the view and is
    // not an ImGui item; the accessibility layer learns of it from describe_widget.
    Response r;
    r.id = id;
    r.rect = rect;
    r.hovered = hovered;
    r.clicked = (hovered && clicked) || ctx.access().take_request(id, AccessAction::Click);
    describe_widget(ctx, r, describe);
    // The node can be missing even while the layer is active, hence the second test.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(id) : nullptr) n->add_action(AccessAction::Click);
    return r.clicked;
}

}  // namespace

void paint_glyph_strokes(Painter& painter, Pos2 c, float half, Color32 colour, G glyph, float width) {
    const Stroke s{width, colour};
    // Strokes reach 0.8 of the half size, so a glyph with half size 6 extends 4.8 points from its
    // centre and stays clear of the badge's border. Screen y grows downward: subtracting from c.y
    // moves up.
    const float l = 0.8f * half;
    switch (glyph) {
        case G::Horizontal: painter.line({c.x - l, c.y}, {c.x + l, c.y}, s); break;
        case G::Vertical: painter.line({c.x, c.y - l}, {c.x, c.y + l}, s); break;
        case G::Parallel:
            painter.line({c.x - l, c.y + 0.3f * half}, {c.x + 0.3f * half, c.y - l}, s);
            painter.line({c.x - 0.3f * half, c.y + l}, {c.x + l, c.y - 0.3f * half}, s);
            break;
        case G::Perpendicular:
            painter.line({c.x - l, c.y + l}, {c.x + l, c.y + l}, s);
            painter.line({c.x, c.y + l}, {c.x, c.y - l}, s);
            break;
        case G::Tangent:
            // The circle's top is at 0.2 - 0.5 = -0.3 of the half size, exactly the height of the
            // line below, so the two touch.
            painter.circle_stroke({c.x, c.y + 0.2f * half}, 0.5f * half, s);
            painter.line({c.x - l, c.y - 0.3f * half}, {c.x + l, c.y - 0.3f * half}, s);
            break;
        case G::Equal:
            painter.line({c.x - l, c.y - 0.3f * half}, {c.x + l, c.y - 0.3f * half}, s);
            painter.line({c.x - l, c.y + 0.3f * half}, {c.x + l, c.y + 0.3f * half}, s);
            break;
        case G::Coincident: painter.circle_filled(c, 0.35f * half, colour); break;
        case G::Concentric:
            painter.circle_stroke(c, 0.75f * half, s);
            painter.circle_stroke(c, 0.35f * half, s);
            break;
        case G::Collinear:
            painter.line({c.x - l, c.y + l}, {c.x + l, c.y - l}, s);
            painter.circle_filled(c, 0.2f * half, colour);
            break;
        case G::Midpoint:
            painter.line({c.x - l, c.y}, {c.x + l, c.y}, s);
            painter.circle_filled(c, 0.3f * half, colour);
            break;
        case G::PointOnCircle:
        case G::OnCurve:
            painter.circle_stroke(c, 0.7f * half, s);
            // The dot's offset equals the circle's radius, which puts it on the top of the curve.
            painter.circle_filled({c.x, c.y - 0.7f * half}, 0.25f * half, colour);
            break;
        case G::OnLine:
            painter.line({c.x - l, c.y + 0.3f * half}, {c.x + l, c.y + 0.3f * half}, s);
            painter.circle_filled({c.x, c.y - 0.1f * half}, 0.3f * half, colour);
            break;
        case G::Symmetric:
            painter.line({c.x, c.y - 0.85f * half}, {c.x, c.y + 0.85f * half}, s);
            painter.circle_filled({c.x - 0.55f * half, c.y}, 0.2f * half, colour);
            painter.circle_filled({c.x + 0.55f * half, c.y}, 0.2f * half, colour);
            break;
    }
}

// Places one badge of a stack beside its curve, or up and to the right of the anchor when no
// direction is known. The boxes stay upright whatever the curve's angle, so both the distance from
// the curve and the spacing along it depend on that angle.
Pos2 badge_centre(Pos2 at, std::optional<Pos2> direction, std::size_t slot, std::size_t stack) {
    const float k = static_cast<float>(slot);
    // A stack of 0 counts as 1, so its badge in slot 0 sits at the middle.
    const float m = static_cast<float>(std::max<std::size_t>(stack, 1));
    if (direction && length(*direction) > 0.001f) {
        Pos2 n = *direction * (1.0f / length(*direction));
        // One side of the curve for every direction, so that stacks on one line agree.
        if (n.x < -0.001f || (n.y < 0.0f && std::abs(n.x) <= 0.001f)) n = n * -1.0f;
        const float a = std::abs(n.x);
        const float b = std::abs(n.y);
        // The extent of a 16-point box across the curve, plus a gap of 2: 10 points beside a
        // horizontal or vertical line, about 13.3 at 45 degrees.
        const float off = 8.0f * (a + b) + 2.0f;
        // How far to move along the curve until two upright boxes part on one axis, plus 2: 18 for
        // a horizontal line, about 24.6 at 45 degrees.
        const float step = 16.0f / std::max(a, b) + 2.0f;
        // Centres the stack on the anchor. Two badges on a horizontal line sit at -9 and +9 along
        // it, both 10 points above; on a vertical line the badges stand to the right.
        return at + Pos2{n.y, -n.x} * off + n * ((k - (m - 1.0f) * 0.5f) * step);
    }
    // Without a direction the stack size plays no part: slot 0 goes to (10, -10) from the anchor
    // and slot 1 to (28, -10).
    return at + Pos2{10.0f + 18.0f * k, -10.0f};
}

std::vector<PlacedBadge> place_badges(const BadgeLayout& layout, ConstSketchContext context, const Rect& view,
                                      const Plane& frame) {
    std::vector<PlacedBadge> out;
    out.reserve(layout.groups.size() + layout.fixed.size());
    // One projector for the frame: a large sketch places thousands of badges.
    const ViewProjector project(context.session.camera, view);
    const double step = screen_direction_step(context);
    const auto place = [&](Vec2 position, const std::optional<Vec2>& tangent, std::size_t slot,
                           std::size_t stack) -> std::optional<Pos2> {
        const std::optional<Pos2> at = project(frame.to_3d(position));
        if (!at) return std::nullopt;
        std::optional<Pos2> direction;
        // The tangent has to be carried to the screen at this very point, since perspective can
        // turn the same sketch direction differently elsewhere.
        if (tangent) direction = screen_direction_at(project, frame, step, *at, position, *tangent);
        const Pos2 c = badge_centre(*at, direction, slot, stack);
        // The test is on the badge's centre, not its anchor. A dropped badge leaves its slot
        // empty; the others in the stack do not close up.
        if (!view.contains(c)) return std::nullopt;
        return c;
    };
    for (std::size_t i = 0; i < layout.groups.size(); ++i) {
        const BadgeGroup& g = layout.groups[i];
        // Exactly one of the two indices is set, and relation_badges_step relies on that to tell
        // the kinds apart.
        if (auto c = place(g.position, g.tangent, g.slot, g.stack)) out.push_back({*c, i, std::nullopt});
    }
    for (std::size_t i = 0; i < layout.fixed.size(); ++i) {
        const FixedBadge& f = layout.fixed[i];
        if (auto c = place(f.position, f.tangent, f.slot, f.stack)) out.push_back({*c, std::nullopt, i});
    }
    return out;
}

void select_badge_relation(SketchContext context, const sketch::Sketch& sketch, const BadgeGroup& group) {
    if (group.relations.empty()) return;
    SketchModeState& m = sketch_mode(context);
    // Must be read before the selection is overwritten below, as the choice depends on the
    // relation selected so far; this is how repeated clicks step through a badge's relations.
    const ConstraintId chosen = next_badge_relation(group, m.selected_relation);
    // Entities and the dimension are deselected, which leaves the relation as the one thing
    // selected here.
    m.sketch_selection.clear();
    m.selected_dimension.reset();
    m.selected_relation = chosen;
    const auto it = sketch.constraints.find(chosen);
    const std::string_view explanation = it == sketch.constraints.end() ? "" : relation_explanation(it->second);
    std::string text =
        fmt::format("{} \u2014 {}. Delete removes it", sketch::constraint_label(sketch, chosen), explanation);
    if (group.relations.size() > 1) {
        // Counted from 1 for the reader: the second of three relations gives "2 of 3".
        const auto position = std::ranges::find(group.relations, chosen) - group.relations.begin() + 1;
        text = fmt::format("{} ({} of {} on this badge; click it again for the next)", text, position,
                           group.relations.size());
    }
    context.status_text = std::move(text);
}

std::optional<TextureId> relation_glyph_atlas(UiContext& ctx, const Painter& painter, float size, bool dark) {
    // The square's place does not matter, only its size, which lets one look-up serve badges
    // anywhere in the view.
    return symbol_atlas_texture(ctx, painter, square({0, 0}, size * 0.5f), dark ? 1 : 0);
}

void paint_relation_glyph(Painter& painter, Pos2 centre, float size, Color32 colour, RelationGlyphKind glyph,
                          const std::optional<TextureId>& atlas) {
    const float half = size * 0.5f;
    if (atlas) {
        // The icon table is indexed by the enum's value, so it must keep the order of
        // RelationGlyphKind. The white tint leaves the icon as it is and the colour argument goes
        // unused here, so a selected badge shows by its outline.
        painter.image(*atlas, square(centre, half), atlas_cell_uv(kGlyphIcons[static_cast<std::size_t>(glyph)]),
                      Color32::opaque(255, 255, 255));
        return;
    }
    paint_glyph_strokes(painter, centre, half, colour, glyph, 1.4f);
}

bool relation_badges_step(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch_id) {
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (!sketch) return false;
    const BadgeLayout layout = relation_badge_layout(*sketch);
    const std::vector<PlacedBadge> badges = place_badges(layout, context, view, frame);
    if (badges.empty()) return false;

    const InputState& in = ctx.input();
    const std::optional<Pos2> pointer = in.hover_pos();
    const bool clicked = in.button(PointerButton::Primary).clicked;
    const bool select_tool = sketch_mode(context.session).active_tool == SketchTool::Select;
    const bool dark = context.theme == ThemeMode::dark;
    const BadgeTheme& theme = badge_theme(context);
    // A copy taken before the loop: a click in this frame changes the badge's look from the next
    // frame on.
    const std::optional<ConstraintId> selected = sketch_mode(context).selected_relation;
    // One look-up for the frame's many badges, all of one size.
    const std::optional<TextureId> atlas = relation_glyph_atlas(ctx, painter, 12.0f, dark);

    // Badges can overlap, and a later one overwrites an earlier one here, so the one painted on
    // top wins.
    std::optional<std::size_t> hovered_group;
    std::optional<std::size_t> clicked_group;
    std::optional<SketchEntityId> release;
    bool fixed_hovered = false;
    for (const PlacedBadge& badge : badges) {
        const Rect hit = badge.hit_rect();
        const bool hovered = pointer && hit.contains(*pointer);
        const Rect box = square(badge.centre, 8.0f);
        if (badge.group) {
            const BadgeGroup& g = layout.groups[*badge.group];
            const bool is_selected = selected && std::ranges::find(g.relations, *selected) != g.relations.end();
            // Built from the relation kind and the group's key, not the index in the list, so a
            // badge keeps its id when others leave the view.
            const WidgetId id =
                badge_id("sketch_relation_badge", {static_cast<std::int64_t>(g.kind), g.key[0], g.key[1]});
            const bool badge_clicked = badge_widget(ctx, id, hit, hovered, clicked, [&] {
                return describe_relation_badge(static_cast<int>(g.kind), is_selected).value_or(WidgetDescription{});
            });
            painter.rect_filled(box, 3.0f, kCornerAll, theme.fill);
            Stroke outline{1.0f, theme.border};
            if (is_selected) outline = {1.5f, kSelectedGlyph};
            else if (hovered && select_tool) outline = {1.5f, kHoveredGlyph};
            // The stroke is centred on its path, so the rectangle is shrunk by half the width: a
            // 1.5-point outline moves in by 0.75 and its outer edge stays on the 16-point box.
            painter.rect_stroke(box.expand(-outline.width * 0.5f), 3.0f, kCornerAll, outline);
            const Color32 glyph_colour =
                is_selected ? kSelectedGlyph : (hovered && select_tool ? kHoveredGlyph : theme.glyph);
            paint_relation_glyph(painter, badge.centre, 12.0f, glyph_colour, g.kind, atlas);
            // A badge that stands for a single place needs no count.
            if (g.places >= 2) {
                const std::string count = std::to_string(g.places);
                const Pos2 at{badge.centre.x + 8.0f, badge.centre.y + 8.0f};
                // Widens with the digits: "12" gives a half width of 3 * 2 + 3 = 9, so the tag is
                // 18 x 14, centred on the badge's lower right corner.
                const Pos2 half{3.0f * static_cast<float>(count.size()) + 3.0f, 6.0f + 1.0f};
                const Rect tag{{at.x - half.x, at.y - half.y}, {at.x + half.x, at.y + half.y}};
                painter.rect_filled(tag, 2.0f, kCornerAll, theme.fill);
                painter.rect_stroke(tag, 2.0f, kCornerAll, {1.0f, outline.color});
                painter.text(at, TextAlign::Center, count, FontRequest{10.0f, FontFamily::proportional()},
                             outline.color);
            }
            if (hovered) {
                hovered_group = *badge.group;
                show_tooltip(badge_hover_text(*sketch, g, select_tool));
            }
            if (badge_clicked) clicked_group = *badge.group;
        } else {
            const FixedBadge& f = layout.fixed[*badge.fixed];
            const auto& bytes = f.entity.bytes();
            // Zeroed first, because an id shorter than the 24 bytes would leave the rest undefined
            // and the widget id would change from frame to frame. A 16-byte id fills two words and
            // leaves the third 0.
            std::array<std::int64_t, 3> words{};
            std::memcpy(words.data(), bytes.data(), std::min(sizeof(words), bytes.size()));
            const WidgetId id = badge_id("sketch_fixed_badge", words);
            const bool badge_clicked =
                badge_widget(ctx, id, hit, hovered, clicked, [] { return describe_fixed_geometry_badge(); });
            painter.rect_filled(box, 3.0f, kCornerAll, theme.fill);
            const Stroke outline = hovered && select_tool ? Stroke{1.5f, kHoveredGlyph} : Stroke{1.0f, theme.border};
            painter.rect_stroke(box.expand(-outline.width * 0.5f), 3.0f, kCornerAll, outline);
            if (atlas) {
                painter.image(*atlas, square(badge.centre, 6.0f), atlas_cell_uv(kFixedIcon),
                              Color32::opaque(255, 255, 255));
            } else {
                // Two short strokes: a pin driven into the ground.
                const Pos2 c = badge.centre;
                painter.line({c.x, c.y - 5.0f}, {c.x, c.y + 3.0f}, {1.4f, theme.glyph});
                painter.line({c.x - 5.0f, c.y + 4.0f}, {c.x + 5.0f, c.y + 4.0f}, {1.4f, theme.glyph});
            }
            if (hovered) {
                fixed_hovered = true;
                show_tooltip(select_tool ? "Fixed geometry - click to release without moving it" : "Fixed geometry");
            }
            // Kept as a copy of the id, since the layout's entry should not be relied on once the
            // sketch is edited.
            if (badge_clicked) release = f.entity;
        }
    }

    if (select_tool && hovered_group) {
        const G kind = layout.groups[*hovered_group].kind;
        // Written before the click is handled, so the message from select_badge_relation replaces
        // this one in the frame of the click.
        context.status_text = fmt::format("{} \u2014 {}. Click to select, Delete to remove", relation_glyph_name(kind),
                                          relation_glyph_explanation(kind));
    }
    if (clicked_group) select_badge_relation(context, *sketch, layout.groups[*clicked_group]);
    if (select_tool && fixed_hovered) context.status_text = "Fixed geometry - click to release it without moving it";
    if (release) {
        SketchModeState& m = sketch_mode(context);
        // The old selection is dropped before the edit, so the release does not leave an unrelated
        // entity, dimension or relation selected.
        m.sketch_selection.clear();
        m.selected_dimension.reset();
        m.selected_relation.reset();
        const SketchEntityId entity = *release;
        // The last use of the sketch in this step: the pointer and layout taken above describe it
        // as it was before this edit.
        sketch_fix_toggle(context, sketch_id, std::span(&entity, 1), false);
    }
    // Tells whether the pointer is over a badge, not whether one was clicked: an assistive click
    // with the pointer elsewhere still returns false.
    return hovered_group.has_value() || fixed_hovered;
}

}  // namespace cad::ui
