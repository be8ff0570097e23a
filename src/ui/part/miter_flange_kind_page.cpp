// The page object of Miter Flange: its "Along Edges" box, angle, length and flange options on
// both pages, the rules of its values and the wall its length leaves on the part's sheet.

#include <optional>
#include <vector>

#include "document/feature_def.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_rows.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class MiterFlangeKindPage final
    : public FlangeWallKindPage<MiterFlange, OneListBoxKindPage<MiterFlange, SheetMetalKindPage,
                                                                SelectionBox::AlongEdges, &MiterFlange::edges>> {
public:
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        if (of(definition).edges.empty()) return "Select at least one straight edge to flange";
        return std::nullopt;
    }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).edges, "Edge");
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame,
                       MiterFlange& /*flange*/) const override {
        frame.changed |=
            selection_box_section(ctx, context, BoxTarget{&frame.definition, frame.edited}, SelectionBox::AlongEdges);
        // The box may have replaced the alternative's value but never its kind.
        MiterFlange& flange = std::get<MiterFlange>(frame.definition);
        const UnitSystem units = context.session.part.units;
        label(ctx, "Miter Flange", kHeadingStyle);
        frame.changed |= pm_angle_row(ctx, "Angle", flange.angle_deg, 0.1, 360);
        frame.changed |= pm_positive_length_row(ctx, "Length", flange.length_mm, units);
        frame.changed |= length_reference_help(ctx, flange.length_reference, "miter_flange_length_ref");
        frame.changed |= miter_flange_options(ctx, flange, part_sheet_bend_radius(context.session.part), units);
        weak_text(ctx, frame.is_edit()
                           ? "Miter flanges follow the selected tangent edge chain."
                           : "Select one edge or a connected edge chain; one bend is created for each edge.");
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<MiterFlange>) {
    static const MiterFlangeKindPage page;
    return page;
}

}  // namespace cad::ui
