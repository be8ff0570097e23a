// The page object of Shell: its section of both pages (the wall thickness, the faces to remove,
// the outward wall) and the value rules of the faces and the thickness.

#include <optional>
#include <variant>
#include <vector>

#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_rows.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The base class gets the Faces to Remove box and a pointer to `Shell::faces`, so the face list
// here and the box drawn in `kind_sections` must stay the same pair.
class ShellKindPage final
    : public OneListBoxKindPage<Shell, AppliedKindPage, SelectionBox::FacesToRemove, &Shell::faces> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Shell; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({7}); }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).faces, "Face");
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Shell& /*kind*/) const override {
        FeatureDef& def = frame.definition;
        bool changed = pm_length_row(ctx, "Wall thickness", std::get<Shell>(def).thickness, context.session.part.units);
        // `|=` still calls the box section when the thickness has just changed; a short-circuiting
        // `||` would leave the box undrawn for that frame.
        changed |= selection_box_section(ctx, context, BoxTarget{&def, frame.edited}, SelectionBox::FacesToRemove);
        // The shell is fetched from the definition after the box section, which was handed the
        // whole definition and not just the face list.
        Shell& s = std::get<Shell>(def);
        // The checkbox writes straight into `s.outward` and its response serves only the hover
        // text, so a change is found by comparing with the value from before.
        const bool before = s.outward;
        const Response r = checkbox(ctx, "Shell outward", s.outward);
        widget_hover_text(ctx, r, "Keep the model's surface as the inside of the wall and grow the wall outward.");
        frame.changed |= changed || s.outward != before;
    }
};

}  // namespace

const AppliedKindPage& kind_page(KindTag<Shell>) {
    static const ShellKindPage page;
    return page;
}

}  // namespace cad::ui
