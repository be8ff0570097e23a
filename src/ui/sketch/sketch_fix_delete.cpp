#include "ui/sketch/sketch_fix_delete.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/intersect.h"
#include "sketch/profile_extract.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

// A spline's display polyline: eight segments per span between control points.
std::vector<Vec2> spline_display_points(const sketch::Spline& s) {
    if (s.control.size() < 2) return {};
    return sketch::spline_polyline(s.control, 8 * (s.control.size() - 1) + 1);
}

const sketch::Entity* find_entity(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : &it->second;
}

std::optional<Vec2> unit(Vec2 v) {
    const double inverse = 1.0 / norm(v);
    if (!(inverse > 0.0) || !std::isfinite(inverse)) return std::nullopt;
    return v * inverse;
}

const SketchEntityId& item_entity(const SketchSelectionItem& item) {
    if (const PointRef* p = std::get_if<PointRef>(&item)) return p->entity;
    return std::get<SketchEntityId>(item);
}

}  // namespace

void sketch_fix_toggle(SketchContext state, const SketchId& sketch, std::span<const SketchEntityId> entities,
                       bool fix) {
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    if (!s) return;
    std::vector<SketchEntityId> kept;
    std::size_t changing = 0;
    for (const SketchEntityId& id : entities) {
        // An entity that follows a model vertex is placed by the model, not by its flag.
        if (s->vertex_links.contains(id)) continue;
        kept.push_back(id);
        if (const sketch::Entity* e = find_entity(*s, id); e && e->fixed != fix) ++changing;
    }
    if (changing == 0) return;
    undo_fix_or_unfix(state.session.part_history(), state.session.part, sketch, kept, fix);
    state.status_text = fmt::format("{} {} entit{}", fix ? "Fixed" : "Released", changing, changing == 1 ? "y" : "ies");
    request_rebuild(state.session);
}

void fix_selected_entities(SketchContext state, const SketchId& sketch, bool fix) {
    std::vector<SketchEntityId> ids;
    ids.reserve(state.sketch_mode.sketch_selection.size());
    for (const SketchSelectionItem& item : state.sketch_mode.sketch_selection) ids.push_back(item_entity(item));
    sketch_fix_toggle(state, sketch, ids, fix);
}

std::vector<SketchEntityId> selected_entity_ids(ConstSketchContext state) {
    std::vector<SketchEntityId> ids;
    ids.reserve(state.sketch_mode.sketch_selection.size());
    for (const SketchSelectionItem& item : state.sketch_mode.sketch_selection) ids.push_back(item_entity(item));
    std::ranges::sort(ids, [](const SketchEntityId& a, const SketchEntityId& b) { return a.bytes() < b.bytes(); });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void toggle_construction_of_selection(SketchContext state, const SketchId& sketch) {
    if (state.sketch_mode.sketch_selection.empty()) return;
    undo_toggle_construction(state.session.part_history(), state.session.part, sketch, selected_entity_ids(state));
    request_rebuild(state.session);
}

void delete_sketch_entities(SketchContext state, const SketchId& sketch) {
    if (state.sketch_mode.sketch_selection.empty()) return;
    const std::vector<SketchEntityId> ids = selected_entity_ids(state);
    undo_delete_sketch_entities(state.session.part_history(), state.session.part, sketch, ids);
    state.sketch_mode.sketch_selection.clear();
    request_rebuild(state.session);
}

std::optional<Vec2> entity_anchor_point(const sketch::Sketch& sketch, const SketchEntityId& entity) {
    const sketch::Entity* e = find_entity(sketch, entity);
    if (!e) return std::nullopt;
    return std::visit(
        [](const auto& g) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                return (g.start + g.end) * 0.5;
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                return g.center + Vec2{0.0, g.radius};
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                const auto [start, end] = sketch::arc_angle_range(g.center, g.start, g.end);
                const double mid = (start + end) * 0.5;
                const double r = norm(g.start - g.center);
                return g.center + Vec2{r * std::cos(mid), r * std::sin(mid)};
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return g.center + g.major_axis;
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return g.control;
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                const std::vector<Vec2> points = spline_display_points(g);
                if (!points.empty()) return points[points.size() / 2];
                if (!g.control.empty()) return g.control.front();
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::Point>) {
                return g.pos;
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                return g.position;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind has an anchor");
            }
        },
        e->geo);
}

std::optional<Vec2> entity_anchor_tangent(const sketch::Sketch& sketch, const SketchEntityId& entity) {
    const sketch::Entity* e = find_entity(sketch, entity);
    if (!e) return std::nullopt;
    const std::optional<Vec2> anchor = entity_anchor_point(sketch, entity);
    return std::visit(
        [&](const auto& g) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                return unit(g.end - g.start);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                return Vec2{1.0, 0.0};
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                if (!anchor) return std::nullopt;
                const Vec2 r = *anchor - g.center;
                return unit(Vec2{-r[1], r[0]});
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return unit(Vec2{-g.major_axis[1], g.major_axis[0]});
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                const std::vector<Vec2> points = spline_display_points(g);
                const std::size_t mid = points.size() / 2;
                if (mid == 0 || mid + 1 >= points.size()) return std::nullopt;
                return unit(points[mid + 1] - points[mid - 1]);
            } else if constexpr (std::is_same_v<T, sketch::Point> || std::is_same_v<T, sketch::Text> ||
                                 std::is_same_v<T, sketch::Conic>) {
                return std::nullopt;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind decides its anchor direction");
            }
        },
        e->geo);
}

void sketch_steps::prune_constraint_references(SketchContext state, const SketchId& sketch) {
    SketchModeState& m = state.sketch_mode;
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    const auto gone = [&](const std::optional<ConstraintId>& id) {
        return id && (!s || !s->constraints.contains(*id));
    };
    if (gone(m.selected_dimension)) m.selected_dimension.reset();
    DimensionUiState& dimensions = sketch_tab_state(state.session).dimensions;
    if (dimensions.editor && gone(dimensions.editor->dimension)) {
        // Closed quietly: the dimension went with an edit that reported itself.
        dimensions.editor.reset();
        dimensions.seed.reset();
        dimensions.edit_error.reset();
        drop_label_move(state);
    }
    if (gone(m.selected_relation)) m.selected_relation.reset();
}

void prune_sketch_references(SketchContext state, const SketchId& sketch) {
    sketch_steps::prune_constraint_references(state, sketch);
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    const auto entity_gone = [&](const SketchEntityId& id) { return !s || !s->entities.contains(id); };
    std::erase_if(state.sketch_mode.sketch_selection,
                  [&](const SketchSelectionItem& item) { return entity_gone(item_entity(item)); });
    // What was picked or found over the old geometry means nothing over the new.
    SketchTabState& tab = sketch_tab_state(state.session);
    if (tab.relations.reselect && tab.relations.reselect->sketch == sketch) tab.relations.reselect.reset();
    tab.modify.trim_hover.reset();
    tab.modify.extend_hover.reset();
    const auto stale = [&](const SelectionItem& item) {
        return item.kind == SelectionKind::SketchEntity && item.id == sketch.bytes() &&
               entity_gone(SketchEntityId(item.entity));
    };
    std::erase_if(state.session.selection, stale);
    if (state.session.hovered && stale(*state.session.hovered)) state.session.hovered.reset();
}

}  // namespace cad::ui
