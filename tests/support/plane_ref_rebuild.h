#pragma once
// The datum replacement of a plane reference against an evaluation context's document and
// results, as the tests ask it of one feature's context.

#include <cstdint>

#include "features/plane_eval.h"

namespace cad {

inline PlaneRef plane_ref_rebuild(const FeatureBuildContext& context, const PlaneRef& plane, std::uint32_t depth = 0) {
    return plane_ref_rebuild(context.document, context.results, plane, depth);
}

}  // namespace cad
