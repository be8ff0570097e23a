/*
 * Compares and sorts delete targets by their kind, which decides whether the number or the
 * identifier tells two targets apart.
 */
#include "document/delete_target.h"

namespace cad {

bool same_delete_target(const DeleteTarget& a, const DeleteTarget& b) {
    if (a.kind != b.kind) return false;
    // For these two kinds the identifier is not compared.
    if (a.kind == DeleteTargetKind::DrawingView || a.kind == DeleteTargetKind::DrawingSheet) {
        return a.number == b.number;
    }
    return a.id == b.id;
}

bool is_part_target(const DeleteTarget& target) {
    return target.kind == DeleteTargetKind::Feature || target.kind == DeleteTargetKind::Sketch ||
           target.kind == DeleteTargetKind::Sketch3d;
}

}  // namespace cad
