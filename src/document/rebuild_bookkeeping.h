#pragma once
// Selections over a part's history, sketches and rebuild state that a rebuild pass or an edit
// asks before and after it runs: which features use a sketch or depend on a feature, which
// sketches follow the model, how well an edge matches a projected source, which bodies come
// back, which bodies are converted sheets, and the list mappings of the parallel planner. None
// of them changes the document; those that filter a list of the rebuild keep the order of the
// items they keep. All are pure and may run on any thread.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "geometry/reference.h"

namespace cad {

// Each feature's dependency list (features, sketches and bodies, all as ids of one space).
using DependencyMap = std::unordered_map<FeatureId, std::vector<FeatureId>>;

// What the edge matching reads of one edge record of a rebuilt body's topology.
struct EdgeCandidate {
    std::uint8_t kind = 0;  // 0 for edges matched to a line, 1 for circles and arcs
    Vec3 point{};
    double measure = 0;
    friend bool operator==(const EdgeCandidate&, const EdgeCandidate&) = default;
};

struct EdgeScore {
    std::size_t index = 0;
    double score = 0;
    friend bool operator==(const EdgeScore&, const EdgeScore&) = default;
};

enum class EdgeMatchProblem : std::uint8_t {
    NoCandidate,  // nothing scored
    NotSafe,      // the best is too far off, or the runner-up too close to it
};

// One failed feature of a rebuild with its message.
struct FeatureError {
    FeatureId feature;
    std::string message;
    friend bool operator==(const FeatureError&, const FeatureError&) = default;
};

// One sheet-metal table message of a feature.
struct TableMessage {
    FeatureId feature;
    std::string text;
    friend bool operator==(const TableMessage&, const TableMessage&) = default;
};

// A fresh id beside an existing one, with room for a value the planner fills in later.
template <class Id, class Value>
struct FreshIdPair {
    Id fresh;
    Id id;
    std::optional<Value> value;
};

// The features whose definition consumes the sketch (2D or 3D), in history order, each once;
// suppressed and rolled-back features count.
std::vector<FeatureId> features_using_sketch(const Document& document, const SketchId& sketch);

// The features of the history (the target excluded), in history order, that reach the target
// through the dependency map. Cycles in the map are harmless.
std::vector<FeatureId> dependent_features(std::span<const FeatureNode> history, const FeatureId& target,
                                          const DependencyMap& dependencies);

// The sketches, in id order, with projected sources or vertex links: those that the rebuild
// refreshes against the new geometry.
std::vector<SketchId> sketches_with_model_links(const Document& document);

// The candidates of the wanted kind with a finite point, a finite measure above 1e-4 and a
// finite score |ln(m / m0)| + |p - p0| / m0 against the reference's hint, in candidate order.
std::vector<EdgeScore> score_edge_candidates(std::span<const EdgeCandidate> candidates, std::uint8_t wanted_kind,
                                             const GeometryRef& reference);

// The accepted candidate's index: the best score (stable order among equal ones) when it is at
// most 1.0 and a runner-up, if any, is at least 0.001 worse.
std::expected<std::size_t, EdgeMatchProblem> choose_edge_candidate(std::span<const EdgeScore> scores);

// "the source edge on '{}' no longer resolves" / "... no longer resolves safely".
std::string edge_match_problem_text(EdgeMatchProblem problem, std::string_view source_feature_name);

// Whether a feature is suppressed or at or after the rollback bar.
bool feature_excluded(const FeatureNode& node, std::size_t position, std::optional<std::size_t> rollback_index);

// The bodies that come back because a feature that consumed them built last time (`built`
// holds it) but is now excluded: every history id for a DeleteKeepBody, the bodies after the
// first of a Knit, the tool bodies of a Combine. History order, repeats kept.
std::vector<FeatureId> released_body_ids(const Document& document,
                                         const std::function<bool(const FeatureId&)>& built_last_time);

template <class Result>
std::vector<FeatureId> released_body_ids(const Document& document, const std::unordered_map<FeatureId, Result>& cache) {
    if (cache.empty()) return {};
    return released_body_ids(document, [&](const FeatureId& id) { return cache.contains(id); });
}

// The ids of the dependency list that are not built yet, in list order with repeats.
std::vector<FeatureId> missing_dependencies(std::span<const FeatureId> dependencies,
                                            const std::unordered_set<FeatureId>& built);

// The positions whose flag is set, ascending.
std::vector<std::size_t> flagged_positions(const std::vector<bool>& flags);

// Keeps the entries whose feature is still in the history with an Error status.
void prune_rebuild_errors(std::vector<FeatureError>& errors, const Document& document);

// Removes the positions whose feature id is in the set. A position beyond the history names no
// feature and stays.
void drop_positions_in_set(std::vector<std::size_t>& positions, std::span<const FeatureNode> history,
                           const std::unordered_set<FeatureId>& ids);

// Removes every position that occurs anywhere in `other`.
void drop_positions_in_list(std::vector<std::size_t>& positions, std::span<const std::size_t> other);

// ---- converted sheet bodies --------------------------------------------------------------

// The body each built ConvertToSheetMetal or InsertBends recorded, for the features that are
// neither suppressed nor rolled back and whose status is Ok. `body_of` gives the body a
// feature's rebuild result recorded: none without a result or without a body.
std::set<BodyId> converted_sheet_bodies(std::span<const FeatureNode> history, std::optional<std::size_t> rollback_index,
                                        const std::function<std::optional<BodyId>(const FeatureId&)>& body_of);

// The same over a rebuild result map whose records carry an optional `body`.
template <class Result>
requires requires(const Result& r) {
    { r.body } -> std::convertible_to<std::optional<BodyId>>;
}
std::set<BodyId> converted_sheet_bodies(std::span<const FeatureNode> history, std::optional<std::size_t> rollback_index,
                                        const std::unordered_map<FeatureId, Result>& results) {
    if (results.empty()) return {};
    return converted_sheet_bodies(history, rollback_index, [&](const FeatureId& id) -> std::optional<BodyId> {
        auto it = results.find(id);
        if (it == results.end()) return std::nullopt;
        return it->second.body;
    });
}

// Removes from `sheet_bodies` every id that is neither a base flange of the history nor a
// converted sheet body.
void retain_sheet_bodies(std::set<BodyId>& sheet_bodies, const std::unordered_set<FeatureId>& base_flanges,
                         const std::set<BodyId>& converted);

// The end-of-rebuild update of `sheet_bodies`: afterwards it holds exactly the converted sheet
// bodies and the earlier entries that name a base flange of the history.
void refresh_sheet_bodies(Document& document, const std::set<BodyId>& converted);

// ---- feature-list operations of the rebuild ----------------------------------------------

// Whether `bends` holds a record of a feature that is neither suppressed nor rolled back.
bool active_feature_has_bends(const Document& document);

// The sheet-parameter warnings of every Base Flange, Convert to Sheet Metal and Insert Bends
// that is not suppressed (rolled-back ones included), each paired with the feature's id, in
// history order: none while the part has no sheet parameters or they break the hard rule. The
// minimum-radius warning applies once an active feature holds bend records.
std::vector<TableMessage> sheet_table_messages(const Document& document);

// Each id with its position; a repeated id keeps its last position.
std::unordered_map<FeatureId, std::size_t> feature_positions(std::span<const FeatureNode> history);

template <class Id>
std::unordered_map<Id, std::size_t> id_positions(std::span<const Id> ids) {
    std::unordered_map<Id, std::size_t> out;
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) out.insert_or_assign(ids[i], i);
    return out;
}

// The ids from position n on.
template <class Id>
std::vector<Id> ids_after(std::span<const Id> ids, std::size_t n) {
    if (n >= ids.size()) return {};
    return std::vector<Id>(ids.begin() + static_cast<std::ptrdiff_t>(n), ids.end());
}

template <class Value, class Id>
std::vector<FreshIdPair<Id, Value>> fresh_id_pairs(std::span<const Id> ids) {
    std::vector<FreshIdPair<Id, Value>> out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.push_back({Id::new_id(), id, std::nullopt});
    return out;
}

}  // namespace cad
