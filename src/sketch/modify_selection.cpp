/*
 * Reduces a selection to entity ids and sorts these by what the sketch holds under them.
 * modify_selection gathers all the facts in one go: it removes repeats first, then derives the
 * offset chain, the construction lines and the corner verdict from that shorter list. Nothing is
 * stored between calls, so the facts must be gathered again after the sketch or the selection
 * changes.
 */
#include "sketch/modify_selection.h"

#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "sketch/chains.h"
#include "sketch/fillet_chamfer.h"

namespace cad {

// The result refers into the item itself, so it must not outlive it.
const SketchEntityId& selection_item_entity(const SketchSelectionItem& item) {
    if (const sketch::PointRef* p = std::get_if<sketch::PointRef>(&item)) return p->entity;
    return std::get<SketchEntityId>(item);
}

std::vector<SketchEntityId> selected_entities(const std::vector<SketchSelectionItem>& selection) {
    std::vector<SketchEntityId> out;
    for (const SketchSelectionItem& item : selection) {
        const SketchEntityId& id = selection_item_entity(item);
        // A linear search keeps the order of picking, which a set would lose. Both end points of
        // one line come out as one entity.
        if (std::ranges::find(out, id) == out.end()) out.push_back(id);
    }
    return out;
}

std::vector<SketchEntityId> offset_entity_list(const sketch::Sketch& sketch,
                                               const std::vector<SketchSelectionItem>& selection) {
    std::vector<SketchEntityId> out;
    for (const SketchSelectionItem& item : selection) {
        const SketchEntityId& id = selection_item_entity(item);
        const auto it = sketch.entities.find(id);
        // An id that the sketch does not hold is skipped without an error.
        if (it == sketch.entities.end()) continue;
        const sketch::EntityGeo& geo = it->second.geo;
        if (std::holds_alternative<sketch::Line>(geo) || std::holds_alternative<sketch::Circle>(geo) ||
            std::holds_alternative<sketch::Arc>(geo))
            out.push_back(id);
    }
    return out;
}

std::optional<std::string> corner_selection_problem(const sketch::Sketch& sketch,
                                                    std::span<const SketchEntityId> entities) {
    // Counts ids as given, so the caller removes repeats first. Two points of the same line then
    // count as one entity and ask for the second line.
    switch (entities.size()) {
        case 0: return std::nullopt;
        case 1: return "Pick the second line of the corner, or click its corner point.";
        case 2: {
            if (sketch::lines_share_endpoint(sketch, entities[0], entities[1])) return std::nullopt;
            // An id absent from the sketch counts as not a line and so gets the last of the texts
            // below.
            auto is_line = [&](const SketchEntityId& id) {
                const auto it = sketch.entities.find(id);
                return it != sketch.entities.end() && std::holds_alternative<sketch::Line>(it->second.geo);
            };
            if (is_line(entities[0]) && is_line(entities[1])) return "These two lines do not meet at a corner.";
            return "Pick two lines; one of these is not a line.";
        }
        default:
            return fmt::format("{} entities selected: pick exactly two lines that meet at a corner.", entities.size());
    }
}

ModifySelection modify_selection(const sketch::Sketch& sketch, const std::vector<SketchSelectionItem>& selection) {
    ModifySelection out;
    out.entities = selected_entities(selection);
    for (const SketchEntityId& id : out.entities) {
        const auto it = sketch.entities.find(id);
        if (it == sketch.entities.end()) continue;
        const sketch::EntityGeo& geo = it->second.geo;
        const bool line = std::holds_alternative<sketch::Line>(geo);
        if (line || std::holds_alternative<sketch::Circle>(geo) || std::holds_alternative<sketch::Arc>(geo))
            out.offset_chain.push_back(id);
        // A construction line is also in the offset chain, as the two lists do not exclude each
        // other.
        if (line && it->second.construction) out.construction_lines.push_back(id);
    }
    // The size test must stay in front, as it guards both index accesses.
    out.corner = out.entities.size() == 2 && sketch::lines_share_endpoint(sketch, out.entities[0], out.entities[1]);
    // The hint is empty for a good corner and for an empty selection alike; only the corner flag
    // tells them apart.
    out.hint = corner_selection_problem(sketch, out.entities);
    return out;
}

// A construction line with a circle passes; the line alone, or two construction lines, do not.
// Picking just an end point of the construction line also makes it the axis, since items were
// reduced to entities.
bool mirror_enabled(const ModifySelection& facts) {
    return facts.entities.size() >= 2 && facts.construction_lines.size() == 1;
}

}  // namespace cad
