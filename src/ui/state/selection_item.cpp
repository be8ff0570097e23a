/*
 * Compares selection items, turns them into the picks the model's rules read, and names the pick
 * filters. Equality is defined once, in same_selection_item, and selection_contains applies it
 * along a list; model_picks likewise runs model_pick over a list. Nothing is stored between calls.
 */
#include "ui/state/selection_item.h"

#include <algorithm>

namespace cad::ui {

// ---- the selection ---------------------------------------------------------------------------

ModelPick model_pick(const SelectionItem& item) {
    const auto kind = [&] {
        switch (item.kind) {
            case SelectionKind::Face: return ModelPick::Kind::Face;
            case SelectionKind::Edge: return ModelPick::Kind::Edge;
            case SelectionKind::Vertex: return ModelPick::Kind::Vertex;
            case SelectionKind::SketchEntity: return ModelPick::Kind::SketchEntity;
            case SelectionKind::ReferencePlane: return ModelPick::Kind::ReferencePlane;
            // Body, sketch, feature and None items all end here; their id is still copied into the
            // pick.
            default: return ModelPick::Kind::Other;
        }
    }();
    return ModelPick{kind, item.id, item.entity, item.index, item.plane};
}

std::vector<ModelPick> model_picks(std::span<const SelectionItem> items) {
    std::vector<ModelPick> picks;
    picks.reserve(items.size());
    for (const SelectionItem& item : items) picks.push_back(model_pick(item));
    return picks;
}

bool same_selection_item(const SelectionItem& a, const SelectionItem& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case SelectionKind::Body:
        case SelectionKind::Feature:
        case SelectionKind::Sketch: return a.id == b.id;
        case SelectionKind::Face:
        case SelectionKind::Edge:
        // The index alone does not tell elements apart: face 3 of one instance and face 3 of
        // another differ only in id.
        case SelectionKind::Vertex: return a.index == b.index && a.id == b.id;
        case SelectionKind::SketchEntity: return a.id == b.id && a.entity == b.entity;
        case SelectionKind::ReferencePlane: return a.plane == b.plane;
        // Two None items are equal whatever their other fields hold.
        case SelectionKind::None: return true;
    }
    // Reached only with a kind outside the enumeration, which therefore equals nothing, itself
    // included.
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
