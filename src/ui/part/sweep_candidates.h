#pragma once
// Two small decisions the page commands take while building their lists: which sketches the
// Sweep page offers as paths, and which viewport selection item an entry of a selection box
// names, so that the graphics area can highlight the box's entries. Pure functions of their
// inputs, called once per candidate or entry whenever a list is built. UI thread only.

#include <optional>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "ui/kit/list_building.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

// Whether the Sweep page offers `sketch` as a path: never the profile nor the current sketch
// path; a sketch the document does not hold, or one whose profile fails to build or has no
// closed contour, is offered; a sketch with a closed contour is a profile, not a path. The
// contours are counted once per sketch revision.
bool is_sweep_path_candidate_cached(const std::optional<SketchId>& profile, const SweepPathChoice& path,
                                    const Document& part, const SketchId& sketch);

// The selection item a box entry names in the last rebuild: a face, edge or vertex resolved in
// its feature's result (a planar-face plane always as a face), a standard plane, a datum plane's
// feature; none for an entry that no longer resolves or whose feature has no result, and for
// the constructed planes.
std::optional<SelectionItem> selection_box_entry_item(const BoxItem& entry, const FeatureOutcomes& results);

}  // namespace cad::ui
