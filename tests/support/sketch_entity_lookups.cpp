/*
 * Looks entities up by id in a sketch's map, without changing the sketches.
 */
#include "support/sketch_entity_lookups.h"

namespace cad::test {

std::optional<sketch::EntityGeo> sketch_entity_geometry(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return std::nullopt;
    return it->second.geo;
}

bool sketch_entity_changed(const sketch::Sketch& before, const sketch::Sketch& after, const SketchEntityId& id) {
    const auto a = before.entities.find(id);
    const auto b = after.entities.find(id);
    const bool in_before = a != before.entities.end(), in_after = b != after.entities.end();
    if (in_before != in_after) return true;
    // Reached when both versions agree on presence; an id found in neither counts as unchanged,
    // and the test of in_before keeps end iterators from being dereferenced.
    return in_before && !(a->second == b->second);
}

}  // namespace cad::test
