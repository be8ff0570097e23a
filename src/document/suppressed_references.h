#pragma once
// The references of a part as one rebuild reads them. A face, edge or vertex reference names the
// feature whose result held the element when it was picked (often a feature that only passed the
// element on) and where the element came from (geometry/reference.h). For the rebuild, each
// reference whose origin can be followed reads as the element in the state of its body after its
// owner: the owner's own result wherever an edit moved the element there, the state a suppressed
// or failed owner passed on, or the state its holder reads when the owner was deleted. Only a
// reference to what a suppressed or failed feature made itself finds nothing, and fails with its
// text. A reference without an origin to follow is handed over the older way, by its hint, to the
// nearest earlier active feature whose result holds the very same element.
//
// The document gets its references back as they were when the rebuild ends: no rebuild rewrites
// a stored reference, so the same document builds the same part whatever the edits before.
//
// A failed feature is known as such once a pass has built it: the handover starts from the
// outcomes of the rebuild before and follows each pass, marking for rebuild the holders that now
// read another element.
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
    // Reads the references as the outcomes at hand already show them (those of the last rebuild).
    ReferenceHandover(Document& document, const FeatureOutcomes& outcomes);

    // After a pass: reads every reference again on the new outcomes (those of features that
    // failed in it included) and marks the features and sketches that now read another element
    // for rebuild. True when it marked any.
    bool update(Document& document, const FeatureOutcomes& outcomes);

    // Gives the document its references back as they were.
    void restore(Document& document);

private:
    struct Site {
        std::size_t ordinal;  // position in the reference walk
        ReferenceHolder holder;
        GeometryRef original;  // as the document holds it
        GeometryRef current;   // as the rebuild reads it
    };
    std::vector<Site> sites_;
};

}  // namespace cad
