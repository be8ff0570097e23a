#pragma once
// The Rip feature: chosen straight corner edges of a thin-walled solid opened into gaps, so that
// Insert Bends can later unfold the part. The boxes come from build_rip; this evaluation checks
// the request, resolves the edges on the current body, cuts the boxes out one by one and makes
// sure every cut took material away. A body that already is sheet metal is refused: its
// corners are ripped inside the conversion instead.
//
// Runs on the evaluating thread (a rebuild worker) or, for the page's check, on the user
// interface thread. Every working body made here is released on every failure path; the
// context's current body is never released.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"

namespace cad {

// The feature error "Rip: {text}" carrying the node's id.
CadError rip_feature_error(const FeatureNode& node, std::string text);

// The feature that made sheet metal of the body the result of `feature` holds: the last Base
// Flange (whose body that is), Convert to Sheet Metal or Insert Bends (whose result holds that
// body) at or before `feature` in the history, not suppressed and with a result. None when
// `feature` has no result with a body, or no such feature precedes it.
std::optional<FeatureId> sheet_metal_source(const Document& document, const FeatureOutcomes& results,
                                            const FeatureId& feature);

// The name of the first feature before `position`, not suppressed, that is the Base Flange,
// Convert to Sheet Metal or Insert Bends `source` names; none otherwise.
std::optional<std::string> sheet_metal_source_name(std::span<const FeatureNode> features,
                                                   const FeatureOutcomes& results, const FeatureId& source,
                                                   std::size_t position);

// The edge references as distinct edge indices of `topology`, in first-seen order: "Rip: item
// {k} is not an edge", "Rip: edge {k} no longer matches the model", k counting every pick.
std::expected<std::vector<std::uint32_t>, CadError> rip_edge_indices(const FeatureNode& node,
                                                                     const TopologyDescription& topology,
                                                                     std::span<const GeometryRef> edges);

// The current body with every edge ripped. Refusals, in order: "Rip requires an existing body",
// "Rip: select the edges to rip", "Rip: the body is already sheet metal ('{}'); rip its
// corners in Convert to Sheet Metal or Insert Bends instead", the kernel's text when the body
// cannot be described, rip_edge_indices' texts, "Rip: {}" around build_rip's refusals, the
// kernel's text when a box cannot be built or cut or a volume measured, "Rip: edge {k} has no
// material to rip" (k counting distinct edges).
std::expected<ShapeHandle, CadError> rip_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                 std::span<const GeometryRef> edges, double gap_mm);

// The Rip page's check at history position `position`, over the results of the last rebuild:
// the body the first edge's owner left (its latest result before the position), the
// sheet-metal refusal, each edge resolved on that body and the boxes computed. The number of
// rips, or the first failure's text without the "Rip: " prefix ("select the edges to rip",
// "edge {} no longer matches the model", "the rip gap must be at least 0.001 mm", ...). No
// kernel work: the topology comes from the results.
std::expected<std::size_t, std::string> rip_count_at(const Document& document, const FeatureOutcomes& results,
                                                     std::size_t position, const Rip& rip);

}  // namespace cad
