#pragma once
// The rebuild problems a part keeps after its rebuild, and the rows the What's Wrong window lists
// them in, whose features may have gone since (the status line words the same problems through
// worker_result_messages). Plain rows from the problems as they are now; the document is only
// read. Any thread.

#include <string>
#include <vector>

#include "document/document.h"

namespace cad {

// One feature's problem as a rebuild left it: its error, or its warning.
struct FeatureMessage {
    FeatureId feature;
    std::string message;
    friend bool operator==(const FeatureMessage&, const FeatureMessage&) = default;
};

// One rebuild problem of the What's Wrong list.
struct ProblemRow {
    FeatureId feature;
    std::string name;     // the feature's name, or "(removed feature)"
    std::string message;  // the problem's text, unchanged
    bool exists = false;  // the feature is still in the document
    friend bool operator==(const ProblemRow&, const ProblemRow&) = default;
};

// One row per problem, in order.
std::vector<ProblemRow> whats_wrong_rows(const Document& document, const std::vector<FeatureMessage>& problems);

}  // namespace cad
