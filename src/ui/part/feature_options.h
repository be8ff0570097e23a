#pragma once
// What the pages of the Fillet, Chamfer, Draft, Shell and Split Line kinds share or hand to
// their openers. Each kind's section lives in its page object (fillet_kind_page.cpp, ...); here
// are the tangent-propagation row Fillet and Chamfer both draw over their edge boxes, the
// fillet's edge count, the split line's projection direction that points from its sketch towards
// its faces, and the face references an opener takes from the selection.
//
// The sections keep nothing between frames except two values of the application state: the
// shared tangent-propagation flag and the remembered chamfer type. UI thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/part/option_panes.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct SelectionItem;
class UiContext;

// The "Tangent propagation" check box of box 2 or 3. Turning it on extends every listed edge along
// the edges that continue it tangentially in the last rebuild; true when the box gained items.
bool tangent_propagation_option(UiContext& ctx, PartContext context, FeatureDef& definition, std::uint8_t box);
// The same extension without the check box; true when the list grew.
bool extend_edges_tangentially(const DocumentSession& session, FeatureDef& definition);

// The number of distinct model edges a fillet's items cover in the last rebuild (a face counts
// each of its edges); none when the results are empty or an item does not resolve
// (fillet_kind_page.cpp).
std::optional<std::size_t> fillet_edge_count(const DocumentSession& session, const Fillet& fillet);

// The split line's helpers below are defined in split_line_kind_page.cpp.

// The sketches of the part a split line can project (those with a closed contour), in sketch-map
// order.
std::vector<SketchCandidate> closed_sketch_candidates(const DocumentSession& session);

// A Projection split line's direction: its sketch plane's normal turned towards the average of
// its faces' reference points ((0, 0, 1) without a sketch), negated when `reverse`. Other modes
// are left alone.
void split_line_sketch_plane(const DocumentSession& session, SplitLine& split, bool reverse);
// Whether the stored projection direction points against the unreversed one.
bool split_line_direction_reversed(const DocumentSession& session, const SplitLine& split);

// The faces among the selected items as references into the last rebuild; items that are not
// faces or do not resolve are left out.
std::vector<GeometryRef> selection_to_face_refs(const DocumentSession& session, std::span<const SelectionItem> items);

}  // namespace cad::ui
