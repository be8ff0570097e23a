#pragma once
// Keeping the references of a part alive when features are deleted. A face or edge reference
// records the feature whose result held the element when it was picked, which is often a
// feature that only passed the element on (a hole cut beside a vertical edge). When that feature
// is deleted, the reference is handed to the nearest earlier feature on the same body whose
// result holds the same element, found by the element's geometry the way every reference is
// found again; only a reference to what a deleted feature made itself is left dangling.
//
// The deletion plan works the hand-overs out from the last rebuild's outcomes, before anything
// changes, and the deletion applies them in the same undo step. Pure functions over plain
// values, on any thread.

#include <functional>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/reference.h"

namespace cad {

// A reference handed from a deleted feature to an earlier one.
struct ReferenceTakeover {
    GeometryRef from;  // as the document holds it, naming the deleted feature
    GeometryRef to;    // the same element in the earlier feature's result
    friend bool operator==(const ReferenceTakeover&, const ReferenceTakeover&) = default;
};

// Where a reference is held: the feature whose definition holds it, or the sketch whose node does.
struct RefSite {
    std::optional<FeatureId> feature;
    std::optional<SketchId> sketch;
};

// Every reference a hand-over may re-point, each once and always in the same order: what the
// rebuild walks (for_each_geometry_ref: the features' face, edge and vertex references with their plane
// trees, line and point references and end conditions, and the sketches' planes) for the
// features that are not in `skipped`, the plane references each kind's read list names, then the
// converted model edges of every sketch.
void walk_references(Document& document, const std::unordered_set<FeatureId>& skipped,
                     const std::function<void(GeometryRef&, const RefSite&)>& visit);

// The element `ref` designates in its feature's result, in the result of the nearest earlier
// feature on the same body that is neither in `deleted`, suppressed nor rolled back and holds it:
// the element found there by the reference's geometry must lead back to the same element. A
// feature without a result (suppressed, or failed) is read as the rebuild read it: the element as
// picked, in the state before it. None when an earlier state of its body has no outcome, or the
// element is the feature's own.
std::optional<GeometryRef> earlier_holder(const Document& document, const FeatureOutcomes& outcomes,
                                          const std::unordered_set<FeatureId>& deleted, const GeometryRef& ref);

// The hand-overs of every face, edge and vertex reference whose feature is in `deleted`, held by
// the features that stay (their face and edge lists, the faces and vertices extrusions end at,
// their plane, axis and point references and coordinate systems) and by the sketches (their
// planes and converted model edges), each reference once, in history order and then sketch order. References that no
// earlier feature holds are left out: they dangle.
std::vector<ReferenceTakeover> reference_takeovers(const Document& document, const FeatureOutcomes& outcomes,
                                                   const std::unordered_set<FeatureId>& deleted);

// The features that fail once `deleted` are gone, in history order: `document` holds the
// references as the hand-overs left them, and the features in `failing` (those that use a deleted
// sketch) fail with them. A feature fails when it still depends on a deleted feature, or on a
// failing one through more than references to elements that an earlier state holds: those it
// reads there, as the rebuild does, so a round on an edge a failing feature only passed on stays.
std::vector<FeatureId> features_failing_after_deletion(const Document& document, const FeatureOutcomes& outcomes,
                                                       const std::unordered_set<FeatureId>& deleted,
                                                       std::unordered_set<FeatureId> failing);

// Re-points every reference equal to a hand-over's `from` to its `to`, in the same places, and
// marks the features whose definition or sketch changed for rebuild.
void apply_reference_takeovers(Document& document, std::span<const ReferenceTakeover> takeovers);

}  // namespace cad
