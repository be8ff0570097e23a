#pragma once
// What the rebuild needs to know about a feature before it builds it: the ids its definition
// depends on, the body it builds on (its target), the datum-order check, and the plan of a
// parallel pass (what every feature waits for and which body it is predicted to produce). The
// functions only read their arguments; the plan lives for one pass.
//
// A body made by a feature carries that feature's id, so body ids and feature ids share one
// id space here: `BodyId` values are compared with features by their bytes.

#include <algorithm>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// What the planner and the target resolution read of one feature outcome.
struct OutcomeBody {
    std::optional<BodyId> body_id;  // the body the outcome's shape belongs to
    bool has_shape = false;         // the outcome holds a live shape
    friend bool operator==(const OutcomeBody&, const OutcomeBody&) = default;
};

using OutcomeBodies = std::unordered_map<FeatureId, OutcomeBody>;

// The body id recorded in the outcome of a feature; none without an outcome or without a body.
using OutcomeBodyLookup = std::function<std::optional<BodyId>(const FeatureId&)>;

// Over any outcome map whose records carry `body_id` (the planner's or the rebuild's own).
template <class Outcomes>
OutcomeBodyLookup outcome_body_lookup(const Outcomes& outcomes) {
    return [&outcomes](const FeatureId& id) -> std::optional<BodyId> {
        auto it = outcomes.find(id);
        if (it == outcomes.end()) return std::nullopt;
        return it->second.body_id;
    };
}

inline FeatureId feature_id_of(const BodyId& body) { return FeatureId(body.bytes()); }
inline BodyId body_id_of(const FeatureId& feature) { return BodyId(feature.bytes()); }

// The body id of member `k` of a weldment (in path order): the first member carries the
// weldment's own id, every further one an id worked out from the weldment's id and `k` alone, so
// a member keeps its id over rebuilds and in files while the path keeps its lines.
BodyId weldment_member_body_id(const FeatureId& weldment, std::size_t k);

// The feature that made `body`: the feature of the same id, else the weldment one of whose
// further members it is (a weldment has at most one member per entity of its path sketch); none
// when neither.
std::optional<FeatureId> body_creator(const Document& document, const BodyId& body);

// The most members the weldment can have: one per line of its path sketch long enough to make one.
std::size_t weldment_member_bound(const Document& document, const Weldment& weldment);

// The further members of every weldment of the document, each with its weldment, in history
// and path order.
std::vector<std::pair<BodyId, FeatureId>> weldment_member_creators(const Document& document);

// body_creator, or the feature of the body's own id when no feature made it.
inline FeatureId creator_feature_id(const Document& document, const BodyId& body) {
    return body_creator(document, body).value_or(feature_id_of(body));
}

// ---- dependencies ------------------------------------------------------------------------

// The history of one document looked up by id, for the many dependency lists of one pass over
// it: each feature at its first position, and each further weldment member's body id with the
// weldment that makes it (the first in history order). It borrows the document's features,
// which must not change while it is used.
class HistoryIndex {
public:
    explicit HistoryIndex(const Document& document);
    // The first node with the id, or none.
    const FeatureNode* feature(const FeatureId& id) const;
    // The weldment one of whose further members has the id's bytes as its body id, or none.
    std::optional<FeatureId> member_weldment(const FeatureId& id) const;

private:
    std::span<const FeatureNode> features_;
    std::unordered_map<FeatureId, std::size_t> first_;
    std::unordered_map<FeatureId, FeatureId> members_;
};

// Everything the definition refers to (features, bodies by the feature that made them, the
// features behind its sketches, plane references and faces), ascending, each once. It may
// hold the node's own id (a datum built on itself). One list searches the history; a caller
// that lists many features of one document indexes it once and passes the index.
std::vector<FeatureId> feature_dependencies(const Document& document, const FeatureNode& node);
std::vector<FeatureId> feature_dependencies(const Document& document, const FeatureNode& node,
                                            const HistoryIndex& index);

// Appends the ids a plane reference rests on.
void append_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out);

// A feature may only use reference geometry above it in the history: the message for the first
// datum (in dependency order) at or below it, or none.
std::optional<std::string> feature_dependencies_by_id(const Document& document, const FeatureNode& node);

// ---- target bodies -----------------------------------------------------------------------

// No target, or the body the feature builds on. Errors are DanglingReference.
using TargetBody = std::expected<std::optional<BodyId>, CadError>;

// `bodies` is the list of live bodies, oldest first.
TargetBody resolve_target_body(const Document& document, const FeatureNode& node, std::span<const BodyId> bodies,
                               const OutcomeBodyLookup& body_of);

// The body the outcome of `feature` produced.
std::expected<BodyId, CadError> resolve_feature_body(const Document& document, const OutcomeBodyLookup& body_of,
                                                     const FeatureId& feature);

// The body of the owner of `first_ref`, or `latest` without a reference. A face owner in a
// rebuild error state is refused even when an older outcome of it has a body.
TargetBody resolve_target_from_face(const Document& document, const OutcomeBodyLookup& body_of,
                                    const GeometryRef* first_ref, std::optional<BodyId> latest);

// The feature whose face a plane finally rests on, through Offset bases and datum planes, or
// none (a standard or constructed plane, a missing datum, or too deep a chain).
std::optional<FeatureId> resolve_reference_body_chain(const Document& document, const PlaneRef& plane,
                                                      std::size_t depth);

// The latest entry of `bodies` that is not a curve: one the document lists as a curve body or one
// a helix made.
std::optional<BodyId> latest_solid_body(const Document& document, std::span<const BodyId> bodies);

// The body a feature's outcome belongs to, given its target: its own id for the kinds that
// make a new body, the target for those that work on one.
std::optional<BodyId> result_body_id(const FeatureNode& node, const std::optional<BodyId>& target);

// The latest of ids[0..n) whose outcome has body `body`.
// An outcome of another body does not stop the walk.
template <class Outcomes>
std::optional<FeatureId> last_writer_of_body(const Outcomes& outcomes, std::span<const FeatureId> ids, std::size_t n,
                                             const BodyId& body) {
    if (outcomes.empty()) return std::nullopt;
    for (std::size_t i = std::min(n, ids.size()); i-- > 0;) {
        auto it = outcomes.find(ids[i]);
        if (it != outcomes.end() && it->second.body_id == body) return ids[i];
    }
    return std::nullopt;
}

// ---- the plan of a parallel pass ---------------------------------------------------------

struct DependencyPlan {
    // Per position: the features it waits for (repeats possible); empty when not built.
    std::vector<std::vector<FeatureId>> dependencies;
    std::size_t feature_count = 0;
    // Per position: builds on whatever body is newest at its turn, so it also waits for every
    // earlier change of the body list; false when not built.
    std::vector<bool> fallback;
    // Predicted body of every planned feature, and the recorded body of the others that have
    // an outcome. Only `body_id` is filled.
    OutcomeBodies predicted_outcomes;
};

// `outcomes` are those of the rebuild state; `built[i]` tells whether position i is built in
// this pass (positions beyond the list are not).
DependencyPlan build_dependency_plan(const Document& document, const OutcomeBodies& outcomes,
                                     const std::vector<bool>& built);

// ---- dependants ----------------------------------------------------------------------------

// Every other feature, in history order, that depends on `target` directly or through others.
std::vector<FeatureId> dependent_features(const Document& document, const FeatureId& target);

}  // namespace cad
