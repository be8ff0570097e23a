#pragma once
// A sketch on the Top plane holding the given entities, open for editing in the state: what the
// sketch-mode tests start from.
#include <initializer_list>
#include <utility>

#include "document/history.h"
#include "ui/app_state.h"

namespace cad::ui::test {

inline SketchId open_sketch_on_top(AppState& state,
                                   std::initializer_list<std::pair<SketchEntityId, sketch::EntityGeo>> entities) {
    SketchNode node{"Sketch1", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, true};
    for (const auto& [id, geo] : entities) node.sketch.entities[id] = sketch::Entity{geo};
    const SketchId id = add_sketch(state.part, std::move(node));
    state.editor_mode = EditorMode::Sketch;
    state.active_sketch = id;
    return id;
}

}  // namespace cad::ui::test
