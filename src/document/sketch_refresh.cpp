#include "document/sketch_refresh.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/rebuild_bookkeeping.h"
#include "geometry/vertex_ref_resolve.h"
#include "sketch/projected.h"
#include "sketch/solve_entry.h"

namespace cad {

namespace {

// Sketch geometry that moved by no more than this is left as it is.
constexpr double kUnchanged = 1e-9;

// Written so that a NaN anywhere counts as a move.
bool same_point(const Vec2& a, const Vec2& b) { return norm(a - b) <= kUnchanged; }

bool same_geometry(const sketch::EntityGeo& current, const sketch::EntityGeo& projected) {
    if (current.index() != projected.index()) return false;
    if (const auto* l = std::get_if<sketch::Line>(&current)) {
        const auto& p = std::get<sketch::Line>(projected);
        return same_point(l->start, p.start) && same_point(l->end, p.end);
    }
    if (const auto* c = std::get_if<sketch::Circle>(&current)) {
        const auto& p = std::get<sketch::Circle>(projected);
        return same_point(c->center, p.center) && std::abs(c->radius - p.radius) <= kUnchanged;
    }
    if (const auto* a = std::get_if<sketch::Arc>(&current)) {
        const auto& p = std::get<sketch::Arc>(projected);
        return same_point(a->center, p.center) && same_point(a->start, p.start) && same_point(a->end, p.end);
    }
    return current == projected;
}

bool has_failed(const FeatureNode& node) { return std::holds_alternative<feature_status::Error>(node.status); }

bool rolled_back(const Document& document, std::size_t position) {
    return document.rollback_index && position >= *document.rollback_index;
}

// The edge records of a topology as the edge matching reads them, made once per topology.
class CandidateCache {
public:
    const std::vector<EdgeCandidate>& of(const TopologyDescription& topology) {
        auto [it, fresh] = cache_.try_emplace(&topology);
        if (fresh) {
            it->second.reserve(topology.edges.size());
            for (const EdgeInfo& edge : topology.edges) {
                it->second.push_back(
                    EdgeCandidate{.kind = edge.curve == CurveKind::Circle ? std::uint8_t{1} : std::uint8_t{0},
                                  .point = edge.midpoint,
                                  .measure = edge.length});
            }
        }
        return it->second;
    }

private:
    std::unordered_map<const TopologyDescription*, std::vector<EdgeCandidate>> cache_;
};

struct RefreshInputs {
    const SketchLinkHistory& history;
    const FeatureOutcomes& outcomes;
    CandidateCache& candidates;
    std::optional<std::size_t> first_consumer;
};

// The problem of one converted entity, or an empty text; `update` receives the entity's new
// geometry when the projection moved, `hint` the matched edge's record when it differs from the
// one the source holds.
std::string check_projected_entity(const RefreshInputs& in, const Plane& plane, const sketch::Entity& entity,
                                   const GeometryRef& source, std::optional<sketch::EntityGeo>& update,
                                   std::optional<TopoHint>& hint) {
    const Document& document = in.history.document();
    const auto position = in.history.position(source.owning_feature);
    if (!position) return "the source feature of this converted entity was deleted";
    if (in.first_consumer && *in.first_consumer <= *position) {
        return "the projected source is not upstream of every sketch consumer";
    }
    const FeatureNode& feature = in.history.at(*position);
    if (feature.suppressed) return fmt::format("source feature '{}' is suppressed", feature.name);
    if (rolled_back(document, *position)) return fmt::format("source feature '{}' is rolled back", feature.name);
    if (has_failed(feature)) return fmt::format("source feature '{}' is in an error state", feature.name);
    const auto outcome = in.outcomes.find(feature.id);
    if (outcome == in.outcomes.end() || !outcome->second.topology) {
        return fmt::format("source feature '{}' has no rebuilt geometry", feature.name);
    }
    if (source.kind != TopoKind::Edge) return "converted entity source is not an edge reference";

    const sketch::EntityGeo& current = entity.geo;
    const bool straight = std::holds_alternative<sketch::Line>(current);
    const bool circular =
        std::holds_alternative<sketch::Circle>(current) || std::holds_alternative<sketch::Arc>(current);
    if (!straight && !circular) return "the linked sketch entity is no longer a supported projection";
    if (!finite(source.hint.point) || !std::isfinite(source.hint.measure) || !(source.hint.measure > 1e-4)) {
        return fmt::format("the source edge on '{}' has an invalid fingerprint", feature.name);
    }

    const TopologyDescription& topology = *outcome->second.topology;
    const auto scores = score_edge_candidates(in.candidates.of(topology), circular ? 1 : 0, source);
    const auto edge = choose_edge_candidate(scores);
    if (!edge) return edge_match_problem_text(edge.error(), feature.name);

    auto projected = sketch::project_source_edge(plane, topology.edges[*edge], topology.vertices, current);
    if (!projected) return "the source edge no longer converts to the same entity type";
    if (!same_geometry(current, *projected)) update = std::move(*projected);
    // The next match scores against the edge as it is now: a body that keeps growing in small
    // steps would otherwise drift past the match's limit from the record of its first build.
    const EdgeInfo& matched = topology.edges[*edge];
    const TopoHint now{.point = matched.midpoint,
                       .direction = std::nullopt,
                       .measure = matched.length,
                       .index_at_creation = static_cast<std::uint32_t>(*edge)};
    if (!(now == source.hint)) hint = now;
    return {};
}

}  // namespace

SketchLinkHistory::SketchLinkHistory(const Document& document) : document_(document) {
    positions_.reserve(document.features.size());
    // The first node with an id is the one every linear lookup finds.
    for (std::size_t i = 0; i < document.features.size(); ++i) positions_.try_emplace(document.features[i].id, i);
}

std::optional<std::size_t> SketchLinkHistory::position(const FeatureId& id) const {
    auto it = positions_.find(id);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> SketchLinkHistory::first_consumer(const SketchId& sketch) const {
    auto [it, fresh] = first_consumers_.try_emplace(sketch);
    if (fresh) {
        for (const FeatureId& id : features_using_sketch(document_, sketch)) {
            const auto p = position(id);
            if (p && (!it->second || *p < *it->second)) it->second = p;
        }
    }
    return it->second;
}

namespace {

// The position of the nearest feature before position `k` that is active, built, has a
// description (of the body the owner at `k` worked on, when its outcome names one) and holds the
// vertex where it was picked; none when that state does not hold it.
std::optional<std::size_t> passed_on_vertex_holder(const SketchLinkHistory& history, const FeatureOutcomes& outcomes,
                                                   std::size_t k, const VertexRef& vertex) {
    constexpr double kSamePlace = 1e-6;  // mm: one vertex computed twice lies this close to itself
    std::optional<BodyId> body;
    if (const auto own = outcomes.find(history.at(k).id); own != outcomes.end()) body = own->second.body_id;
    for (std::size_t p = k; p-- > 0;) {
        const FeatureNode& node = history.at(p);
        if (node.suppressed || rolled_back(history.document(), p) || has_failed(node)) continue;
        const auto o = outcomes.find(node.id);
        if (o == outcomes.end() || !o->second.topology || !o->second.body_id) continue;
        if (body && o->second.body_id != body) continue;
        const TopologyDescription& topology = *o->second.topology;
        const auto index = resolve_vertex_ref(vertex, topology);
        if (!index || *index >= topology.vertices.size() ||
            !(norm(topology.vertices[*index] - vertex.position) <= kSamePlace)) {
            return std::nullopt;
        }
        return p;
    }
    return std::nullopt;
}

}  // namespace

std::expected<ResolvedVertexLink, std::string> resolve_vertex_ref_checked(const SketchLinkHistory& history,
                                                                          const FeatureOutcomes& outcomes,
                                                                          const SketchId& sketch,
                                                                          const VertexRef& vertex) {
    const std::optional<std::size_t> first_consumer = history.first_consumer(sketch);
    const Document& document = history.document();
    const auto owner_position = history.position(vertex.owning_feature);
    if (!owner_position) return std::unexpected(std::string("the feature the vertex was on was deleted"));
    std::size_t k = *owner_position;
    const FeatureNode& owner = history.at(k);
    if (rolled_back(document, k) && !owner.suppressed) {
        return std::unexpected(fmt::format("'{}' is rolled back", owner.name));
    }
    if (first_consumer && *first_consumer <= k) {
        return std::unexpected(
            fmt::format("the vertex is on '{}', which is not above every feature that uses this sketch", owner.name));
    }
    // A suppressed or failed owner only passed on a vertex it did not make: the point follows it
    // from the nearest earlier state that holds it, as the references to that owner's faces and
    // edges do.
    if (owner.suppressed || has_failed(owner)) {
        const auto holder = passed_on_vertex_holder(history, outcomes, k, vertex);
        if (!holder && owner.suppressed) return std::unexpected(fmt::format("'{}' is suppressed", owner.name));
        if (!holder) return std::unexpected(fmt::format("'{}' failed to rebuild", owner.name));
        k = *holder;
    }

    // The body as it stands just before the sketch is first used: the nearest active feature
    // above the first consumer that rewrote the vertex's body.
    std::size_t chosen = k;
    const auto own = outcomes.find(history.at(k).id);
    if (own != outcomes.end() && own->second.body_id && first_consumer) {
        for (std::size_t p = *first_consumer; p-- > k + 1;) {
            const FeatureNode& node = history.at(p);
            if (node.suppressed || rolled_back(document, p) || has_failed(node)) continue;
            const auto o = outcomes.find(node.id);
            if (o != outcomes.end() && o->second.body_id == own->second.body_id && o->second.topology) {
                chosen = p;
                break;
            }
        }
    }

    const FeatureNode& source = history.at(chosen);
    const auto outcome = outcomes.find(source.id);
    if (outcome == outcomes.end() || !outcome->second.topology) {
        return std::unexpected(fmt::format("'{}' has no rebuilt geometry", source.name));
    }
    const TopologyDescription& topology = *outcome->second.topology;
    const auto index = resolve_vertex_ref(vertex, topology);
    // An index past the vertex list would be a fault of the description: the vertex is as good
    // as gone, and reading past the list is not an option.
    if (!index || *index >= topology.vertices.size()) {
        const VertexRefError error = index ? VertexRefError::Missing : index.error();
        return std::unexpected(fmt::format("{} on '{}'", vertex_ref_error_text(error), source.name));
    }
    return ResolvedVertexLink{.feature = source.id, .point = topology.vertices[*index], .vertex = *index};
}

SketchRefreshReport resolve_sketch_plane(Document& document, const FeatureOutcomes& outcomes,
                                         const PlaneResolution& planes) {
    SketchRefreshReport report;
    // Sketches without links have nothing to follow; their placements need not be resolved.
    const std::vector<SketchId> ids = sketches_with_model_links(document);
    if (ids.empty()) return report;
    const SketchLinkHistory history(document);
    CandidateCache candidates;

    for (const SketchId& id : ids) {
        auto found = document.sketches.find(id);
        if (found == document.sketches.end()) continue;
        SketchNode& node = found->second;
        sketch::Sketch& sk = node.sketch;

        const auto plane = resolve_sketch_plane_spec(planes, node);
        std::string plane_problem;
        if (!plane) plane_problem = fmt::format("sketch plane could not be resolved: {}", plane.error().to_string());
        const RefreshInputs in{.history = history,
                               .outcomes = outcomes,
                               .candidates = candidates,
                               .first_consumer = history.first_consumer(id)};
        auto add_problem = [&](const SketchEntityId& entity, std::string message) {
            report.problems.push_back(SketchLinkProblem{.message = std::move(message), .sketch = id, .entity = entity});
        };

        std::vector<std::pair<SketchEntityId, sketch::EntityGeo>> updates;
        std::vector<std::pair<SketchEntityId, TopoHint>> hints;
        for (const auto& [entity_id, source] : sk.projected_sources) {
            const auto entity = sk.entities.find(entity_id);
            if (entity == sk.entities.end()) continue;
            if (!plane) {
                add_problem(entity_id, plane_problem);
                continue;
            }
            std::optional<sketch::EntityGeo> update;
            std::optional<TopoHint> hint;
            std::string problem = check_projected_entity(in, *plane, entity->second, source, update, hint);
            if (!problem.empty()) {
                add_problem(entity_id, std::move(problem));
                continue;
            }
            if (update) updates.emplace_back(entity_id, std::move(*update));
            if (hint) hints.emplace_back(entity_id, *hint);
        }
        // A new record alone changes no geometry: the sketch is not re-solved for it.
        for (const auto& [entity_id, hint] : hints) sk.projected_sources.at(entity_id).hint = hint;

        for (const auto& [entity_id, link] : sk.vertex_links) {
            const auto entity = sk.entities.find(entity_id);
            if (entity == sk.entities.end()) continue;
            const auto* point = std::get_if<sketch::Point>(&entity->second.geo);
            if (point == nullptr) continue;
            if (!plane) {
                add_problem(entity_id, plane_problem);
                continue;
            }
            auto resolved = resolve_vertex_ref_checked(history, outcomes, id, link);
            if (!resolved) {
                add_problem(entity_id, std::move(resolved.error()));
                continue;
            }
            // Orthogonal projection: the vertex's distance from the plane is ignored.
            const Vec3 d = resolved->point - plane->origin;
            const Vec2 uv{dot(d, plane->x_axis), dot(d, plane->y_axis)};
            if (!finite(uv)) {
                add_problem(entity_id, "the vertex lies out of range of the sketch plane");
                continue;
            }
            if (!same_point(uv, point->pos)) updates.emplace_back(entity_id, sketch::Point{uv});
        }

        if (updates.empty()) continue;
        for (auto& [entity_id, geo] : updates) {
            auto entity = sk.entities.find(entity_id);
            if (entity != sk.entities.end()) entity->second.geo = std::move(geo);
        }
        // A sketch whose relations no longer hold is reported by its own solve state; the
        // refresh itself goes on.
        (void)sketch::solve_sketch_after_edit(sk);
        report.changed.push_back(id);
    }
    return report;
}

}  // namespace cad
