#pragma once
// The selection toolbar that the last plain click on a face or an edge of the part view asked for
// (ui/view3d/selection_toolbar.h draws it). Part mode keeps it from one click to the next.

#include <cstdint>
#include <vector>

#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"
#include "ui/state/selection_item.h"
#include "viewport/camera.h"

namespace cad::ui {

enum class SelectionToolbarKind : std::uint8_t { Face = 0, Edge = 1 };

// One button of the bar as it was last drawn, in view coordinates: the view routes the clicks on
// it (the bar takes no input of its own, so a Shift or Ctrl click beside a face reaches the model).
struct SelectionToolbarButton {
    Rect rect;
    CommandKind command = CommandKind::NewSketchOnSelectedFace;
    friend bool operator==(const SelectionToolbarButton&, const SelectionToolbarButton&) = default;
};

// The bar belongs to one picked face or edge seen in one view: it shows while that item is the
// whole selection and the view is the one it was picked in (the bar stands beside a point of the
// model, which another view moves elsewhere).
struct SelectionToolbarRequest {
    Pos2 at;  // the clicked point, in view coordinates
    SelectionToolbarKind kind = SelectionToolbarKind::Face;
    SelectionItem item;                           // the face or edge it was asked for
    Camera camera;                                // the view it was asked in
    std::vector<SelectionToolbarButton> buttons;  // as last drawn
    friend bool operator==(const SelectionToolbarRequest&, const SelectionToolbarRequest&) = default;
};

}  // namespace cad::ui
