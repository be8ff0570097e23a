// The page object of Edge Flange: its angle, length and flange options on both pages, with the
// bend's allowance override on the Edit Feature page, the rules of its values and the wall its
// length leaves on the part's sheet.

#include <optional>
#include <string>

#include "cad_core/format.h"
#include "document/feature_def.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_rows.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class EdgeFlangeKindPage final : public FlangeWallKindPage<EdgeFlange, KindPageOf<EdgeFlange, SheetMetalKindPage>> {
public:
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({2}); }

protected:
    // Its edit shows the override the flange's bend has stored.
    [[nodiscard]] std::string starting_allowance(const Document& part, const FeatureId& feature) const override {
        for (const BendRecord& bend : part.bends)
            if (bend.feature == feature)
                return bend.allowance_override_mm ? format_number(*bend.allowance_override_mm) : std::string();
        return {};
    }

    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, EdgeFlange& flange) const override {
        const Document& part = context.session.part;
        const UnitSystem units = part.units;
        label(ctx, "Edge Flange", kHeadingStyle);
        frame.changed |= pm_angle_row(ctx, "Angle", flange.angle_deg, 0.1, 360);
        frame.changed |= pm_positive_length_row(ctx, "Length", flange.length_mm, units);
        frame.changed |= length_reference_help(ctx, flange.length_reference, "edge_flange_length_ref");
        frame.changed |= flange_relief_section(ctx, frame.definition, part_sheet_bend_radius(part),
                                               part.sheet_params ? part.sheet_params->relief : Relief::Rect, units);
        weak_text(ctx, "The K-factor comes from the Sheet-Metal parameters.");
        if (frame.is_edit() && frame.allowance_text && *frame.allowance_text) {
            allowance_override_row(ctx, **frame.allowance_text, frame.changed);
            weak_text(ctx, "Per-bend allowance in mm; blank restores table/analytic precedence.");
        }
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<EdgeFlange>) {
    static const EdgeFlangeKindPage page;
    return page;
}

}  // namespace cad::ui
