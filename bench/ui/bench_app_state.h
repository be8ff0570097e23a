#pragma once
// The application state the user-interface benchmarks start from: the real start-up path with
// the null kernel and per-user folders that do not exist, so that no file is read or written.
#include <memory>
#include <string>

#include "document/history.h"
#include "geometry/null_kernel.h"
#include "ui/state/app_state.h"
#include "viewport/camera.h"

namespace cad::ui {

inline AppState bench_app_state() {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    return new_app_state(services, std::string("/nonexistent/korvex-bench"));
}

// Adds the sketch on Top and opens it for editing, seen from above in an orthographic view
// centred on `target` from `distance`.
inline SketchId open_bench_sketch(AppState& app, sketch::Sketch sketch, Vec3 target, double distance) {
    const SketchId id = add_sketch(app.active_session().part,
                                   SketchNode{"Sketch1", std::move(sketch), plane_ref::Reference{RefPlane::XY}, true});
    app.active_session().editor_mode = EditorMode::Sketch;
    app.active_session().active_sketch = id;
    camera_set_standard_view(app.active_session().camera, StandardView::Top);
    app.active_session().camera.projection = Projection::Orthographic;
    app.active_session().camera.target = target;
    app.active_session().camera.distance = distance;
    return id;
}

}  // namespace cad::ui
