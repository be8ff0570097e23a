/*
 * Builds the overlay records for reference points and frames from a feature's rebuild result. Both
 * builders look the outcome up by feature id, return nothing when it or the wanted geometry is
 * missing, and otherwise copy name, id and geometry together with the selected flag.
 */
#include "ui/view3d/viewport_routines.h"

namespace cad::ui {

namespace {

bool feature_selected(const FeatureId& feature, std::span<const SelectionItem> selection) {
    return selection_contains(SelectionItem::feature(feature), selection);
}

// Gives a pointer into `results`, so it holds only while that map is alive and keeps the entry;
// null means no outcome is recorded for the feature.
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

}  // namespace cad::ui
