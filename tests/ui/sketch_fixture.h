#pragma once
// What the sketch-mode tests start from: a sketch open for editing in a test application's state.
#include <initializer_list>
#include <utility>

#include "app_fixture.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/state/app_state.h"

namespace cad::ui::test {

// A sketch on the Top plane holding the given entities, open for editing in the state.
inline SketchId open_sketch_on_top(AppState& app,
                                   std::initializer_list<std::pair<SketchEntityId, sketch::EntityGeo>> entities) {
    SketchNode node{"Sketch1", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, true};
    for (const auto& [id, geo] : entities) node.sketch.entities[id] = sketch::Entity{geo};
    const SketchId id = add_sketch(app.active_session().part, std::move(node));
    app.active_session().editor_mode = EditorMode::Sketch;
    app.active_session().active_sketch = id;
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

// The painting and dragging tests: sketch mode on one sketch (its origin only) of the active part,
// seen through the pixel tests' top camera in a 400 x 200 view, so that sketch (x, y) is pixel
// (200 + x / 2, 100 - y / 2).
inline const Rect kSketchView{{0, 0}, {400, 200}};

inline Pos2 sketch_pixel(Vec2 p) { return {static_cast<float>(200 + p[0] / 2), static_cast<float>(100 - p[1] / 2)}; }

class SketchModeTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
        state.active_session().part.sketches.emplace(
            id, SketchNode{.name = "Sketch1", .sketch = sketch::new_sketch(), .visible = true});
        state.active_session().editor_mode = EditorMode::Sketch;
        state.active_session().active_sketch = id;
    }
    sketch::Sketch& sk() { return state.active_session().part.sketches.at(id).sketch; }
    SketchEntityId add(sketch::EntityGeo geo, bool construction = false, bool fixed = false) {
        return sketch::add_entity(sk(), sketch::Entity{std::move(geo), construction, fixed});
    }

    AppState state = test_app_state(dir);
    SketchId id = SketchId::new_id();
};

}  // namespace cad::ui::test
