#pragma once
// What a new sheet-metal feature starts as: the definition each command opens its page with (the
// flange length and Jog offset the sheet suggests, 90-degree bends measured from the outer virtual
// sharp, a Base Flange's depth on an open profile), and the straight edges of the sheet bodies a
// flange or a hem is put on. Plain values; runs on the thread that owns the document.

#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "document/model_pick.h"
#include "document/rebuild_outcome.h"

namespace cad {

struct Document;

// The flange length a new Edge or Miter Flange starts with: the part's thickness plus the bend's
// share of an outer-virtual-sharp length at 90 degrees, rounded up to whole millimetres, at
// least 10 mm.
double default_flange_length(const Document& part);
// The sheet's Jog offset to start with: twice the bend radius plus the thickness plus 2 mm, or
// 10 mm without sheet parameters.
double default_jog_offset(const Document& part);

// The edge a pick names as a reference, when it is a straight edge of a result whose body is one
// of the part's sheet bodies; all such edges of the picks, in their order.
std::optional<GeometryRef> straight_sheet_edge(const Document& part, const FeatureOutcomes& outcomes,
                                               const ModelPick& pick);
std::vector<GeometryRef> straight_sheet_edges(const Document& part, const FeatureOutcomes& outcomes,
                                              std::span<const ModelPick> picks);

// The definitions the commands open their pages with.
EdgeFlange new_edge_flange(const Document& part, GeometryRef edge);
MiterFlange new_miter_flange(const Document& part, std::vector<GeometryRef> edges);
Hem new_hem(GeometryRef edge);
// On an open chain the flange takes a 20 mm depth; on a closed profile none.
BaseFlange new_base_flange(const SketchId& sketch, bool open_chain);
SketchedJog new_sketched_jog(const Document& part, const SketchId& sketch);
SketchedBend new_sketched_bend(const SketchId& sketch);

}  // namespace cad
