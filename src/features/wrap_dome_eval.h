#pragma once
// Wraps and domes: a sketch embossed, debossed or scribed onto a planar or cylindrical face, and a
// spherical or elliptical cap on a circular planar face.

#include <expected>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"

namespace cad {

// One block of a sketch wrapped around a cylinder: the sketch x range it covers and the y ranges
// (each from < to) of the sketch's inside at the middle of that range.
struct WrapSlice {
    double x_start = 0;
    double x_end = 0;
    std::vector<std::pair<double, double>> spans;
    friend bool operator==(const WrapSlice&, const WrapSlice&) = default;
};

// The blocks that approximate `contour` (null when the sketch has none) wrapped on a cylinder of
// `radius` between `inner` and `outer`: one block for an axis-aligned rectangle, otherwise up to 32
// slices of equal width, each cut by the contour's chords at its middle.
std::expected<std::vector<WrapSlice>, CadError> wrap_slices(const FeatureNode& node, const Contour* contour,
                                                            double radius, double inner, double outer);

// The target body with the sketch added (Emboss, Scribe) or removed (Deboss) over the face.
// Leaves exactly the answer's body in the store on success and nothing on failure.
FeatureBuildResult wrap_feature(const FeatureBuildContext& context, const FeatureNode& node, const WrapFeature& def);
// The target body with a cap on a planar face bounded by one circle, or the cap sunk into it.
FeatureBuildResult dome_feature(const FeatureBuildContext& context, const FeatureNode& node, const Dome& def);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const WrapFeature& def) {
    return wrap_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Dome& def) {
    return dome_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
inline CheckMessage kind_value_rules(const WrapFeature&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const Dome&) { return std::nullopt; }

}  // namespace cad
