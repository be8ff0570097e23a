#pragma once
// The decision, before a rebuild pass, of which features the pass builds and which keep the
// outcome of the previous rebuild. Features that were suppressed or rolled back since then lose
// their outcome, bend records and status on the way, and the features after a body that such a
// feature had absorbed are marked for rebuild. Only a leading run of the history is reused.

#include <vector>

#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad {

// One flag per feature of the history, in history order: true when the pass builds it. False
// for inactive features and for those whose outcome is reused.
std::vector<bool> reuse_and_invalidate(Document& document, RebuildState& state);

}  // namespace cad
