#pragma once
// What the sketch context toolbar remembers between frames: the selection it was placed for,
// where it stands, the view it was placed in, whether the pointer has come near it and whether
// it was dismissed. Held by SketchTabState; UI thread.

#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "viewport/camera.h"

namespace cad::ui {

struct ContextToolbarCache {
    std::vector<std::variant<SketchEntityId, sketch::PointRef>> selection;
    Pos2 position;  // top-left corner, screen points
    Camera view;    // the camera when it was placed; any change of view dismisses it
    bool near = false;
    bool dismissed = false;
};

}  // namespace cad::ui
