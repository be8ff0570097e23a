#include "ui/state/selection_item.h"

#include <algorithm>

namespace cad::ui {

// ---- the selection ---------------------------------------------------------------------------

bool same_selection_item(const SelectionItem& a, const SelectionItem& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case SelectionKind::Body:
        case SelectionKind::Feature:
        case SelectionKind::Sketch: return a.id == b.id;
        case SelectionKind::Face:
        case SelectionKind::Edge:
        case SelectionKind::Vertex: return a.index == b.index && a.id == b.id;
        case SelectionKind::SketchEntity: return a.id == b.id && a.entity == b.entity;
        case SelectionKind::ReferencePlane: return a.plane == b.plane;
        case SelectionKind::None: return true;
    }
    return false;
}

bool selection_contains(const SelectionItem& item, std::span<const SelectionItem> list) {
    return std::any_of(list.begin(), list.end(), [&](const SelectionItem& x) { return same_selection_item(item, x); });
}

std::string_view pick_filter_name(PickFilter filter) {
    switch (filter) {
        case PickFilter::Faces: return "Faces";
        case PickFilter::Edges: return "Edges";
        case PickFilter::Vertices: return "Vertices";
        default: return "All";
    }
}

}  // namespace cad::ui
