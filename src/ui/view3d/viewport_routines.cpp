#include "ui/view3d/viewport_routines.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include <fmt/format.h>

#include "features/plane_eval.h"

namespace cad::ui {

using cad::operator-;  // the vector difference, hidden here by the one of GUI points

std::string sketch_status_text(const sketch::ConstraintState& status) {
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, sketch::UnderConstrained>) {
                return fmt::format("UnderConstrained {{ dof: {} }}", s.dof);
            } else if constexpr (std::is_same_v<T, sketch::FullyConstrained>) {
                return "FullyConstrained";
            } else if constexpr (std::is_same_v<T, sketch::OverConstrained>) {
                return "OverConstrained";
            } else if constexpr (std::is_same_v<T, sketch::Inconsistent>) {
                return "Inconsistent";
            } else {
                static_assert(sizeof(T) == 0, "every solve status has a text");
            }
        },
        status);
}

namespace {

bool feature_selected(const FeatureId& feature, std::span<const SelectionItem> selection) {
    return selection_contains(SelectionItem::feature(feature), selection);
}

const FeatureOutcome* outcome_of(const FeatureOutcomes& results, const FeatureId& feature) {
    const auto it = results.find(feature);
    return it == results.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<ReferencePointOverlay> reference_point_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection) {
    const FeatureOutcome* result = outcome_of(results, node.id);
    if (!result || !result->point) return std::nullopt;
    return ReferencePointOverlay{node.name, node.id, *result->point, feature_selected(node.id, selection)};
}

std::optional<ReferenceFrameOverlay> reference_frame_overlay(const FeatureNode& node, const FeatureOutcomes& results,
                                                             std::span<const SelectionItem> selection) {
    const FeatureOutcome* result = outcome_of(results, node.id);
    if (!result || !result->frame) return std::nullopt;
    return ReferenceFrameOverlay{node.name, node.id, *result->frame, feature_selected(node.id, selection)};
}

std::optional<ReferencePlaneOverlay> reference_plane_overlay(const Document& part, const FeatureOutcomes& results,
                                                             const FeatureNode& node,
                                                             std::span<const SelectionItem> selection,
                                                             const ReferencePlane* edited) {
    const auto* stored = std::get_if<ReferencePlane>(&node.def);
    if (!stored) return std::nullopt;
    const ReferencePlane* def = edited;
    if (!def) {
        const FeatureOutcome* result = outcome_of(results, node.id);
        if (!result || !result->plane) return std::nullopt;
        def = stored;
    }
    const std::expected<Plane, CadError> plane = plane_for_plane_ref(part, results, def->plane);
    if (!plane) return std::nullopt;
    return ReferencePlaneOverlay{node.name, node.id, plane->origin, plane->normal(),
                                 feature_selected(node.id, selection)};
}

std::optional<AlignedPoint> alignment_candidate(std::span<const Vec2> points, const Vec2& cursor, double tolerance,
                                                bool along_x) {
    const std::size_t axis = along_x ? 0 : 1;
    const Vec2* best = nullptr;
    double best_difference = 0;
    for (const Vec2& p : points) {
        const double difference = std::abs(p[axis] - cursor[axis]);
        if (!(difference < tolerance)) continue;
        if (best) {
            const auto by_difference = std::strong_order(difference, best_difference);
            if (by_difference == std::strong_ordering::greater) continue;
            if (by_difference == std::strong_ordering::equal) {
                const auto by_x = std::strong_order(p[0], (*best)[0]);
                if (by_x == std::strong_ordering::greater) continue;
                if (by_x == std::strong_ordering::equal &&
                    std::strong_order(p[1], (*best)[1]) != std::strong_ordering::less)
                    continue;
            }
        }
        best = &p;
        best_difference = difference;
    }
    if (!best) return std::nullopt;
    return AlignedPoint{*best, along_x};
}

std::optional<sketch::EntityGeo> sketch_entity_geometry(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return std::nullopt;
    return it->second.geo;
}

bool sketch_entity_changed(const sketch::Sketch& before, const sketch::Sketch& after, const SketchEntityId& id) {
    const auto a = before.entities.find(id);
    const auto b = after.entities.find(id);
    const bool in_before = a != before.entities.end(), in_after = b != after.entities.end();
    if (in_before != in_after) return true;
    return in_before && !(a->second == b->second);
}

std::vector<NameRun> name_runs(std::string_view text) {
    std::vector<NameRun> runs;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (runs.empty() || runs.back().digits != digit) runs.push_back({digit, {}});
        runs.back().text.push_back(c);
    }
    return runs;
}

std::expected<Pos2, std::string> accessible_click_point(const AccessNode& node, const Rect& visible) {
    const std::string_view role = access_role_name(node.role);
    if (node.disabled) return std::unexpected(fmt::format("accessible target {} {} is disabled", role, node.id));
    if (!node.bounds) return std::unexpected(fmt::format("accessible target {} {} has no bounds", role, node.id));
    const AccessBounds& b = *node.bounds;
    const Rect r{{static_cast<float>(b.left), static_cast<float>(b.top)},
                 {static_cast<float>(b.right), static_cast<float>(b.bottom)}};
    if (!r.intersects(visible)) {
        return std::unexpected(
            fmt::format("accessible target {} {} is scrolled or clipped out of view", role, node.id));
    }
    return Pos2{static_cast<float>(b.left + (b.right - b.left) / 2),
                static_cast<float>(b.top + (b.bottom - b.top) / 2)};
}

}  // namespace cad::ui
