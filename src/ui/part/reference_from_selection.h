#pragma once
// Reference points and coordinate systems made straight from the selection, with no page of
// their own: which picked faces, edges, vertices, reference points and reference axes make which
// point or frame, and the conversions of one selection item into a face, edge or vertex
// reference and into a line reference. The Properties panel's reference buttons
// (reference_point_cs_page) ask these and call the creators; each adds its feature as one undo
// step. UI thread only.

#include <optional>

#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "geometry/reference.h"
#include "ui/state/selection_item.h"

namespace cad {
struct EdgeInfo;
}

namespace cad::ui {

struct PartContext;
struct DocumentSession;
class UiContext;

// A face, edge or vertex item as a reference with the hints of the last rebuild (a face's
// centroid, normal and area, an edge's midpoint and length, a vertex's position); none for other
// items or an element the rebuild does not list.
std::optional<GeometryRef> geometry_ref_for_item(const DocumentSession& session, const SelectionItem& item);
// The edge an Edge item picks in the last rebuild's topology; null for other items or an edge the
// rebuild does not list.
const EdgeInfo* selected_edge_info(const DocumentSession& session, const SelectionItem& item);
// A straight edge, or a Reference Axis feature; none otherwise.
std::optional<LineRef> line_ref_for_item(const DocumentSession& session, const SelectionItem& item);

// The point one or two selected items define; none for any other selection.
std::optional<ReferencePointSource> reference_point_source(const DocumentSession& session);
// Origin, X axis and Y direction from exactly three selected items, in selection order.
std::optional<CoordinateSystemDef> coordinate_system_def(const DocumentSession& session);

// Add the feature (named "Point{n}" / "Coordinate System{n}"), or say on the status line what to
// select; true when a feature was added.
bool create_reference_point(PartContext context);
bool create_coordinate_system(PartContext context);

}  // namespace cad::ui
