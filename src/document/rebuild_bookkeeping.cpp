/*
 * Answers a rebuild's questions about a part by walking its feature history and comparing ids or
 * positions. Edge matching runs in steps: candidates are filtered and scored, the best score is
 * accepted or refused, and a refusal is turned into text. For sheet bodies, the converted ones are
 * collected from features with an Ok status, so statuses must be current by then, and the
 * document's set is pruned and extended from that result. Suppression and the rollback bar are
 * judged together by one shared test wherever both count.
 */
#include "document/rebuild_bookkeeping.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include <fmt/format.h>

#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/rebuild_plan.h"
#include "document/sheet_params.h"

namespace cad {

namespace {

// Bodies and features share one id space, so a body's bytes can be compared with feature ids.
// Sheet body pruning relies on a base flange's body having the flange's own id.
FeatureId as_feature_id(const BodyId& id) { return FeatureId(id.bytes()); }

bool is_failed(const FeatureStatus& status) { return std::holds_alternative<feature_status::Error>(status); }

}  // namespace

std::vector<FeatureId> features_using_sketch(const Document& document, const SketchId& sketch) {
    std::vector<FeatureId> out;
    for (const auto& node : document.features) {
        const auto ids = feature_sketch_ids(node.def);
        if (std::find(ids.begin(), ids.end(), sketch) != ids.end()) out.push_back(node.id);
    }
    return out;
}

std::vector<FeatureId> dependent_features(std::span<const FeatureNode> history, const FeatureId& target,
                                          const DependencyMap& dependencies) {
    if (dependencies.empty()) return {};
    // f depends on t when t is reachable from f along the map's lists. Walking the reversed
    // lists once from the target answers that for every feature at once, where testing each
    // feature on its own would be quadratic on a long chain.
    std::unordered_map<FeatureId, std::vector<FeatureId>> dependants;
    // If C lists B and B lists A, the reversed map holds A -> B and B -> C, and a walk from A
    // reaches B and then C.
    for (const auto& [id, list] : dependencies) {
        for (const auto& d : list) dependants[d].push_back(id);
    }
    std::unordered_set<FeatureId> reaching;
    std::deque<FeatureId> queue{target};
    while (!queue.empty()) {
        const FeatureId current = queue.front();
        queue.pop_front();
        auto it = dependants.find(current);
        if (it == dependants.end()) continue;
        for (const auto& f : it->second) {
            // An id is queued only the first time it is reached, which ends the walk on a cycle.
            // The target is not marked at the start, so a cycle can put it in the set as well; the
            // final filter takes it out.
            if (reaching.insert(f).second) queue.push_back(f);
        }
    }
    std::vector<FeatureId> out;
    // Going through the history gives the result its order and also drops reached ids that are not
    // features, such as sketches.
    for (const auto& node : history) {
        if (node.id != target && reaching.contains(node.id)) out.push_back(node.id);
    }
    return out;
}

std::vector<SketchId> sketches_with_model_links(const Document& document) {
    std::vector<SketchId> out;
    for (const auto& [id, node] : document.sketches) {
        if (!node.sketch.projected_sources.empty() || !node.sketch.vertex_links.empty()) out.push_back(id);
    }
    return out;
}

// The score adds relative length change and relative distance. With m0 = 10, a candidate of
// measure 11 lying 1 away scores 0.095 + 0.1 = 0.195, while one of measure 20 lying 5 away scores
// 0.693 + 0.5 = 1.193, beyond the limit of 1.0 used when choosing.
std::vector<EdgeScore> score_edge_candidates(std::span<const EdgeCandidate> candidates, std::uint8_t wanted_kind,
                                             const GeometryRef& reference) {
    const Vec3& p0 = reference.hint.point;
    const double m0 = reference.hint.measure;
    std::vector<EdgeScore> out;
    out.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& c = candidates[i];
        if (c.kind != wanted_kind) continue;
        if (!std::isfinite(c.point[0]) || !std::isfinite(c.point[1]) || !std::isfinite(c.point[2])) continue;
        // Written as a negated comparison, with the lower bound keeping zero and negative measures
        // away from the logarithm.
        if (!std::isfinite(c.measure) || !(c.measure > 1e-4)) continue;
        const double dx = c.point[0] - p0[0];
        const double dy = c.point[1] - p0[1];
        const double dz = c.point[2] - p0[2];
        const double score = std::abs(std::log(c.measure / m0)) + std::sqrt(dx * dx + dy * dy + dz * dz) / m0;
        // A reference measure of zero or below makes the score infinite or NaN, so every candidate
        // drops out here and the choice ends as NoCandidate.
        if (!std::isfinite(score)) continue;
        // The index counts in the unfiltered candidate list, so the caller can use it there
        // directly.
        out.push_back({i, score});
    }
    return out;
}

std::expected<std::size_t, EdgeMatchProblem> choose_edge_candidate(std::span<const EdgeScore> scores) {
    if (scores.empty()) return std::unexpected(EdgeMatchProblem::NoCandidate);
    // Only the best two decide, so one pass keeps them in the places a stable ascending sort
    // would give them: a later score takes a place only when strictly before its holder. A NaN
    // ranks after every number (plain `<` leaves it unordered, and a sort with it could put a NaN
    // first and accept it), and a NaN best is refused as not being at most 1.0.
    auto before = [](double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); };
    const EdgeScore* best = &scores[0];
    const EdgeScore* second = nullptr;
    for (const EdgeScore& s : scores.subspan(1)) {
        // The old best moves down to runner-up. For 0.5, 0.2, 0.3 the best goes from 0.5 to 0.2
        // with 0.5 as second, and then 0.3 replaces 0.5 as second.
        if (before(s.score, best->score)) {
            second = best;
            best = &s;
        } else if (!second || before(s.score, second->score)) {
            second = &s;
        }
    }
    if (!(best->score <= 1.0)) return std::unexpected(EdgeMatchProblem::NotSafe);
    // Two nearly equal edges are refused rather than guessed between: 0.2 against 0.2005 fails,
    // 0.2 against 0.3 passes. A NaN runner-up makes the comparison false and so does not block the
    // best.
    if (second && second->score - best->score < 0.001) return std::unexpected(EdgeMatchProblem::NotSafe);
    return best->index;
}

std::string edge_match_problem_text(EdgeMatchProblem problem, std::string_view source_feature_name) {
    switch (problem) {
        case EdgeMatchProblem::NoCandidate:
            return fmt::format("the source edge on '{}' no longer resolves", source_feature_name);
        case EdgeMatchProblem::NotSafe:
            return fmt::format("the source edge on '{}' no longer resolves safely", source_feature_name);
    }
    // Reached only by a value outside the enumerators.
    return {};
}

bool feature_excluded(const FeatureNode& node, std::size_t position, std::optional<std::size_t> rollback_index) {
    // A bar at 3 excludes positions 3 and up; without a bar only suppression counts.
    return node.suppressed || (rollback_index && position >= *rollback_index);
}

std::vector<FeatureId> released_body_ids(const Document& document,
                                         const std::function<bool(const FeatureId&)>& built_last_time) {
    std::vector<FeatureId> out;
    const auto& history = document.features;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const auto& node = history[i];
        // Both conditions are needed: a feature that did not build last time consumed nothing, so
        // excluding it releases nothing.
        if (!feature_excluded(node, i, document.rollback_index) || !built_last_time(node.id)) continue;
        if (std::holds_alternative<DeleteKeepBody>(node.def)) {
            // The bodies it removed are not worked out here, so the whole history is listed, this
            // feature and other excluded ones included.
            for (const auto& other : history) out.push_back(other.id);
        } else if (const auto* knit = std::get_if<Knit>(&node.def)) {
            // Starts at 1 because the first body is not among those released: knitting A, B and C
            // gives back the creators of B and C. An empty or single-body list gives nothing.
            for (std::size_t k = 1; k < knit->bodies.size(); ++k)
                out.push_back(creator_feature_id(document, knit->bodies[k]));
        } else if (const auto* combine = std::get_if<Combine>(&node.def)) {
            for (const auto& body : combine->tool_bodies) out.push_back(creator_feature_id(document, body));
        }
    }
    return out;
}

std::vector<FeatureId> missing_dependencies(std::span<const FeatureId> dependencies,
                                            const std::unordered_set<FeatureId>& built) {
    std::vector<FeatureId> out;
    for (const auto& id : dependencies) {
        // Plain membership: a sketch or body id in the list is reported too unless `built` holds
        // it.
        if (!built.contains(id)) out.push_back(id);
    }
    return out;
}

std::vector<std::size_t> flagged_positions(const std::vector<bool>& flags) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) out.push_back(i);
    }
    return out;
}

void prune_rebuild_errors(std::vector<FeatureError>& errors, const Document& document) {
    std::erase_if(errors, [&](const FeatureError& entry) {
        auto it = std::find_if(document.features.begin(), document.features.end(),
                               [&](const FeatureNode& node) { return node.id == entry.feature; });
        // Drops entries of deleted features and of features that have since recovered, so statuses
        // must be updated first. The end test comes first because the iterator may not be read
        // otherwise.
        return it == document.features.end() || !is_failed(it->status);
    });
}

void drop_positions_in_set(std::vector<std::size_t>& positions, std::span<const FeatureNode> history,
                           const std::unordered_set<FeatureId>& ids) {
    if (ids.empty()) return;
    // The bounds test must precede the lookup, since a position may lie past the end of the
    // history.
    std::erase_if(positions, [&](std::size_t p) { return p < history.size() && ids.contains(history[p].id); });
}

void drop_positions_in_list(std::vector<std::size_t>& positions, std::span<const std::size_t> other) {
    if (other.empty()) return;
    // A set keeps each lookup cheap, so the work grows with the sum of the two list lengths and
    // not their product.
    const std::unordered_set<std::size_t> drop(other.begin(), other.end());
    std::erase_if(positions, [&](std::size_t p) { return drop.contains(p); });
}

std::set<BodyId> converted_sheet_bodies(std::span<const FeatureNode> history, std::optional<std::size_t> rollback_index,
                                        const std::function<std::optional<BodyId>(const FeatureId&)>& body_of) {
    std::set<BodyId> out;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const auto& node = history[i];
        if (!converts_a_solid(node.def)) continue;
        if (feature_excluded(node, i, rollback_index)) continue;
        // Any status other than Ok disqualifies the feature, not just Error.
        if (!std::holds_alternative<feature_status::Ok>(node.status)) continue;
        if (auto body = body_of(node.id)) out.insert(*body);
    }
    return out;
}

void retain_sheet_bodies(std::set<BodyId>& sheet_bodies, const std::unordered_set<FeatureId>& base_flanges,
                         const std::set<BodyId>& converted) {
    // An id survives if either group claims it. Entries are only removed here, never added.
    std::erase_if(sheet_bodies, [&](const BodyId& id) {
        return !base_flanges.contains(as_feature_id(id)) && !converted.contains(id);
    });
}

void refresh_sheet_bodies(Document& document, const std::set<BodyId>& converted) {
    std::unordered_set<FeatureId> base_flanges;
    // Suppressed and rolled-back base flanges count too, so their bodies' entries outlast a
    // temporary exclusion.
    for (const auto& node : document.features) {
        if (std::holds_alternative<BaseFlange>(node.def)) base_flanges.insert(node.id);
    }
    retain_sheet_bodies(document.sheet_bodies, base_flanges, converted);
    // The pruning already kept converted ids that were present, so this adds just the new ones. A
    // base flange's body missing from the set is not added here.
    document.sheet_bodies.insert(converted.begin(), converted.end());
}

bool active_feature_has_bends(const Document& document) {
    if (document.bends.empty()) return false;
    std::unordered_set<FeatureId> active;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        const auto& node = document.features[i];
        if (!feature_excluded(node, i, document.rollback_index)) active.insert(node.id);
    }
    // Records can belong to a feature that is now suppressed or rolled back, so a non-empty list
    // alone does not prove an active bend.
    return std::any_of(document.bends.begin(), document.bends.end(),
                       [&](const BendRecord& bend) { return active.contains(bend.feature); });
}

std::vector<TableMessage> sheet_table_messages(const Document& document) {
    std::vector<TableMessage> out;
    // `validate_sheet_params` yields a value when the parameters are broken, so a true result here
    // means stop.
    if (!document.sheet_params || validate_sheet_params(*document.sheet_params)) return out;
    const bool minimum_radius = active_feature_has_bends(document);
    // The warnings concern the part as a whole and are computed once, then repeated for each
    // feature that starts a sheet: two warnings and three such features give six messages.
    const std::vector<std::string> warnings =
        sheet_param_warnings(*document.sheet_params, document.gauge_table, minimum_radius);
    if (warnings.empty()) return out;
    for (const auto& node : document.features) {
        if (node.suppressed) continue;
        if (!starts_a_sheet(node.def)) continue;
        for (const auto& text : warnings) out.push_back({node.id, text});
    }
    return out;
}

// The map is a snapshot: inserting, removing or moving a feature makes its positions stale.
std::unordered_map<FeatureId, std::size_t> feature_positions(std::span<const FeatureNode> history) {
    std::unordered_map<FeatureId, std::size_t> out;
    out.reserve(history.size());
    for (std::size_t i = 0; i < history.size(); ++i) out.insert_or_assign(history[i].id, i);
    return out;
}

}  // namespace cad
