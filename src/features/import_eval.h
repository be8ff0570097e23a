#pragma once
// Bodies from outside the part's own history: a STEP file named by path, STEP text kept in the
// part, and the rebuilt body of another part file.

#include <expected>
#include <vector>

#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_body.h"
#include "document/rebuild_records.h"

namespace cad {

// The imported shapes (consumed) united in list order, then with the target body when there is
// one; "STEP import produced no shapes" for an empty list.
std::expected<ShapeHandle, CadError> import_step_body(const FeatureBuildContext& context, const FeatureNode& node,
                                                      std::vector<ShapeHandle> shapes);

// A relative path resolves against the part's folder. The DerivedBody is united with the target
// body when there is one, with the union's face history.
FeatureBuildResult imported_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const ImportedBody& def);
FeatureBuildResult embedded_step_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                         const EmbeddedStep& def);
FeatureBuildResult derived_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const DerivedBody& def);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ImportedBody& def) {
    return imported_body_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const EmbeddedStep& def) {
    return embedded_step_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const DerivedBody& def) {
    return derived_body_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
inline CheckMessage kind_value_rules(const ImportedBody&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const EmbeddedStep&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const DerivedBody&) { return std::nullopt; }

}  // namespace cad
