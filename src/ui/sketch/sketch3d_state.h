#pragma once
// What 3D sketch mode remembers between frames: the chosen tool, the start of a line waiting for
// its second click, the point under the pointer and the floating tool panel's last rectangle. The
// sketch itself stays in the part document; every change to it is an undo step. Held by
// `SketchTabState::sketch3d`; UI thread only.

#include <cstdint>
#include <optional>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

enum class Sketch3dTool : std::uint8_t { Point = 0, Line = 1 };

// What the point under the pointer came from: the working plane or an existing 3D sketch point.
enum class Sketch3dSnap : std::uint8_t { Plane, SketchPoint };

struct Sketch3dHover {
    Vec3 point{0, 0, 0};
    Sketch3dSnap snap = Sketch3dSnap::Plane;
    friend bool operator==(const Sketch3dHover&, const Sketch3dHover&) = default;
};

struct Sketch3dModeState {
    Sketch3dTool tool = Sketch3dTool::Point;
    std::optional<Vec3> line_start;
    std::optional<Sketch3dHover> hover;
    // Where the tool panel stood last frame: clicks inside it place nothing.
    std::optional<Rect> panel_rect;
};

}  // namespace cad::ui
