#pragma once
// The pages of the Revolve and Revolved Cut command: the page of the open command (its Profile
// and Axis of Revolution boxes with their candidate lists and the direction rows), the direction
// section the feature page shows for an existing Revolve, and the page shown while the command
// waits for the plane of a new profile sketch. Picks made here go through the same operations as
// picks in the graphics area. UI thread only; no state between frames.

#include <vector>

#include "document/feature_solid.h"

namespace cad::ui {

struct AppState;
struct PartContext;
struct SelectionItem;
class UiContext;

// The open Revolve command's rows, with what they choose queued as picks for the command; draws
// nothing unless the open command is a Revolve.
void revolve_rows(UiContext& ctx, PartContext context, std::vector<SelectionItem>& queued);

// "Blind"/"Mid-Plane", "Direction 2" and, while Blind with Direction 2, "Angle 2", bound to the
// direction of an existing Revolve. True when the direction changed (and was written).
bool revolve_angle_section(UiContext& ctx, RevolveDirection& direction);

// The standard planes and the unused closed sketches to start a revolve profile from, while the
// profile command waits for its plane; a choice becomes the whole selection and goes on as if
// it had been picked in the graphics area.
void new_sketch_plane_page(UiContext& ctx, AppState& app);

}  // namespace cad::ui
