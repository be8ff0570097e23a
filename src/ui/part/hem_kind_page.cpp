// The page object of Hem: its type and size on both pages, and the rules of its values.

#include <cmath>
#include <optional>
#include <string>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "sheet_metal/hem_jog_rules.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_rows.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class HemKindPage final : public KindPageOf<Hem, SheetMetalKindPage> {
protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Hem& hem) const override {
        label(ctx, "Hem", kHeadingStyle);
        frame.changed |=
            hem_type_and_size(ctx, hem.length_mm, hem.gap_mm, hem.hem_type, hem.position, context.session.part.units);
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<Hem>) {
    static const HemKindPage page;
    return page;
}

}  // namespace cad::ui
