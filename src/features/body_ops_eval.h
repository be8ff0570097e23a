#pragma once
// Operations on whole bodies: combining bodies by a Boolean, splitting a body by a plane,
// knitting surface bodies, moving or copying bodies, and deleting or keeping bodies. They name
// other bodies by their ids, answer more than one body or remove bodies, so each builds its
// whole answer itself.
//
// Ownership: the target body and the shapes recorded for earlier features stay in the store,
// with one exception: the tool bodies that Combine and Knit consume are released, and only once
// the operation has succeeded, so a failure leaves every body as it was. Every other shape an
// evaluation makes is released before it returns, on success and on failure.

#include <expected>
#include <span>
#include <vector>

#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_body.h"
#include "document/rebuild_records.h"

namespace cad {

// The current shape of every body, in order; the first body without one ends it with its error
// (body_list's) and nothing collected so far is answered.
std::expected<std::vector<ShapeHandle>, CadError> collect_body_handles(const FeatureBuildContext& context,
                                                                       const FeatureNode& node,
                                                                       std::span<const BodyId> bodies);

// Applies the tools in order (repeats dropped) to the target body with one reporting Boolean
// each; the answer's face history follows the target's faces through all of them, and
// `removed_bodies` lists the tools.
FeatureBuildResult combine_feature(const FeatureBuildContext& context, const FeatureNode& node, const Combine& combine);

// The target body cut in two by the plane: `body` is the piece on the side the plane's normal
// points to, the other piece the one extra body.
FeatureBuildResult split_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                      const SplitBody& split);

// The target surface body knitted with the other listed bodies, which it consumes.
FeatureBuildResult knit_feature(const FeatureBuildContext& context, const FeatureNode& node, const Knit& knit);

// Without copies the bodies are moved (the first becomes `body`, the others extra bodies);
// with n copies every body is placed 1..n times over and the copies are extra bodies, the
// target body staying as it is.
FeatureBuildResult move_copy_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const MoveCopyBody& move);

// Answers only `removed_bodies`: the named bodies, or with `keep` every other body that exists.
FeatureBuildResult delete_keep_body_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                            const DeleteKeepBody& bodies);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Combine& def) {
    return combine_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const SplitBody& def) {
    return split_body_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Knit& def) {
    return knit_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const MoveCopyBody& def) {
    return move_copy_body_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const DeleteKeepBody& def) {
    return delete_keep_body_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
inline CheckMessage kind_value_rules(const Combine&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const SplitBody&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const Knit&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const MoveCopyBody&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const DeleteKeepBody&) { return std::nullopt; }

}  // namespace cad
