#pragma once
// Row builders of panel lists whose rows name features that may have gone since the list was
// made: the rebuild problems as the What's Wrong window lists them (the status line words them
// through worker_result_messages). Each takes the panel's data as it is now and returns plain rows; none changes the
// document. Called on the user-interface thread, every frame the list is shown.

#include <string>
#include <vector>

#include "document/document.h"
#include "ui/state/document_session.h"

namespace cad::ui {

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

}  // namespace cad::ui
