#pragma once
// The feature evaluator: the one FeatureBuilder of the program. Per call it runs the datum-order
// check, picks the evaluation of the feature's kind and answers the new body, the reference
// geometry, or the feature's error. It keeps no state, so one evaluator serves every rebuild
// and every thread of a parallel pass.

#include <cstddef>
#include <optional>
#include <vector>

#include "document/check_message.h"
#include "document/feature_def.h"
#include "document/rebuild_records.h"

namespace cad {

class FeatureEvaluator final : public FeatureBuilder {
public:
    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override;
    // With the constructed planes.
    PlaneResolution plane_resolution(const FeatureOutcomes& outcomes) const override;
    // From the conversion's classified sheet.
    std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                  std::size_t position, const FeatureNode& node,
                                                  std::optional<double> allowance_override_mm) const override;
};

// The evaluator shared by the program's rebuilds.
const FeatureBuilder& feature_evaluator();

// The first failing value rule of the definition's kind, or none: the kind's own kind_value_rules,
// declared with its evaluate_kind in its family header. Pure: it reads the definition alone, so it
// serves every page, the preview and OK alike.
CheckMessage feature_value_refusal(const FeatureDef& def);

}  // namespace cad
