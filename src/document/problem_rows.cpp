/*
 * Pairs each problem with the current name of its feature, looked up by id, so a problem whose
 * feature is gone still gets a row.
 */
#include "document/problem_rows.h"

#include "document/history.h"

namespace cad {

std::vector<ProblemRow> whats_wrong_rows(const Document& document, const std::vector<FeatureMessage>& problems) {
    std::vector<ProblemRow> rows;
    rows.reserve(problems.size());
    for (const FeatureMessage& p : problems) {
        const FeatureNode* node = find_feature(document, p.feature);
        rows.push_back({p.feature, node ? node->name : std::string("(removed feature)"), p.message, node != nullptr});
    }
    return rows;
}

}  // namespace cad
