#pragma once
// The sketch part of the Properties panel in sketch mode: the relations that fit the sketch
// selection ("Add Relations"), the revolve axis mark of a construction line and the weight of a
// conic. Draws nothing outside sketch mode. UI thread.

namespace cad::ui {

struct AppState;
class UiContext;

void sketch_entity_properties(UiContext& ctx, AppState& state);

}  // namespace cad::ui
