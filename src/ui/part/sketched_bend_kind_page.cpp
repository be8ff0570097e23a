// The page object of Sketched Bend: its sketch, fixed face and bend options on both pages, the
// rules of its values and the single bend line its sketch must hold.

#include <cmath>
#include <optional>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "sheet_metal/sketched_bend_checks.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Sections edit the bend in place, and the draft check looks at the sketch itself, since the bend
// holds only the sketch's id.
class SketchedBendKindPage final : public KindPageOf<SketchedBend, SheetMetalKindPage> {
protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, SketchedBend& bend) const override {
        const Document& part = context.session.part;
        label(ctx, "Sketched Bend", kHeadingStyle);
        frame.changed |= sketched_bend_section(ctx, bend, sketch_name_or_placeholder(part, bend.sketch),
                                               part_sheet_bend_radius(part), part.units);
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const SketchedBend& bend,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        // The sketch is examined at one step only; at the others this page raises no objection, so
        // the checks of those steps are not masked by a message about the bend line.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        const auto it = document.sketches.find(bend.sketch);
        if (it == document.sketches.end()) return "Sketched Bend requires a bend-line sketch";
        const sketch::Line* line = nullptr;
        std::size_t lines = 0;
        // The whole sketch is walked instead of stopping at the first hit, because a second line
        // has to be noticed. `line` ends up at the last match, which is unambiguous only once the
        // count is known to be one.
        for (const auto& [id, entity] : it->second.sketch.entities) {
            const auto* l = std::get_if<sketch::Line>(&entity.geo);
            // Construction lines and other kinds of entity are passed over: one solid line, two
            // construction lines and an arc still count as 1.
            if (l && !entity.construction) {
                ++lines;
                line = l;
            }
        }
        // This also guards the dereference below, as `line` is null when nothing matched.
        if (lines != 1) return "Sketched Bend requires exactly one non-construction line";
        const Vec2 d = line->end - line->start;
        const bool finite = std::isfinite(line->start[0]) && std::isfinite(line->start[1]) &&
                            std::isfinite(line->end[0]) && std::isfinite(line->end[1]);
        if (!finite || !(dot(d, d) > 9.999999999999998e-15)) return "Sketched Bend requires a non-degenerate bend line";
        return std::nullopt;
    }
};

}  // namespace

const SheetMetalKindPage& kind_page(KindTag<SketchedBend>) {
    static const SketchedBendKindPage page;
    return page;
}

}  // namespace cad::ui
