#pragma once
// One entity of a sketch by id, and whether it differs between two versions of the sketch, for
// the tests that follow an entity through an edit.

#include <optional>

#include "cad_core/ids.h"
#include "sketch/sketch.h"

namespace cad::test {

// The geometry of the sketch's entity with that id, copied, or none.
std::optional<sketch::EntityGeo> sketch_entity_geometry(const sketch::Sketch& sketch, const SketchEntityId& id);
// Whether the entity differs between the two versions: flags, kind or any coordinate (exactly),
// or present in only one of them.
bool sketch_entity_changed(const sketch::Sketch& before, const sketch::Sketch& after, const SketchEntityId& id);

}  // namespace cad::test
