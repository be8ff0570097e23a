#pragma once
// A page's stored annotations turned into sheet geometry, each kind into its own layer: notes
// ("NOTES"), balloons ("BALLOONS"), centre marks ("CENTER_MARKS"), centrelines ("CENTERLINES"),
// hole callouts ("HOLE_CALLOUTS") and the GD&T family ("GD&T": feature control frames, datum
// features, surface-finish and weld symbols). Edge references resolve against the page's views.
// An annotation that cannot be drawn is left out; only balloons in strict mode fail.
// Pure functions; any thread.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/annotations.h"
#include "drawing/drawing_ir.h"

namespace cad {

using BalloonItemMap = std::map<ComponentId, std::uint64_t>;

// Draws `annotations` in order into `sheet` at sheet scale `scale`. Balloons need `items` (no
// map: no balloons); with `strict`, a balloon without an item or a finite position ends the
// rendering with an error, keeping what was drawn before it.
std::expected<void, CadError> render_annotation_layers(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                       const std::vector<DrawingAnnotation>& annotations,
                                                       const BalloonItemMap* items, bool strict, double scale);

// With a BOM snapshot: the snapshot is validated first, then its component items number the
// balloons strictly. Without one no balloon is drawn.
std::expected<void, CadError> render_page_annotations(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                      const DrawingAnnotations& annotations,
                                                      const std::optional<DrawingBom>& bom, double scale);

// Where a GD&T symbol (feature control frame, datum feature, surface finish, weld symbol) is
// drawn, which is what a click on it finds rather than the end of its leader; none for every
// other kind.
std::optional<DrawingPoint> gdt_symbol_position(const DrawingAnnotation& annotation);

}  // namespace cad
