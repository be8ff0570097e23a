// The page object of the Jog along a sketched line: its sketch, fixed side, offset and position
// on both pages, the rules of its values, and its sketch and geometry against the part's sheet.

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/sheet_params.h"
#include "sheet_metal/hem_jog_rules.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The draft and the edit checks both end in `check_sketched_jog`, so a new jog and an edited one
// obey the same rules; a rule added there applies to both.
class SketchedJogKindPage final : public KindPageOf<SketchedJog, SheetMetalKindPage> {
protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, SketchedJog& jog) const override {
        label(ctx, "Jog", kHeadingStyle);
        frame.changed |= sketched_jog_section(ctx, jog, sketch_name_or_placeholder(context.session.part, jog.sketch),
                                              context.session.part.units);
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const SketchedJog& jog,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& services,
                                                 DraftCheckStep step) const override {
        // A draft is checked against its sketch and sheet at this step only, whereas the edit
        // check below has no steps and runs the rules whenever it is called.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        return check_sketched_jog(document, jog, services);
    }

    [[nodiscard]] CheckMessage kind_edit_checks(const Document& document, const SketchedJog& jog,
                                                const FeatureCheckServices& services) const override {
        return check_sketched_jog(document, jog, services);
    }
};

}  // namespace

// The first rule that fails supplies the message. The order matters, as later steps rely on what
// earlier ones established: the sheet parameters must exist before they are read, and the
// allowance must resolve before the jog geometry can be judged.
CheckMessage check_sketched_jog(const Document& document, const SketchedJog& jog, const FeatureCheckServices&) {
    // Tested ahead of the line count so that an absent sketch gets its own message.
    if (!document.sketches.contains(jog.sketch)) return "Jog requires its jog-line sketch";
    if (!sketch_has_single_line(document, jog.sketch)) {
        return "Jog requires a sketch with exactly one non-construction line";
    }
    if (!document.sheet_params) return "Jog requires Sheet Metal parameters";
    const SheetParams& sheet = *document.sheet_params;
    // The jog stores degrees while the bend record is filled in radians, so 90 becomes about
    // 1.5708.
    const double angle = jog.angle_deg * kDegToRad;
    // Radius and K-factor come from the part's sheet parameters and not from the jog, so changing
    // those parameters can change the verdict on a jog nobody touched.
    const BendRecord bend{.angle = angle, .radius = sheet.bend_radius_mm, .k_factor = sheet.k_factor};
    const auto allowance = resolve_bend_allowance(document, sheet.thickness_mm, bend);
    // A failed allowance lookup is reported in its own words, and the geometry check, which needs
    // the value, is not reached.
    if (!allowance) return allowance.error().text();
    // The jog rules in order, ending with the smallest offset the two bends leave room for.
    auto geometry = cad::check_jog(jog_params(jog), sheet.bend_radius_mm, sheet.thickness_mm, *allowance);
    if (!geometry) return std::move(geometry.error());
    return std::nullopt;
}

const SheetMetalKindPage& kind_page(KindTag<SketchedJog>) {
    static const SketchedJogKindPage page;
    return page;
}

}  // namespace cad::ui
