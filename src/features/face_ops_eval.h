#pragma once
// Face operations on the target body: moving one face along its normal, drafting faces about a
// neutral plane, and hollowing the body into a shell open at selected faces. Each resolves its
// face references on the current body (resolve_faces), reports the reference counters, and makes
// one kernel call, so the store holds exactly the answer's body more on success and nothing more
// on failure.

#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"

namespace cad {

FeatureBuildResult move_face_feature(const FeatureBuildContext& context, const FeatureNode& node, const MoveFace& move);
// The neutral plane comes from `neutral_plane` when it is set (checked against the history
// first), from the stored origin and normal otherwise; its failures read "draft neutral plane: {}".
FeatureBuildResult draft_feature(const FeatureBuildContext& context, const FeatureNode& node, const Draft& draft);
// Records every opened face in the first map of the answer's face_history, each with an empty list.
FeatureBuildResult shell_feature(const FeatureBuildContext& context, const FeatureNode& node, const Shell& shell);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const MoveFace& def) {
    return move_face_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Draft& def) {
    return draft_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Shell& def) {
    return shell_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const MoveFace& def);
CheckMessage kind_value_rules(const Draft& def);
CheckMessage kind_value_rules(const Shell& def);

}  // namespace cad
