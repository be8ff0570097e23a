#pragma once
// STAND-IN: resolve_bend_allowance (tables). The sketched jog and bend resolve their allowance
// through this until the shared one is on this branch: the record's override, else the K-factor
// formula; the part's allowance and deduction tables are not read yet.

#include <expected>

#include "cad_core/error.h"
#include "document/document.h"

namespace cad::fold_stand_in {

inline std::expected<double, CadError> resolve_bend_allowance(const Document&, double thickness_mm,
                                                              const BendRecord& bend) {
    if (bend.allowance_override_mm) return *bend.allowance_override_mm;
    return bend.angle * (bend.radius + bend.k_factor * thickness_mm);
}

}  // namespace cad::fold_stand_in
