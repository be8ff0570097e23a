#pragma once
// What the modify tools show under the pointer before a click: the span a Trim click would cut
// away, the line or arc an Extend click would make, and the corner a Fillet or Chamfer would
// round or cut. Both hovers keep what they found per entity while neither the part's revision
// nor the entity changes, so a hover frame over a large sketch measures distances and picks a
// span, and never re-runs the intersections; neither ever solves. UI thread; nothing here edits
// the document.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/sketch/core/sketch_modify_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The Trim hover of the pointer (none where a click would trim nothing), using the cache.
std::optional<TrimHover> trim_hover_at(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance);
// The Extend hover of the pointer (none where a click would extend nothing), using the cache.
std::optional<ExtendHover> extend_hover_at(SketchContext context, const SketchId& sketch, Vec2 pointer,
                                           double tolerance);
// The hover results of the frame for the active tool: recomputed while the pointer is on the
// sketch, the Trim result kept while it is not; the Extend result is never kept.
void refresh_trim_extend_hover(SketchContext context, const SketchId& sketch, std::optional<Vec2> pointer,
                               double tolerance);

// The two lines and the fillet arc or chamfer line the Fillet or Chamfer tool would leave at the
// selected corner; nothing for another tool, another selection or a refused corner.
std::vector<sketch::EntityGeo> corner_preview_geometry(ConstSketchContext context, const SketchId& sketch);

}  // namespace cad::ui
