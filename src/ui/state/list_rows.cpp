/*
 * Turns rebuild problems into status sentences or list rows, one result per problem in the order
 * given. Repeated problems stay repeated, and an empty list gives an empty result.
 */
#include "ui/state/list_rows.h"

#include "document/history.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

std::vector<std::string> problem_status_texts(const Document& document, const std::vector<FeatureMessage>& problems) {
    std::vector<std::string> texts;
    texts.reserve(problems.size());
    for (const FeatureMessage& p : problems) texts.push_back(feature_problem_text(document, p.feature, p.message));
    return texts;
}

std::vector<ProblemRow> whats_wrong_rows(const Document& document, const std::vector<FeatureMessage>& problems) {
    std::vector<ProblemRow> rows;
    rows.reserve(problems.size());
    for (const FeatureMessage& p : problems) {
        const FeatureNode* node = find_feature(document, p.feature);
        // A null node still yields a row, with the id and message kept, so the problem is listed
        // after its feature has gone.
        rows.push_back({p.feature, node ? node->name : std::string("(removed feature)"), p.message, node != nullptr});
    }
    return rows;
}

}  // namespace cad::ui
