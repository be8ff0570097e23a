/*
 * pm_pick_validation walks the viewport selection and returns the first element that fits the
 * list, remembering why others were passed over so that it can explain an empty outcome. It looks
 * up each owning feature's outcome in the last rebuild, settles which body the list belongs to and
 * compares candidates by place through reference_location. selected_planar_face_ref is independent
 * of the lists. The rebuild results are the shared input: without them no pick can be accepted.
 */
#include "ui/part/feature_ref_lists.h"

#include <cmath>

#include "features/eval_utils.h"
#include "features/reference_eval.h"
#include "geometry/reference_resolve.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// Null when the last rebuild has no entry for the feature. The pointer leads into the session's
// results, so it should not be kept beyond the query.
const FeatureOutcome* outcome_of(const DocumentSession& session, const FeatureId& feature) {
    const auto it = session.rebuild_result().feature_results.find(feature);
    return it == session.rebuild_result().feature_results.end() ? nullptr : &it->second;
}

bool is_body(const FeatureOutcome& outcome) { return outcome.body.has_value() && outcome.topology != nullptr; }

double distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Compares the stored hints first, then the places in the last rebuild with a wider tolerance: a
// point that moved by 5e-7 fails the 1e-9 test but passes the 1e-6 one. The second test ignores
// the owning feature, so one element referenced through two features is still a duplicate.
bool is_duplicate(const DocumentSession& session, std::span<const GeometryRef> list, const GeometryRef& candidate) {
    const auto candidate_at = reference_location(session, candidate);
    for (const GeometryRef& ref : list) {
        if (ref.kind != candidate.kind) continue;
        if (ref.owning_feature == candidate.owning_feature && distance(ref.hint.point, candidate.hint.point) <= 1e-9 &&
            std::abs(ref.hint.measure - candidate.hint.measure) <= 1e-9)
            return true;
        // The same element after a rebuild that moved it a hair.
        if (!candidate_at) continue;
        const auto ref_at = reference_location(session, ref);
        if (ref_at && distance(ref_at->point, candidate_at->point) <= 1e-6 &&
            std::abs(ref_at->size - candidate_at->size) <= 1e-6)
            return true;
    }
    return false;
}

}  // namespace

std::expected<GeometryRef, std::string> pm_pick_validation(const DocumentSession& session,
                                                           std::span<const GeometryRef> list, TopoKind kind,
                                                           const std::optional<FeatureId>& editing) {
    constexpr std::string_view kNotRebuilt = "The feature's body has not been rebuilt yet.";
    const bool faces = kind == TopoKind::Face;
    if (session.rebuild_result().feature_results.empty()) return std::unexpected(std::string(kNotRebuilt));

    // The list's body: its first reference that names a rebuilt body.
    std::optional<std::optional<BodyId>> list_body;
    // The outer optional tells whether a body is known at all; the inner one is the outcome's own
    // body id, which may itself be empty. Stale references at the front of the list are skipped.
    for (const GeometryRef& ref : list) {
        const FeatureOutcome* outcome = outcome_of(session, ref.owning_feature);
        if (outcome && is_body(*outcome)) {
            list_body = outcome->body_id;
            break;
        }
    }
    // A list whose references all went stale has no body to compare picks with; an empty list
    // takes its body from the first usable pick.
    if (!list_body && !list.empty()) return std::unexpected(std::string(kNotRebuilt));

    const SelectionKind wanted = faces ? SelectionKind::Face : SelectionKind::Edge;
    bool met_duplicate = false;
    bool met_other_body = false;
    // The first item to pass every test is returned at once, so selection order decides. The two
    // flags matter only if none passes.
    for (const SelectionItem& item : session.selection) {
        if (item.kind != wanted) continue;
        const FeatureId feature(item.id);
        const FeatureOutcome* outcome = outcome_of(session, feature);
        if (!outcome || !outcome->topology) continue;
        // Gives the element's current point and measure, from which the reference is built; an
        // index the topology does not yield a hint for is passed over without a reason.
        const auto hint = topology_hint(*outcome->topology, kind, item.index);
        if (!hint) continue;
        // Topology without a body cannot match the list's body, so it is reported as a different
        // one.
        if (!is_body(*outcome)) {
            met_other_body = true;
            continue;
        }
        // Reached only with an empty list, since a list without a rebuilt reference has already
        // returned.
        if (!list_body) list_body = outcome->body_id;
        if (outcome->body_id != *list_body) {
            met_other_body = true;
            continue;
        }
        GeometryRef candidate{.owning_feature = feature, .kind = kind, .hint = *hint};
        // An element a later feature removed or split is no longer on the model: the feature
        // would be made with a reference that names nothing. An edited feature takes the model
        // as it stands before it.
        const bool on_model =
            editing ? trace_geometry_ref(session.part, session.rebuild_result().feature_results, *editing, candidate)
                              .kind == TracedReference::Kind::IndexValid
                    : reference_resolves(session.part, session.rebuild_result().feature_results, candidate);
        if (!on_model) continue;
        if (is_duplicate(session, list, candidate)) {
            met_duplicate = true;
            continue;
        }
        return candidate;
    }
    // A duplicate is reported ahead of a foreign body: with one listed face and one face of
    // another body selected, the message is that the face is already in the list.
    if (met_duplicate)
        return std::unexpected(std::string(faces ? "The selected face is already in the list; select another face."
                                                 : "The selected edge is already in the list; select another edge."));
    if (met_other_body) return std::unexpected(std::string("The selected element is on a different body."));
    return std::unexpected(std::string(faces ? "Select a face on this body in the viewport."
                                             : "Select an edge on this body in the viewport."));
}

// Resolves the reference to an index in its owner's topology, then reads the element's present
// point and measure there, not the stored hint. Empty if the owner has no topology or either step
// fails.
std::optional<ReferenceLocation> reference_location(const DocumentSession& session, const GeometryRef& ref) {
    const FeatureOutcome* outcome = outcome_of(session, ref.owning_feature);
    if (!outcome || !outcome->topology) return std::nullopt;
    const auto index = resolve_geometry_ref(ref, *outcome->topology);
    if (!index) return std::nullopt;
    const auto hint = topology_hint(*outcome->topology, ref.kind, *index);
    if (!hint) return std::nullopt;
    return ReferenceLocation{hint->point, hint->measure};
}

std::optional<GeometryRef> selected_planar_face_ref(const DocumentSession& session) {
    for (const SelectionItem& item : session.selection) {
        if (item.kind != SelectionKind::Face) continue;
        // Returns for the first face whatever the result, so a later planar face is not tried when
        // the first one gives no plane.
        return selected_face_plane(session, FeatureId(item.id), item.index);
    }
    return std::nullopt;
}

}  // namespace cad::ui
