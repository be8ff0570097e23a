// The page object of Hole. The new feature's page is the Hole Wizard's last stage (its type page
// over the hole draft, hole_wizard.h); the Edit Feature page shows the same type page over the
// edited hole with "Edit Positions", which opens the positions sketch. The value rules are the
// chain of the hole's form.

#include <cmath>
#include <numbers>
#include <type_traits>

#include <imgui.h>

#include "document/feature_def.h"
#include "document/feature_deps.h"
#include "features/evaluator.h"
#include "features/hole_sizes.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/hole_wizard.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

class HoleKindPage final : public KindPageOf<Hole, ProfileKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Hole; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({3, 4}); }
    // The wizard's own line under the preview, and the value rule that keeps OK from accepting.
    bool new_page_footer(UiContext& ctx, const FeatureDef& definition, bool show_failure) const override {
        ImGui::Dummy(ImVec2(0, 8));
        weak_text(ctx, "The graphics-area preview remains uncommitted until you press the green check.");
        if (auto message = feature_value_refusal(definition); message && show_failure)
            weak_text(ctx, "Cannot create: " + *message);
        return true;
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Hole& hole) const override {
        if (!frame.is_edit()) {
            hole_draft_block(ctx, context, hole, frame.hole_positions);
            return;
        }
        label(ctx, "Hole", kHeadingStyle);
        if (button(ctx, "Edit Positions").clicked) frame.edit_sketch = hole.sketch;
        // The edit shows the wizard's own type page (its "Hole Specification" and "End Condition"
        // groups and their captions) rather than a second arrangement of the same rows: a hole is
        // edited with the rows it was made with, and a rule of the type page (the M6 start of a
        // new type, the standard's values) holds for both without a copy to keep in step.
        frame.changed |= hole_edit_rows(ctx, context.session, hole);
        // The standard size the stored hole is made to ("Custom size" once its values left it),
        // as this frame's edits leave it.
        label(ctx, hole_spec_text(hole.wizard));
    }
};

}  // namespace

const ProfileKindPage& kind_page(KindTag<Hole>) {
    static const HoleKindPage page;
    return page;
}

}  // namespace cad::ui
