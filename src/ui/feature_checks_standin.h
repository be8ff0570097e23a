#pragma once
// STAND-IN: check_feature_draft, check_sheet_conversion_draft, check_feature_edit_state (checks).
// The draft and edit checks of the feature pages, passing everything until the real checks land;
// the commit road calls them at the points and in the order it will keep. UI thread only.

#include <optional>
#include <string>

#include "document/document.h"
#include "ui/feature_page_state.h"

namespace cad::ui::pending_checks {

// STAND-IN: check_feature_draft (checks)
inline std::optional<std::string> check_feature_draft(const Document&, const FeatureDef&,
                                                      const std::optional<SheetParams>&) {
    return std::nullopt;
}
// STAND-IN: check_sheet_conversion_draft (checks)
inline std::optional<std::string> check_sheet_conversion_draft(const Document&, const FeatureDef&) {
    return std::nullopt;
}
// STAND-IN: check_feature_edit_state (checks)
inline std::optional<std::string> check_feature_edit_state(const Document&, const FeatureEdit&) {
    return std::nullopt;
}

}  // namespace cad::ui::pending_checks
