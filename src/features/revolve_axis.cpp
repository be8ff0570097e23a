/*
 * Turns a stored choice of revolve axis into an origin and direction in the profile sketch's 2D
 * coordinates, and supports the picker around it: a default line, a label, an existence check and
 * the list to offer. A choice is a variant holding ids and indices, not geometry, so each call
 * looks the element up again in the document or the rebuild results. Sketch lines and sketch axes
 * are already in 2D, while model edges and reference axes are in 3D and go through the profile's
 * plane first. Nothing here changes the document or the results.
 */
#include "features/revolve_axis.h"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <string>
#include <utility>

#include "cad_core/vec_checks.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/profile_axis.h"
#include "document/topology_labels.h"
#include "features/eval_utils.h"
#include "features/plane_eval.h"

namespace cad {

using cad::operator-;

namespace choice = revolve_axis_choice;

namespace {

// A line that can serve as an axis: finite end points and some length.
bool usable_line(const sketch::Line& line) {
    const Vec2 d = line.end - line.start;
    // The length is compared squared, so a line must be longer than 1e-9. The finite tests are
    // still needed, since an infinite end point would give an infinite length and pass the last
    // test.
    return finite(line.start) && finite(line.end) && d[0] * d[0] + d[1] * d[1] > 1e-18;
}

}  // namespace

// The pointer is borrowed from the document's own map, so it must not outlive that entry. Null
// means the sketch or the entity is gone; the entity's kind is not checked, so callers test for a
// line themselves.
const sketch::Entity* revolve_axis_entity(const Document& document, const SketchId& sketch,
                                          const SketchEntityId& entity) {
    const auto node = document.sketches.find(sketch);
    if (node == document.sketches.end()) return nullptr;
    const auto found = node->second.sketch.entities.find(entity);
    return found == node->second.sketch.entities.end() ? nullptr : &found->second;
}

// The line marked in the sketch wins while it is still a usable construction line. Otherwise the
// longest usable construction line that the profile does not straddle is taken, and none is
// returned if no line qualifies.
std::optional<SketchEntityId> preselected_revolve_axis(const sketch::Sketch& sketch) {
    if (sketch.revolve_axis) {
        const auto marked = sketch.entities.find(*sketch.revolve_axis);
        // A mark that is stale, no longer construction or no longer a usable line is not an error:
        // control falls through to the search below. A valid mark is accepted without the straddle
        // test that the search applies.
        if (marked != sketch.entities.end() && marked->second.construction) {
            const auto* line = std::get_if<sketch::Line>(&marked->second.geo);
            if (line && usable_line(*line)) return marked->first;
        }
    }
    struct Candidate {
        SketchEntityId id;
        sketch::Line line;
        double length_sq = 0;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, entity] : sketch.entities) {
        const auto* line = std::get_if<sketch::Line>(&entity.geo);
        if (!entity.construction || !line || !usable_line(*line)) continue;
        const Vec2 d = line->end - line->start;
        if (profile_straddles_axis(sketch, line->start[0], line->start[1], d[0], d[1])) continue;
        candidates.push_back({id, *line, d[0] * d[0] + d[1] * d[1]});
    }
    if (candidates.empty()) return std::nullopt;
    // Longest first, with ties broken by start x, start y, end x and end y, so the pick depends on
    // geometry before map order. Of two lines of length 5 starting at (0, 0) and (-2, 0), the
    // second wins because -2 is less than 0.
    const auto before = [](const Candidate& a, const Candidate& b) {
        if (a.length_sq != b.length_sq) return a.length_sq > b.length_sq;
        for (auto [x, y] : {std::pair{a.line.start[0], b.line.start[0]}, std::pair{a.line.start[1], b.line.start[1]},
                            std::pair{a.line.end[0], b.line.end[0]}, std::pair{a.line.end[1], b.line.end[1]}}) {
            // strong_order is total on doubles and even separates -0 from +0, which keeps the
            // comparison a consistent ordering.
            const auto order = std::strong_order(x, y);
            if (order != 0) return order < 0;
        }
        // Coincident lines compare as equal, and min_element then keeps the first one in the
        // entity map's order.
        return false;
    };
    return std::min_element(candidates.begin(), candidates.end(), before)->id;
}

std::string revolve_axis_label(const RevolveAxisChoice& axis, const Document& document, const FeatureOutcomes& results,
                               UnitSystem units) {
    return std::visit(
        [&](const auto& a) -> std::string {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, choice::SketchLine>) {
                const sketch::Entity* entity = revolve_axis_entity(document, a.sketch, a.line);
                if (!entity) return "(deleted line)";
                const std::string word = entity->construction ? "Centerline" : "Line";
                const auto* line = std::get_if<sketch::Line>(&entity->geo);
                if (!line) return word;
                std::string text = revolve_axis_description(line->start, line->end - line->start, units);
                // The description's own prefix is dropped so that the label reads "Centerline:
                // ..." and not "Centerline: Axis: ...".
                constexpr std::string_view kPrefix = "Axis: ";
                if (text.starts_with(kPrefix)) text.erase(0, kPrefix.size());
                return word + ": " + text;
            } else if constexpr (std::is_same_v<T, choice::SketchAxis>) {
                return a.y ? "Sketch Y axis" : "Sketch X axis";
            } else if constexpr (std::is_same_v<T, choice::Edge>) {
                return edge_item_label(document, results, a.feature, static_cast<std::uint32_t>(a.index));
            } else if constexpr (std::is_same_v<T, choice::ReferenceAxis>) {
                return feature_name_or_deleted(document, a.feature);
            } else {
                // The condition depends on T, so it fires only if this branch is instantiated: a
                // new kind of choice stops compiling until it gets a label.
                static_assert(sizeof(T) == 0, "every axis choice has a label");
            }
        },
        axis);
}

// An axis outside the sketch plane is refused, not flattened onto it. The plane is resolved from
// the current results, so this also fails when the sketch's plane reference does.
std::expected<ProfileAxis, std::string> project_axis_to_profile_plane(const Document& document,
                                                                      const FeatureOutcomes& results,
                                                                      const SketchId& profile_sketch, const Vec3& point,
                                                                      const Vec3& direction) {
    const auto node = document.sketches.find(profile_sketch);
    if (node == document.sketches.end()) return std::unexpected(std::string("the profile sketch no longer exists"));
    const auto plane = plane_for_plane_ref(document, results, node->second.plane);
    if (!plane)
        return std::unexpected(
            fmt::format("the profile's sketch plane does not resolve: {}", plane.error().to_string()));
    const auto in_plane = axis_in_sketch_plane(point, direction, *plane);
    if (!in_plane)
        return std::unexpected(
            std::string("the axis does not lie in the profile's sketch plane; pick one in that plane"));
    return ProfileAxis{in_plane->origin, in_plane->direction};
}

// The returned direction is not normalised for a sketch line: one from (1, 2) to (1, 6) gives
// origin (1, 2) and direction (0, 4). The error texts are worded for the user.
std::expected<ProfileAxis, std::string> resolve_revolve_axis(const RevolveAxisChoice& axis,
                                                             const SketchId& profile_sketch, const Document& document,
                                                             const FeatureOutcomes& results) {
    using Result = std::expected<ProfileAxis, std::string>;
    const auto fail = [](std::string text) { return Result(std::unexpect, std::move(text)); };
    return std::visit(
        [&](const auto& a) -> Result {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, choice::SketchAxis>) {
                return ProfileAxis{{0, 0}, a.y ? Vec2{0, 1} : Vec2{1, 0}};
            } else if constexpr (std::is_same_v<T, choice::SketchLine>) {
                const sketch::Entity* entity = revolve_axis_entity(document, a.sketch, a.line);
                if (!entity) return fail("the axis line no longer exists");
                // The line's coordinates are used unconverted as profile coordinates, which holds
                // only within the same sketch.
                if (a.sketch != profile_sketch)
                    return fail("that line belongs to another sketch; pick a line of the profile sketch");
                const auto* line = std::get_if<sketch::Line>(&entity->geo);
                if (!line) return fail("the axis must be a straight line");
                if (!usable_line(*line)) return fail("the axis line has no length");
                return ProfileAxis{line->start, line->end - line->start};
            } else if constexpr (std::is_same_v<T, choice::Edge>) {
                // The sign is tested before the cast, because -1 would become 4294967295 as an
                // unsigned index.
                const auto edge = a.index < 0
                                      ? std::nullopt
                                      : straight_edge_axis(results, a.feature, static_cast<std::uint32_t>(a.index));
                if (!edge) return fail("the edge is no longer a straight model edge");
                return project_axis_to_profile_plane(document, results, profile_sketch, edge->point, edge->direction);
            } else if constexpr (std::is_same_v<T, choice::ReferenceAxis>) {
                // The axis comes from the rebuild results, not the feature's definition, so a
                // feature that exists but recorded no axis is refused here.
                const auto found = results.find(a.feature);
                if (found == results.end() || !found->second.axis)
                    return fail(fmt::format("{} has no resolved axis (it may have failed to rebuild)",
                                            feature_name_or_deleted(document, a.feature)));
                return project_axis_to_profile_plane(document, results, profile_sketch, found->second.axis->origin,
                                                     found->second.axis->direction);
            } else {
                static_assert(sizeof(T) == 0, "every axis choice resolves");
            }
        },
        axis);
}

// A weaker test than resolve_revolve_axis: a zero-length line, a line of another sketch or a
// reference axis without a recorded value still counts as existing.
bool revolve_axis_exists(const RevolveAxisChoice& axis, const Document& document, const FeatureOutcomes& results) {
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, choice::SketchLine>) {
                const sketch::Entity* entity = revolve_axis_entity(document, a.sketch, a.line);
                return entity && std::holds_alternative<sketch::Line>(entity->geo);
            } else if constexpr (std::is_same_v<T, choice::SketchAxis>) {
                return true;
            } else if constexpr (std::is_same_v<T, choice::Edge>) {
                return a.index >= 0 && straight_edge_axis(results, a.feature, static_cast<std::uint32_t>(a.index));
            } else if constexpr (std::is_same_v<T, choice::ReferenceAxis>) {
                return find_feature(document, a.feature) != nullptr;
            } else {
                static_assert(sizeof(T) == 0, "every axis choice is checked");
            }
        },
        axis);
}

// The order is construction lines, other lines, the two sketch axes, then reference axes in
// document order. Model edges are not listed. Without a profile, or with one that is gone, the
// list starts at the sketch axes.
std::vector<RevolveAxisCandidate> revolve_axis_candidates(const Document& document, const FeatureOutcomes& results,
                                                          UnitSystem units, const std::optional<SketchId>& profile) {
    std::vector<RevolveAxisCandidate> out;
    if (profile) {
        if (const auto node = document.sketches.find(*profile); node != document.sketches.end()) {
            std::vector<RevolveAxisCandidate> construction, plain;
            for (const auto& [id, entity] : node->second.sketch.entities) {
                // Only the kind is tested, so a line too short to use is still listed and is
                // refused when the choice is resolved.
                if (!std::holds_alternative<sketch::Line>(entity.geo)) continue;
                const RevolveAxisChoice axis = choice::SketchLine{*profile, id};
                (entity.construction ? construction : plain)
                    .push_back({revolve_axis_label(axis, document, results, units), axis});
            }
            // Labels compare as plain text, so "10" sorts before "9"; the stable sort keeps lines
            // with equal labels in map order.
            const auto by_label = [](const RevolveAxisCandidate& a, const RevolveAxisCandidate& b) {
                return a.label < b.label;
            };
            std::stable_sort(construction.begin(), construction.end(), by_label);
            std::stable_sort(plain.begin(), plain.end(), by_label);
            out.insert(out.end(), construction.begin(), construction.end());
            out.insert(out.end(), plain.begin(), plain.end());
        }
    }
    out.push_back({"Sketch X axis", choice::SketchAxis{false}});
    out.push_back({"Sketch Y axis", choice::SketchAxis{true}});
    // Suppressed axes are left out, but one that failed to rebuild stays listed and gives its
    // error on resolving.
    for (const FeatureNode& node : document.features)
        if (std::holds_alternative<ReferenceAxis>(node.def) && !node.suppressed)
            out.push_back({node.name, choice::ReferenceAxis{node.id}});
    return out;
}

}  // namespace cad
