#pragma once
// References to the elements of a suppressed or failed feature, read during one rebuild through
// the body as it was before that feature. A face or edge reference names the feature whose
// result held the element when it was picked, often a feature that only passed the element on (a
// hole cut beside a vertical edge). Suppressing that feature, or its failing to build, takes
// nothing from the features that read such an element: for the rebuild, each reference is handed
// to the nearest earlier active feature on the same body whose result holds the very same element
// (the same edge, the same vertex, a face on the same surface), the way a deletion hands
// references over, but only for the rebuild: the document gets its references back as they were
// when the rebuild ends, so unsuppressing or mending the feature gives back the model before. A
// reference to what the feature made itself finds no such holder and fails as before.
//
// A failed feature is known as such once a pass has built it: the handover starts from the
// failures of the rebuild before (a feature that failed stays failed until it is built again) and
// follows each pass, taking a reference back when its owner builds again.
//
// The rebuild owns one of these for its run, on the rebuild's thread, over the document it
// rebuilds.

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "document/document.h"
#include "document/rebuild_records.h"
#include "document/reference_takeover.h"

namespace cad {

// The same element as `ref`'s hint designates it, in the nearest earlier state of the body its
// owner worked on, that of a feature before the owner that is neither in `skipped`, suppressed
// nor rolled back and has a description; as a reference to that feature. None when that state
// does not hold the element (the owner made it) or there is no such state.
std::optional<GeometryRef> holder_before(const Document& document, const FeatureOutcomes& outcomes,
                                         const std::unordered_set<FeatureId>& skipped, const GeometryRef& ref);

// The same element of an earlier state of the body the suppressed or failed owner of `ref` worked
// on, as a reference to the feature that made that state; none when the owner is active and
// built, no earlier state holds the element, or the element is the owner's own.
std::optional<GeometryRef> passed_on_holder(const Document& document, const FeatureOutcomes& outcomes,
                                            const GeometryRef& ref);

class ReferenceHandover {
public:
    // Hands over what the outcomes at hand already show (those of the last rebuild).
    ReferenceHandover(Document& document, const FeatureOutcomes& outcomes);

    // After a pass: hands over the references whose holder the new outcomes show (those of
    // features that failed in it included), takes back those whose owner built again or whose
    // holder no longer holds their element, and marks the features that read a changed reference
    // for rebuild. True when it changed any.
    bool update(Document& document, const FeatureOutcomes& outcomes);

    // Gives the document its references back, with the hints the follower moved meanwhile, and
    // rewrites the follower's entries to name the references as the document holds them.
    void restore(Document& document, std::vector<FollowedReference>& followed);

private:
    struct Site {
        std::size_t ordinal;  // position in the reference walk
        ReferenceHolder holder;
        GeometryRef first;              // as the document held it
        GeometryRef original;           // the same, with the hint the follower last moved it to
        GeometryRef current;            // as the rebuild reads it
        std::vector<GeometryRef> held;  // every value the rebuild's copy held
    };
    std::vector<Site> sites_;
};

}  // namespace cad
