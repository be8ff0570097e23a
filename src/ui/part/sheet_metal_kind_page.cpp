// What the Sheet Metal family's page objects share: the sheet parameters the pages that set up
// sheet metal type, and the rules those parameters must pass.

#include "document/history.h"
#include "document/sheet_params.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_kind_page.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

SheetParams* SheetMetalKindPage::typed_sheet(const AppState& state, KindPageFrame& frame) {
    if (!frame.sheet) return nullptr;
    std::optional<SheetParams>& sheet = *frame.sheet;
    if (!frame.is_edit() && !sheet) {
        const FeatureDraft* draft = state.part_mode->draft();
        sheet = effective_sheet_params(state.part, draft ? draft->sheet_params : std::nullopt);
    }
    return sheet ? &*sheet : nullptr;
}

CheckMessage SheetMetalKindPage::sheet_setup_rules(const Document& document, const FeatureDef& definition,
                                                   const SheetParams& sheet, const std::optional<FeatureId>& edited) {
    const bool bends = any_active_feature_matches(document, definition, edited);
    return validate_sheet_params_ui(sheet, document.gauge_table, bends);
}

}  // namespace cad::ui
