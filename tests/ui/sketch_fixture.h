#pragma once
// A sketch on the Top plane holding the given entities, open for editing in the state: what the
// sketch-mode tests start from.
#include <initializer_list>
#include <utility>

#include "app_fixture.h"
#include "document/history.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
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

// A test application's state with room for one open sketch and the ids its entities take.
class OpenSketchTest : public cad::test::TempDirTest {
protected:
    AppState state = test_app_state(dir);
    SketchId sketch_id;
    SketchEntityId line = cad::test::fixed_id<SketchEntityId>(0x10);
    SketchEntityId circle = cad::test::fixed_id<SketchEntityId>(0x20);
};

}  // namespace cad::ui::test
