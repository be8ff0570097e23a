// The page object of Base Flange: its direction and thickness with the sheet setup on both
// pages, and the rules of the sheet parameters it sets up and of its sketch.

#include <cmath>
#include <optional>
#include <variant>

#include "document/feature_def.h"
#include "document/open_flange.h"
#include "document/sketch_facts.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The sketch is still there, and an open one has a usable depth and builds a flange section.
CheckMessage base_flange_sketch_rules(const Document& document, const BaseFlange& flange, const SheetParams& sheet) {
    const auto it = document.sketches.find(flange.sketch);
    if (it == document.sketches.end()) return "The Base Flange sketch no longer exists";
    // Three outcomes: an error, an empty optional for a closed sketch, or the open profile. So
    // `*profile` is the optional and `**profile` the profile itself.
    auto profile = open_flange_profile(it->second.sketch);
    if (!profile) return profile.error();
    if (!*profile) return std::nullopt;  // closed: an ordinary plate
    if (!flange.open_profile) return "The Base Flange profile is open: set its depth";
    const OpenProfileFlange& open = *flange.open_profile;
    // Both tests are needed: infinity is greater than zero, and a negative depth is finite.
    if (!(std::isfinite(open.depth_mm) && open.depth_mm > 0)) {
        return "Base Flange depth must be finite and greater than zero";
    }
    // Built only to learn whether it can be; the section itself is dropped and just its error is
    // used.
    auto section =
        build_open_profile_flange(**profile, sheet.bend_radius_mm, sheet.thickness_mm, open.reverse_thickness);
    if (!section) return std::move(section.error());
    return std::nullopt;
}

// Draft and edit checks both end in sheet_and_sketch_rules, so a new flange and an edited one meet
// the same rules. The class has no data of its own; what a page edits arrives through the
// arguments.
class BaseFlangeKindPage final : public KindPageOf<BaseFlange, SheetMetalKindPage> {
public:
    [[nodiscard]] CheckMessage draft_checks(const Document& document, const FeatureDef& definition,
                                            const std::optional<SheetParams>& typed,
                                            const FeatureCheckServices& /*services*/,
                                            DraftCheckStep step) const override {
        // The other steps get no message from here, so the sketch and sheet rules are silent until
        // the step after the pick prompt.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        // A draft passes no feature id, where edit_state_checks passes the id of the feature being
        // edited.
        return sheet_and_sketch_rules(document, definition, typed, std::nullopt);
    }

    [[nodiscard]] CheckMessage edit_state_checks(const Document& document, const FeaturePageRecord& edit,
                                                 const std::optional<SheetParams>& typed) const override {
        return sheet_and_sketch_rules(document, edit.definition, typed, edit.feature);
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, BaseFlange& flange) const override {
        const UnitSystem units = context.session.part.units;
        label(ctx, "Base Flange", kHeadingStyle);
        // `|=` keeps a change noted earlier in the frame and, unlike `||`, evaluates its right
        // side every time, so the section is drawn whatever `changed` already holds.
        frame.changed |=
            direction_thickness_section(ctx, sketch_is_open_flange_profile(context.session.part, flange.sketch),
                                        flange.direction, flange.open_profile, units);
        // Without a typed sheet the setup section is left out. With one, `frame.relief` must be
        // set, since it is dereferenced unchecked.
        if (SheetParams* sheet = typed_sheet(context, frame))
            frame.changed |= sheet_metal_setup_section(ctx, *sheet, *frame.relief, units);
    }

private:
    static CheckMessage sheet_and_sketch_rules(const Document& document, const FeatureDef& definition,
                                               const std::optional<SheetParams>& typed,
                                               const std::optional<FeatureId>& edited) {
        // The sheet's own rules come first because the flange section below is built from its bend
        // radius and thickness; their message wins when both would fail.
        if (auto m = typed_sheet_setup_rules(document, definition, typed, edited)) return m;
        // The definition must hold a BaseFlange: std::get throws for any other kind.
        return base_flange_sketch_rules(document, std::get<BaseFlange>(definition),
                                        effective_sheet_params(document, typed));
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<BaseFlange>) {
    // One page, built on the first call and shared by all callers, so the returned reference stays
    // valid until the program ends.
    static const BaseFlangeKindPage page;
    return page;
}

}  // namespace cad::ui
