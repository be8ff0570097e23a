#pragma once
// The conversion checks of a page without the page's cache, for tests that hand in their own check
// services: the program asks the same question through check_new_feature,
// check_feature_edit_conversion and cached_sheet_conversion_message, which share the conversion
// targets and sheet_edge_candidates.

#include <optional>

#include <fmt/format.h>

#include "document/feature_def.h"
#include "ui/part/feature_checks.h"

namespace cad::test {

// "{kind label}: {complaint}" when sheet_edge_candidates fails, else none.
inline CheckMessage sheet_conversion_message(const Document& document, const FeatureDef& def, const SheetParams& params,
                                             std::size_t position,
                                             const ui::FeatureCheckServices& services = ui::feature_check_services()) {
    const ui::SheetEdgeAnswer answer = ui::sheet_edge_candidates(document, def, params, position, services);
    if (const auto* failure = std::get_if<ui::SheetEdgeFailure>(&answer))
        return fmt::format("{}: {}", feature_def_label(def), failure->message);
    return std::nullopt;
}

// The draft (a new feature) or else the open edit of a Convert to Sheet Metal, Insert Bends or Rip,
// checked at its history position; passes outside part mode and for every other kind.
inline CheckMessage check_sheet_conversion(ui::EditorMode mode, const Document& document,
                                           const std::optional<ui::FeatureDraft>& draft,
                                           const std::optional<ui::FeatureEdit>& edit,
                                           const ui::FeatureCheckServices& services = ui::feature_check_services()) {
    const auto target = ui::sheet_conversion_target(mode, document, draft ? &*draft : nullptr, edit ? &*edit : nullptr);
    if (!target) return std::nullopt;
    return sheet_conversion_message(document, *target->definition, target->params, target->position, services);
}

}  // namespace cad::test
