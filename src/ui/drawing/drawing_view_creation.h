#pragma once
// The view tools' clicks on the sheet turned into new views of the live source model: a model
// view of the chosen orientation and scale, a view projected from a parent towards the side of it
// that was clicked, and an auxiliary view across a picked straight edge. Each checks that the
// drawing still has its live source, works out the new view's axes, gathers the source's shapes,
// has them copied into place and projected (drawing_view_projection.h), and answers the status
// text or the refusal; the copies are given back to the kernel on every path.
//
// UI thread, in drawing mode, on the live tab's state. A refusal leaves the sheets unchanged.

#include <expected>
#include <string>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_orientation_chain.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// The axes of a model view of `orientation`: the fixed ones of a standard orientation, the
// viewport camera's for Current, the source document's named view for Named (the assembly's when
// the drawing came from the assembly). "Model View: the model's current view has no usable
// orientation", "Model View: the model has no named view '{}'", "Model View: the named view '{}'
// has no usable orientation".
std::expected<ViewAxes, std::string> model_view_axes(ConstDrawingContext context,
                                                     const ModelViewOrientation& orientation);

// A model view of the Model View tool's orientation and scale centred on (x, y), one undo step;
// with "Auto-start projected view" on, the Projected View tool then starts from it.
// "Placed {label}" (and the paper warning, and the tool's prompt), or the refusal.
std::expected<std::string, std::string> create_model_view(DrawingContext context, double x, double y);

// A view projected from `parent` towards the side of it that (x, y) lies on; the Projected View
// tool stays active. "Placed projected view from {}; click another side to place more, Esc to
// finish", or the refusal.
std::expected<std::string, std::string> create_projected_view(DrawingContext context, ViewId parent, double x,
                                                              double y);

// An auxiliary view across the Auxiliary View tool's picked edge, on the side of (x, y); the tool
// state is cleared after it. "Placed auxiliary view from {}", or the refusal (a pick whose view
// went is dropped).
std::expected<std::string, std::string> create_auxiliary_view(DrawingContext context, double x, double y);

}  // namespace cad::ui
