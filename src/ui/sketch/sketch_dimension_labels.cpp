/*
 * Lays out, paints and handles the dimension labels of the sketch being edited, once per frame.
 * dimension_label_pass advances a drag first, then takes texts and positions from
 * layout_dimension_labels, paints each label, tests it against the pointer and ends with the label
 * waiting at the pointer. What lasts between frames (press, drag, previewed offsets, last click)
 * lives in DimensionUiState. Label places are offsets from an anchor in sketch units, while text
 * sizes, margins and hit boxes are in screen points. A drag alters just the preview until the
 * release hands the move to the undo history.
 */
#include "ui/sketch/sketch_dimension_labels.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "document/history.h"
#include "document/parameters.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/context.h"
#include "ui/kit/context_services.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_annotations.h"
#include "ui/sketch/sketch_dimension_marker.h"
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

// In sketch units, so its size on screen changes with the zoom, unlike the ring step in
// auto_place, which is scaled from screen points.
constexpr Vec2 kDefaultOffset{12.0, -12.0};
constexpr float kCellSize = 64.0f;
// With 8 directions and two centres per ring, auto_place measures at most 1 + 8 * 8 * 2 = 129
// candidates for a label.
constexpr int kRings = 8;
constexpr double kDoubleClick = 0.3;
// The order is a preference: the search stops at the first free place, and on equal cost the
// earlier candidate stays.
constexpr std::array<Vec2, 8> kDirections = {Vec2{1, -1}, Vec2{0, -1}, Vec2{-1, -1}, Vec2{1, 0},
                                             Vec2{-1, 0}, Vec2{1, 1},  Vec2{0, 1},   Vec2{-1, 1}};

struct LabelColours {
    Color32 text, driven, fill, selected_fill, selected_text, waiting;
};
LabelColours label_colours(bool dark) {
    if (dark)
        return {Color32::opaque(230, 233, 238), Color32::opaque(147, 156, 171), Color32::opaque(32, 39, 51),
                Color32::opaque(46, 31, 102),   Color32::opaque(230, 233, 238), Color32::opaque(169, 139, 255)};
    return {Color32::opaque(53, 60, 71),    Color32::opaque(85, 94, 107), Color32::opaque(255, 255, 255),
            Color32::opaque(219, 211, 241), Color32::opaque(17, 20, 25),  Color32::opaque(91, 31, 209)};
}

// One screen point in sketch units at the camera target.
double sketch_units_per_point(ConstSketchContext context, const Rect& view) {
    // A half height of 50 units in a view 500 points high gives 0.2 units per point. The lower
    // bound of 1 keeps a collapsed view from dividing by zero.
    return 2.0 * camera_half_height(context.session.camera) / std::max(static_cast<double>(view.height()), 1.0);
}

// Negative sides count as zero. auto_place passes an intersection that is inverted when the label
// lies outside the view, and two negative sides would otherwise multiply to a positive area.
float area(const Rect& r) { return std::max(r.width(), 0.0f) * std::max(r.height(), 0.0f); }

float overlap_area(const Rect& a, const Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// auto_place drops candidates that fail this before they reach the grid, because converting a NaN
// or infinite cell coordinate to an integer is undefined.
bool finite(const Rect& r) {
    return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

Rect centred(Pos2 centre, Pos2 size) {
    return {{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, {centre.x + size.x * 0.5f, centre.y + size.y * 0.5f}};
}

template <class F>
void for_cells(const Rect& r, F&& f) {
    // floor, not truncation, gives negative coordinates cells of their own: -10 falls in cell -1,
    // while 10 falls in cell 0. A rectangle from x = 50 to x = 130 covers columns 0 to 2.
    const auto cell = [](float v) { return static_cast<std::int64_t>(std::floor(v / kCellSize)); };
    const std::int64_t x0 = cell(r.min.x), x1 = cell(r.max.x), y0 = cell(r.min.y), y1 = cell(r.max.y);
    // A rectangle far larger than the view is not bucketed cell by cell.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
        // One reserved key stands for the whole oversized rectangle; LabelRectGrid::overlap looks
        // under it in addition to the cells of its query.
        f(std::numeric_limits<std::int64_t>::min());
        return;
    }
    // The row goes in the upper 32 bits and the column in the lower ones. The mask stops the sign
    // bits of a negative column from spilling into the row.
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) f((y << 32) ^ (x & 0xffffffff));
}

// The label position the layout chooses for a label without a stored place.
Vec2 auto_place(ConstSketchContext context, const Rect& view, const Plane& frame, const sketch::Sketch& sketch,
                const sketch::Constraint& relation, Vec2 anchor, Pos2 text, double u, const LabelRectGrid& placed) {
    const Vec2 base = anchor + kDefaultOffset;
    // The step clears the longer side of the text plus 8 points. For a text of 40 by 15 points at
    // 0.2 units per point it is 48 * 0.2 = 9.6 units. Diagonal directions are not normalised, so
    // they move that far along both axes.
    const double step = (std::max(text.x, text.y) + 8.0) * u;
    const Rect inset = view.expand(-3.0f);
    Vec2 best = base;
    double best_cost = std::numeric_limits<double>::infinity();
    // Scores one candidate and returns true only for a cost of exactly zero, which ends the
    // search. A candidate without a label centre or a finite screen place leaves the best one
    // untouched, so the default place remains if none can be measured.
    const auto measure = [&](Vec2 candidate) {
        const std::optional<Vec2> centre = dimension_label_center(sketch, relation, candidate);
        if (!centre) return false;
        const std::optional<Pos2> at = sketch_to_screen(context.session.camera, view, frame, *centre);
        if (!at) return false;
        const Rect r = centred(*at, text).expand(4.0f);
        if (!finite(r)) return false;
        const Rect inside{{std::max(r.min.x, inset.min.x), std::max(r.min.y, inset.min.y)},
                          {std::min(r.max.x, inset.max.x), std::min(r.max.y, inset.max.y)}};
        // Area outside the view weighs four times as much as overlap. A box of 1152 square points
        // with a quarter outside costs 4 * 288 = 1152, so covering 1000 square points of other
        // labels while fully inside is preferred.
        const double cost = placed.overlap(r) + 4.0 * (area(r) - area(inside));
        if (cost < best_cost) {
            best_cost = cost;
            best = candidate;
        }
        return cost == 0.0;
    };
    if (measure(base)) return base;
    for (int k = 1; k <= kRings; ++k)
        for (const Vec2& d : kDirections) {
            const Vec2 ring = d * (k * step);
            // Each direction is tried around the default place first and then around the anchor. A
            // zero cost beats whatever was kept before, so best is the free candidate here.
            if (measure(base + ring) || measure(anchor + ring)) return best;
        }
    return best;
}

}  // namespace

// rects_ and seen_ grow together, and the cells hold indices into both. A new entry starts with
// stamp 0, which overlap does not use for a query, so it counts as not yet visited.
void LabelRectGrid::add(const Rect& rect) {
    const std::size_t index = rects_.size();
    rects_.push_back(rect);
    seen_.push_back(0);
    for_cells(rect, [&](std::int64_t key) { cells_[key].push_back(index); });
}

double LabelRectGrid::overlap(const Rect& rect) const {
    // Each query takes a new stamp instead of clearing seen_. When the counter wraps to 0, old
    // marks could match again, so they are wiped and counting restarts at 1. This writes to
    // mutable members, so one grid must not be queried from two threads at once.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    double sum = 0.0;
    const auto visit = [&](std::int64_t key) {
        const auto it = cells_.find(key);
        if (it == cells_.end()) return;
        for (std::size_t i : it->second) {
            // A rectangle is listed in every cell it touches; without the mark, one that shares
            // three cells with the query would be summed three times.
            if (seen_[i] == stamp_) continue;
            seen_[i] = stamp_;
            sum += overlap_area(rect, rects_[i]);
        }
    };
    for_cells(rect, visit);
    visit(std::numeric_limits<std::int64_t>::min());
    return sum;
}

std::vector<LaidOutLabel> layout_dimension_labels(ConstSketchContext context, const Rect& view, const Plane& frame,
                                                  const SketchId& sketch_id, const LabelTextMeasure& measure) {
    std::vector<LaidOutLabel> out;
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (!sketch) return out;
    const DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    const std::map<ConstraintId, Vec2>* preview = nullptr;
    if (const auto p = d.label_preview.find(sketch_id); p != d.label_preview.end()) preview = &p->second;
    // A previewed offset wins over the stored one, so a dragged label follows the pointer before
    // anything is written to the sketch. No value means that auto_place must find a place.
    const auto working_offset = [&](const ConstraintId& id) -> std::optional<Vec2> {
        if (preview)
            if (const auto it = preview->find(id); it != preview->end()) return it->second;
        if (const auto it = sketch->label_offsets.find(id); it != sketch->label_offsets.end())
            return single_precision(it->second);
        return std::nullopt;
    };
    // The pointers refer to entries of the sketch's constraint map, so the sketch must not change
    // while the list is in use.
    struct Entry {
        const ConstraintId* id;
        const sketch::Constraint* relation;
        std::optional<Vec2> offset;
    };
    std::vector<Entry> order;
    for (const auto& [id, relation] : sketch->constraints)
        if (sketch::is_dimension(relation)) order.push_back({&id, &relation, working_offset(id)});
    // A placed label never gives way to one placed automatically.
    std::stable_partition(order.begin(), order.end(), [](const Entry& e) { return e.offset.has_value(); });

    const double u = sketch_units_per_point(context, view);
    LabelRectGrid placed;
    // The order matters: each label is added to the grid before the next is placed, so an
    // automatic label sees the ones before it but does not push them away.
    for (const Entry& e : order) {
        const bool driven = sketch->driven.contains(*e.id);
        std::optional<std::string> text =
            format_dimension_value(*e.relation, context.session.part.units,
                                   has_dimension_equation(context.session.part, sketch_id, *e.id), driven);
        // A dimension without a text, an anchor or a screen place is left out and reserves no room
        // in the grid.
        if (!text) continue;
        const std::optional<Vec2> anchor = dimension_anchor_points(*sketch, *e.relation);
        if (!anchor) continue;
        const Pos2 size = measure(*text);
        const Vec2 position = e.offset
                                  ? *anchor + *e.offset
                                  : auto_place(context, view, frame, *sketch, *e.relation, *anchor, size, u, placed);
        const std::optional<Vec2> centre = dimension_label_center(*sketch, *e.relation, position);
        const std::optional<Pos2> at =
            centre ? sketch_to_screen(context.session.camera, view, frame, *centre) : std::nullopt;
        if (!at) continue;
        // The margin matches the one auto_place measures with. Both boxes carry it, so a zero
        // overlap still leaves a gap between the texts.
        placed.add(centred(*at, size).expand(4.0f));
        out.push_back({*e.id, std::move(*text), *anchor, position, size, driven});
    }
    return out;
}

// Nothing needs undoing, since label_drag_step records a move on release only. Erasing the preview
// lets the next layout return to the stored offset, or to an automatic place if there is none.
bool drop_label_drag(SketchContext context) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    if (!d.label_drag) return false;
    d.label_press.reset();
    const LabelDrag drag = *std::exchange(d.label_drag, std::nullopt);
    if (auto p = d.label_preview.find(drag.sketch); p != d.label_preview.end()) p->second.erase(drag.dimension);
    return true;
}

namespace {

FontRequest label_font() { return {kLabelFontSize, FontFamily::proportional()}; }

// The id is hashed from the bytes of the constraint id, not from the label's index, so it stays
// the same when the layout order changes. It also depends on the ImGui id stack at the call.
WidgetId label_widget_id(const ConstraintId& dimension) {
    const auto& bytes = dimension.bytes();
    const char* first = reinterpret_cast<const char*>(bytes.data());
    ImGui::PushID("sketch_dimension_label");
    const WidgetId id = ImGui::GetID(first, first + bytes.size());
    ImGui::PopID();
    return id;
}

// The drag of a label under way: the preview follows the pointer; the release records the move.
void label_drag_step(UiContext& ctx, SketchContext context, const Rect& view, const Plane& frame,
                     const SketchId& sketch) {
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    const InputState& in = ctx.input();
    const bool down = in.button(PointerButton::Primary).down;
    if (d.label_drag) {
        // A copy, because the release below resets label_drag while its fields are still needed.
        const LabelDrag drag = *d.label_drag;
        // The offset shifts by the pointer's travel since the grab: start (10, 0), grab (50, 20)
        // and pointer (53, 18) give (13, -2). Without a pointer position, or while another sketch
        // is shown, the last preview stays.
        if (drag.sketch == sketch)
            if (const std::optional<Pos2> p = in.hover_pos())
                if (auto at = pointer_to_sketch_ray(context, view, frame, *p))
                    d.label_preview[sketch][drag.dimension] = single_precision(drag.start_offset + (*at - drag.grab));
        if (!down) {
            d.label_drag.reset();
            std::optional<Vec2> moved;
            // The entry goes whether or not the move is recorded, so the layout that follows reads
            // the sketch's own offset again.
            if (auto p = d.label_preview.find(drag.sketch); p != d.label_preview.end()) {
                if (auto it = p->second.find(drag.dimension); it != p->second.end()) moved = it->second;
                p->second.erase(drag.dimension);
            }
            // A label that had no stored offset is recorded even if it ends where it began, which
            // pins its automatic place. One brought back to its stored offset adds no undo step;
            // both values were rounded to single precision, so the exact comparison holds.
            const bool differs = !drag.stored || (moved && *moved != *drag.stored);
            if (moved && differs && find_part_sketch(context, drag.sketch)) {
                undo_move_dimension_label(context.session.part_history(), context.session.part, drag.sketch,
                                          drag.dimension, *moved);
            }
        }
    }
    if (!down) d.label_press.reset();
}

// Marks what the waiting dimension measures: its two points, a circle's disc, else its anchor.
void paint_measured_markers(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                            const sketch::Sketch& sketch, const DimensionTarget& target, const sketch::Constraint& made,
                            Vec2 anchor, Color32 colour) {
    constexpr std::uint8_t kMarkerAlpha = 40;
    const auto mark = [&](Vec2 at, double radius) {
        dimension_label_paint(context, view, frame, at, colour, kMarkerAlpha, std::nullopt, radius, painter);
    };
    if (const auto* points = std::get_if<dimension_target::Points>(&target)) {
        for (const PointRef& p : {points->a, points->b}) {
            const auto e = sketch.entities.find(p.entity);
            if (e == sketch.entities.end()) continue;
            if (const auto at = sketch::entity_point_by_role(e->second.geo, p.role)) mark(*at, 0.0);
        }
        return;
    }
    // Dimensions other than a radius or a diameter keep 0, which the marker paints as its smallest
    // disc. A diameter of 30 gives a radius of 15.
    double radius = 0.0;
    if (const auto* r = std::get_if<sketch::Radius>(&made)) radius = r->value;
    if (const auto* d = std::get_if<sketch::Diameter>(&made)) radius = d->value * 0.5;
    mark(anchor, radius);
}

// The label of the dimension a click would place, at the pointer.
void paint_waiting_label(UiContext& ctx, Painter& painter, ConstSketchContext context, const Rect& view,
                         const Plane& frame, const sketch::Sketch& sketch, const SketchId& sketch_id,
                         const LabelColours& colours, double u) {
    const SketchModeState& m = sketch_mode(context);
    const std::optional<Pos2> hover = ctx.input().hover_pos();
    if (!m.dimension_target || !hover || !view.contains(*hover)) return;
    const std::optional<Vec2> pointer = pointer_to_sketch_ray(context, view, frame, *hover);
    if (!pointer) return;
    const Modifiers& mods = ctx.input().modifiers();
    // dimension_tool_click derives the orientation by the same call, so the preview shows what a
    // click with these keys would place.
    const DimensionOrientation orientation = dimension_orientation_flags(
        sketch, *m.dimension_target, *pointer, {mods.alt, mods.ctrl || mods.command, mods.shift});
    const auto made = make_dimension_constraint(sketch, *m.dimension_target, orientation);
    if (!made) return;
    std::optional<std::string> text;
    // If the sketch already has this dimension, its own text is shown, including its equation and
    // driven state, since a click then goes to the existing one.
    if (const auto existing = find_existing_dimension(sketch, made->first)) {
        text = format_dimension_value(sketch.constraints.at(*existing), context.session.part.units,
                                      has_dimension_equation(context.session.part, sketch_id, *existing),
                                      sketch.driven.contains(*existing));
    } else {
        text = format_dimension_value(made->first, context.session.part.units, false, false);
    }
    if (!text) return;
    paint_measured_markers(painter, context, view, frame, sketch, *m.dimension_target, made->first, made->second,
                           colours.waiting);
    // The same size formula as for placed labels: 12.5 * 1.25 = 15.625 points high.
    const Pos2 size{ctx_text_width(ctx, *text, kLabelFontSize), kLabelFontSize * 1.25f};
    const auto centre = paint_dimension_graphics(painter, view, context, frame, sketch, made->first, *pointer,
                                                 DimensionLook{size, 10.0 * u, u, Stroke{1.0f, colours.waiting}});
    const std::optional<Pos2> at =
        centre ? sketch_to_screen(context.session.camera, view, frame, *centre) : std::nullopt;
    if (at) paint_dimension_label_box(painter, *at, *text, size, label_font(), colours.fill, colours.waiting);
}

}  // namespace

bool dimension_label_pass(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch_id) {
    // Must come before the layout, so that labels are drawn at this frame's pointer position and a
    // released label is laid out from the sketch again.
    label_drag_step(ctx, context, view, frame, sketch_id);
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    // Cleared ahead of the early return, so a sketch that is gone leaves no old rectangles behind.
    // Labels that get no screen place below have no entry either.
    d.label_rects.clear();
    d.label_took_click = false;
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (!sketch) return false;
    const LabelColours colours = label_colours(context.theme == ThemeMode::dark);
    const double u = sketch_units_per_point(context, view);
    const std::vector<LaidOutLabel> labels =
        layout_dimension_labels(context, view, frame, sketch_id, [&](std::string_view text) {
            return Pos2{ctx_text_width(ctx, text, kLabelFontSize), kLabelFontSize * 1.25f};
        });

    const InputState& in = ctx.input();
    const ButtonFrame& primary = in.button(PointerButton::Primary);
    const std::optional<Pos2> hover = in.hover_pos();
    // While the Dimension tool has a target waiting, the next click places that dimension, so
    // labels neither select nor start a drag. They still show their tooltip and report the pointer
    // as taken.
    const bool clicks =
        !(sketch_mode(context.session).active_tool == SketchTool::Dimension && sketch_mode(context).dimension_target);
    bool took = false;
    bool clicked_label = false;
    // The editor and a new drag are only noted in the loop and acted on after it, once all labels
    // have been walked.
    std::optional<ConstraintId> open_editor;
    std::optional<LabelDrag> started;
    for (const LaidOutLabel& label : labels) {
        const sketch::Constraint& relation = sketch->constraints.at(label.dimension);
        const bool selected = sketch_mode(context).selected_dimension == label.dimension;
        const Color32 text_colour = selected ? colours.selected_text : (label.driven ? colours.driven : colours.text);
        const auto centre =
            paint_dimension_graphics(painter, view, context, frame, *sketch, relation, label.position,
                                     DimensionLook{label.text_size, 10.0 * u, u, Stroke{1.0f, text_colour}});
        const std::optional<Pos2> at =
            centre ? sketch_to_screen(context.session.camera, view, frame, *centre) : std::nullopt;
        if (!at) continue;
        paint_dimension_label_box(painter, *at, label.text, label.text_size, label_font(),
                                  selected ? colours.selected_fill : colours.fill, text_colour);
        const Rect box = centred(*at, label.text_size).expand(2.0f);
        d.label_rects[label.dimension] = box;

        // A box can reach past the edge of the view; the part outside does not react.
        const bool hovered = hover && view.contains(*hover) && box.contains(*hover);
        if (hovered) {
            took = true;
            ImGui::SetTooltip("Dimension %s", label.text.c_str());
        }
        // Assistive input finds the label by what it shows, and a click on it selects the dimension.
        Response node;
        node.id = label_widget_id(label.dimension);
        node.rect = box;
        node.hovered = hovered;
        describe_widget(ctx, node, [&] { return describe_dimension_label(label.text, selected); });
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(node.id) : nullptr)
            n->add_action(AccessAction::Click);
        // Such a request selects the label even while a target is waiting. It leaves
        // last_label_click alone, so two requests in a row do not count as a double click.
        if (ctx.access().take_request(node.id, AccessAction::Click)) {
            sketch_mode(context).selected_dimension = label.dimension;
            clicked_label = true;
        }
        if (!clicks) continue;
        // Where boxes overlap, the later label overwrites the press, and it is also the one
        // painted on top.
        if (hovered && primary.pressed) d.label_press = label.dimension;
        if (d.label_press == label.dimension && !d.label_drag && !started && primary.dragging) {
            // The grab is taken where the button went down, not where the drag was recognised, so
            // the label does not lag by the distance moved in between.
            if (const std::optional<Pos2> origin = in.press_origin())
                if (auto grab = pointer_to_sketch_ray(context, view, frame, *origin)) {
                    // Kept apart from the start offset, which may come from automatic placement;
                    // an empty value tells label_drag_step that the label had no stored place.
                    std::optional<Vec2> stored;
                    if (auto it = sketch->label_offsets.find(label.dimension); it != sketch->label_offsets.end())
                        stored = single_precision(it->second);
                    started = LabelDrag{sketch_id, label.dimension, single_precision(label.position - label.anchor),
                                        *grab, stored};
                }
        }
        const std::optional<Pos2> origin = in.press_origin();
        // The press must have begun in this box too, so a button pressed elsewhere and released
        // over the label selects nothing. An unknown origin is accepted.
        if (primary.clicked && hovered && (!origin || box.contains(*origin))) {
            clicked_label = true;
            sketch_mode(context).selected_dimension = label.dimension;
            const double now = in.time();
            // Clicks on one label at 10.00 s and 10.25 s open the editor; at 10.00 s and 10.40 s
            // the second starts a new pair. The reset after a double click keeps a third click
            // from opening it again.
            if (d.last_label_click && d.last_label_click->dimension == label.dimension &&
                now - d.last_label_click->time <= kDoubleClick) {
                d.last_label_click.reset();
                open_editor = label.dimension;
            } else {
                d.last_label_click = LabelClick{label.dimension, now};
            }
        }
    }
    // A click elsewhere breaks the pair, so label, empty space, label in quick succession is not a
    // double click.
    if (!clicked_label && in.any_click()) d.last_label_click.reset();
    d.label_took_click = clicked_label;
    if (open_editor) {
        sketch_mode(context).selected_dimension = *open_editor;
        open_dimension_editor(context, sketch_id, *open_editor);
    }
    if (started) {
        // The preview is seeded at once, so a release that arrives without a pointer position
        // still has an offset to record.
        d.label_drag = started;
        if (hover)
            if (auto at = pointer_to_sketch_ray(context, view, frame, *hover))
                d.label_preview[sketch_id][started->dimension] =
                    single_precision(started->start_offset + (*at - started->grab));
        d.label_press.reset();
    }
    paint_waiting_label(ctx, painter, context, view, frame, *sketch, sketch_id, colours, u);
    // A press or drag keeps the pointer taken even after it has left the label's box.
    return took || d.label_press.has_value() || d.label_drag.has_value();
}

}  // namespace cad::ui
