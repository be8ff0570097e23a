#pragma once

#include "ui/state/sketch_context.h"
// The sketch part of the Properties panel in sketch mode: the relations that fit the sketch
// selection ("Add Relations"), the revolve axis mark of a construction line and the weight of a
// conic, each click applied as one undo step once the sections are drawn. The panel draws it
// above the relations panel; it is the only place these sections appear. Draws nothing outside
// sketch mode or without the edited sketch. UI thread.

namespace cad::ui {

class UiContext;

void sketch_entity_properties(UiContext& ctx, SketchContext context);

}  // namespace cad::ui
