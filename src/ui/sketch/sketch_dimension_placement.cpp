/*
 * Turns clicks of the dimension tool into dimensions. dimension_tool_click collects a first pick
 * and a target in SketchModeState across clicks; the click that follows a finished target places
 * the label through add_sketch_dimension. That function lets land_dimension decide between
 * refusing, reusing an existing dimension and adding a new one, then updates selection, editor,
 * status text and undo history to match.
 */
#include "ui/sketch/sketch_dimension_placement.h"

#include "document/history.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

constexpr std::string_view kPlaced = "Dimension placed — type a value, then press Enter";
constexpr std::string_view kDriven =
    "The sketch already fixes this measurement, so the dimension was placed as driven (reference). Use Make "
    "Driving in Relations to let it drive instead";

bool is_line(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it != sketch.entities.end() && std::holds_alternative<sketch::Line>(it->second.geo);
}

// Shows the new place through label_preview without writing to the sketch. The pending move also
// keeps the former offset and whether there was one. An offset equal to the stored one changes
// nothing.
void preview_label_move(SketchContext context, const SketchId& sketch_id, const sketch::Sketch& sketch,
                        const ConstraintId& id, Vec2 offset) {
    const auto stored = sketch.label_offsets.find(id);
    if (stored != sketch.label_offsets.end() && stored->second == offset) return;
    DimensionUiState& d = sketch_tab_state(context.session).dimensions;
    d.pending_label_move =
        PendingLabelMove{stored != sketch.label_offsets.end(),
                         stored != sketch.label_offsets.end() ? stored->second : Vec2{}, sketch_id, id, offset};
    d.label_preview[sketch_id][id] = single_precision(offset);
}

}  // namespace

DimensionPick dimension_pick(const sketch::Sketch& sketch, const SketchModeState& mode, Vec2 pointer,
                             double tolerance) {
    return cad::dimension_pick(sketch, mode.dimension_first_pick, mode.dimension_target.has_value(), pointer,
                               tolerance);
}

void add_sketch_dimension(SketchContext context, const SketchId& sketch_id, const DimensionTarget& target, Vec2 label,
                          DimensionOrientation orientation) {
    const sketch::Sketch* current = find_part_sketch(context, sketch_id);
    if (!current) return;
    // Works from the unchanged sketch; in the Added case it returns a whole edited sketch, which
    // undo_add_dimension then receives.
    DimensionLanding landing = land_dimension(*current, target, label, orientation);
    SketchModeState& m = sketch_mode(context);
    if (const auto* refused = std::get_if<dimension_landing::Refused>(&landing)) {
        // A refusal without a reason leaves the current status text standing.
        if (!refused->reason.empty()) context.status_text = std::string(refused->reason);
        return;
    }
    if (const auto* existing = std::get_if<dimension_landing::Existing>(&landing)) {
        // No second dimension is made: the existing one gets its label previewed at the click, is
        // selected and opens for editing.
        preview_label_move(context, sketch_id, *current, existing->id, existing->label_offset);
        m.selected_dimension = existing->id;
        open_dimension_editor(context, sketch_id, existing->id);
        context.status_text = std::string(kPlaced);
        request_rebuild(context.session);
        return;
    }
    auto& added = std::get<dimension_landing::Added>(landing);
    undo_add_dimension(context.session.part_history(), context.session.part, sketch_id, std::move(added.sketch));
    m.selected_dimension = added.id;
    if (added.driving) {
        open_dimension_editor(context, sketch_id, added.id);
        context.status_text = std::string(kPlaced);
    } else {
        // A driven dimension opens no editor, so a pending label move is committed here directly.
        commit_label_move(context);
        context.status_text = std::string(kDriven);
    }
    request_rebuild(context.session);
}

void dimension_tool_click(SketchContext context, const SketchId& sketch_id, Vec2 pointer, double tolerance,
                          DimensionModifiers keys) {
    const sketch::Sketch* sketch = find_part_sketch(context, sketch_id);
    if (!sketch) return;
    SketchModeState& m = sketch_mode(context);
    // The pick has to be made before the next line empties dimension_target, because
    // dimension_pick takes into account whether a target is waiting.
    const DimensionPick pick = dimension_pick(*sketch, m, pointer, tolerance);
    // Taken out up front, so each path that should keep waiting must put it back. A placing click
    // therefore leaves no target behind, even if the dimension is refused.
    std::optional<DimensionTarget> waiting = std::exchange(m.dimension_target, std::nullopt);
    const SketchEntityId* picked_entity = std::get_if<SketchEntityId>(&pick);
    const bool picked_line = picked_entity && is_line(*sketch, *picked_entity);

    if (!waiting) {
        const DimensionPick first = std::exchange(m.dimension_first_pick, std::monostate{});
        if (std::holds_alternative<std::monostate>(first)) {
            if (const PointRef* p = std::get_if<PointRef>(&pick)) {
                m.dimension_first_pick = *p;
            } else if (picked_entity) {
                m.dimension_target = entity_dimension_target(*sketch, *picked_entity, pointer);
                // A line gets its own target at once but also stays as the first pick, so a click
                // on a second line can still turn it into a dimension between the two.
                if (picked_line) m.dimension_first_pick = *picked_entity;
            }
            return;
        }
        if (const PointRef* a = std::get_if<PointRef>(&first)) {
            const PointRef* b = std::get_if<PointRef>(&pick);
            // Put back before the checks, so a click that hits no point, or the same point again,
            // keeps the first point for another try.
            m.dimension_first_pick = first;
            if (!b) return;
            if (*a == *b) {
                context.status_text = "Select a different point for the second Smart Dimension pick";
                return;
            }
            m.dimension_first_pick = std::monostate{};
            m.dimension_target = dimension_target::Points{*a, *b};
            return;
        }
        // Of the values this function stores as a first pick, only a line is left here. It is kept
        // for the next click unless a pair is formed.
        const SketchEntityId& line = std::get<SketchEntityId>(first);
        if (picked_line && *picked_entity != line) {
            if (auto pair = line_pair_target(*sketch, line, *picked_entity)) {
                m.dimension_target = pair;
                return;
            }
            context.status_text = std::string(kDimensionNeedsDistinctLines);
        }
        m.dimension_first_pick = first;
        return;
    }

    if (const SketchEntityId* line = std::get_if<SketchEntityId>(&m.dimension_first_pick);
        line && picked_line && *picked_entity != *line) {
        if (auto pair = line_pair_target(*sketch, *line, *picked_entity)) {
            m.dimension_target = pair;
            m.dimension_first_pick = std::monostate{};
        } else {
            // The pair was not possible, so the first line's own dimension goes on waiting and its
            // first pick stays as it was.
            m.dimension_target = waiting;
            context.status_text = std::string(kDimensionNeedsDistinctLines);
        }
        return;
    }
    // Any other click places the label, even one on empty space or on the same line again.
    m.dimension_first_pick = std::monostate{};
    const DimensionOrientation orientation = dimension_orientation_flags(*sketch, *waiting, pointer, keys);
    add_sketch_dimension(context, sketch_id, *waiting, pointer, orientation);
}

}  // namespace cad::ui
