#pragma once
// Weldments: one structural member swept along every straight line of a path sketch, with a
// square tube, angle or channel cross-section; and the closed polygon profiles that the
// members and the sheet-metal walls are outlined with.

#include <span>

#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_solid.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"

namespace cad {

// One closed contour of n lines on the plane, line i from point i to point (i + 1) mod n.
Profile weldment_profile(const Plane& plane, std::span<const Vec2> points);
// Two such contours on the plane (an outline and the hole inside it).
Profile weldment_profile(const Plane& plane, std::span<const Vec2> outer, std::span<const Vec2> inner);

// One member per line of the path of non-zero length, in path order: the first is `body`,
// the others extra bodies. Members made before a failure are released.
FeatureBuildResult weldment_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                    const Weldment& weldment);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Weldment& def) {
    return weldment_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
inline CheckMessage kind_value_rules(const Weldment&) { return std::nullopt; }

}  // namespace cad
