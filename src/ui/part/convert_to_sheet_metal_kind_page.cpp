// The page object of Convert to Sheet Metal and Insert Bends, the two kinds sharing all of it:
// the fixed face, the sheet setup and the edge boxes of the conversion section on both pages, the
// rip gap, and the rules of the sheet parameters they set up.

#include <optional>

#include "document/feature_def.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks_sheet.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/feature_page_state.h"

namespace cad::ui {

namespace {

template <class T>
class SheetConversionKindPage final : public KindPageOf<T, SheetMetalKindPage> {
public:
    [[nodiscard]] CheckMessage draft_checks(const Document& document, const FeatureDef& definition,
                                            const std::optional<SheetParams>& typed,
                                            const FeatureCheckServices& /*services*/,
                                            DraftCheckStep step) const override {
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        return SheetMetalKindPage::sheet_setup_rules(document, definition, effective_sheet_params(document, typed),
                                                     std::nullopt);
    }

    [[nodiscard]] CheckMessage edit_state_checks(const Document& document, const FeaturePageRecord& edit,
                                                 const std::optional<SheetParams>& typed) const override {
        return SheetMetalKindPage::sheet_setup_rules(document, edit.definition, effective_sheet_params(document, typed),
                                                     edit.feature);
    }

protected:
    void kind_sections(UiContext& ctx, AppState& state, KindPageFrame& frame, T& /*kind*/) const override {
        frame.changed |= convert_to_sheet_metal_section(
            ctx, state, frame.definition, SheetMetalKindPage::typed_sheet(state, frame), *frame.relief, frame.position);
    }

    [[nodiscard]] CheckMessage kind_rules(const T& kind) const override { return check_rip_gap(kind.rip_gap_mm); }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<ConvertToSheetMetal>) {
    static const SheetConversionKindPage<ConvertToSheetMetal> page;
    return page;
}

const FeatureKindPage& kind_page(KindTag<InsertBends>) {
    static const SheetConversionKindPage<InsertBends> page;
    return page;
}

}  // namespace cad::ui
