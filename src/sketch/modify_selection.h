#pragma once
// What sketch mode's modify tools read off a selection of a sketch: the entity each item names,
// the chain an offset takes, the construction line a mirror takes, and whether the pick is one
// corner that a fillet or chamfer can round or cut, with the text that says what is wrong when it
// is not. Pure functions over the sketch, any thread.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/relation_commands.h"
#include "sketch/sketch.h"

namespace cad {

// The entity an item names: the entity itself, or the entity of a point.
const SketchEntityId& selection_item_entity(const SketchSelectionItem& item);

// The entity each selection item names, in selection order, each entity once.
std::vector<SketchEntityId> selected_entities(const std::vector<SketchSelectionItem>& selection);
// The selected lines, circles and arcs of the sketch, in selection order (repeats kept: the
// offset drops them itself).
std::vector<SketchEntityId> offset_entity_list(const sketch::Sketch& sketch,
                                               const std::vector<SketchSelectionItem>& selection);

// None when the entities are one usable corner (two lines meeting at an end point) or nothing is
// picked yet; else the text that says what is wrong with the pick.
std::optional<std::string> corner_selection_problem(const sketch::Sketch& sketch,
                                                    std::span<const SketchEntityId> entities);

// What the modify panel reads off the sketch selection.
struct ModifySelection {
    std::vector<SketchEntityId> entities;  // each selected entity once, in selection order
    std::vector<SketchEntityId> offset_chain;
    std::vector<SketchEntityId> construction_lines;
    bool corner = false;              // exactly two entities, two lines that meet at an end
    std::optional<std::string> hint;  // the corner-selection prompt of Fillet and Chamfer
};
ModifySelection modify_selection(const sketch::Sketch& sketch, const std::vector<SketchSelectionItem>& selection);
// Mirror needs the axis (exactly one construction line) and at least one more entity.
bool mirror_enabled(const ModifySelection& facts);

}  // namespace cad
