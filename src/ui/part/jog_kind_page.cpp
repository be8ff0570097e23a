// The page object of the edge Jog of older parts: its angle, offset and return length on both
// pages (the Edit Feature page names it a legacy jog), the rules of its values and the smallest
// offset the part's sheet leaves room for.

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_rows.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class JogKindPage final : public KindPageOf<Jog, SheetMetalKindPage> {
protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Jog& jog) const override {
        const UnitSystem units = context.session.part.units;
        label(ctx, frame.is_edit() ? "Jog (edge, legacy)" : "Jog", kHeadingStyle);
        frame.changed |= pm_angle_row(ctx, "Bend angle", jog.angle_deg, 90, 90);
        frame.changed |= pm_positive_length_row(ctx, "Offset", jog.offset_mm, units);
        frame.changed |= pm_positive_length_row(ctx, "Return length", jog.length_mm, units);
        weak_text(ctx, frame.is_edit() ? "A jog from an older part: two 90 degree bends and a wall appended to an "
                                         "edge. New jogs form along a sketched line."
                                       : "The two bends remain tangent and parallel; Jog currently uses 90 degree "
                                         "bends.");
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const Jog& jog,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        if (!document.sheet_params) return "Jog requires Sheet Metal parameters";
        const double minimum = 2 * document.sheet_params->bend_radius_mm + document.sheet_params->thickness_mm;
        if (!(jog.offset_mm > minimum + 1e-7)) {
            return fmt::format("Jog offset must be greater than {:.3} mm for the current bend radius and thickness",
                               num(minimum));
        }
        return std::nullopt;
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<Jog>) {
    static const JogKindPage page;
    return page;
}

}  // namespace cad::ui
