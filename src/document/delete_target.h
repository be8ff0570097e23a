#pragma once
// One thing a deletion names: a feature, a sketch, a 3D sketch, a component, a mate, a component
// pattern, a drawing view or sheet, or a reference mesh. Every source of a delete request speaks
// in these; the part's plan of what a deletion takes with it reads them (document/deletion_plan.h).
// Plain values.

#include <cstdint>

#include "cad_core/ids.h"

namespace cad {

enum class DeleteTargetKind : std::uint8_t {
    Feature = 0,
    Sketch = 1,
    Sketch3d = 2,
    Component = 3,
    Mate = 4,
    ComponentPattern = 5,
    DrawingView = 6,
    DrawingSheet = 7,
    ReferenceMesh = 8,
};

// One thing to delete: an identifier, or for drawing views and sheets a number.
struct DeleteTarget {
    DeleteTargetKind kind = DeleteTargetKind::Feature;
    UuidBytes id{};
    std::uint64_t number = 0;

    static DeleteTarget feature(const FeatureId& f) { return {DeleteTargetKind::Feature, f.bytes()}; }
    static DeleteTarget sketch(const SketchId& s) { return {DeleteTargetKind::Sketch, s.bytes()}; }
    static DeleteTarget sketch_3d(const SketchId& s) { return {DeleteTargetKind::Sketch3d, s.bytes()}; }
    static DeleteTarget reference_mesh(const MeshRefId& m) { return {DeleteTargetKind::ReferenceMesh, m.bytes()}; }
    static DeleteTarget component_pattern(const PatternId& p) {
        return {DeleteTargetKind::ComponentPattern, p.bytes()};
    }
};

// Same kind and, by kind, the same number or the same identifier.
bool same_delete_target(const DeleteTarget& a, const DeleteTarget& b);
bool is_part_target(const DeleteTarget& target);

}  // namespace cad
