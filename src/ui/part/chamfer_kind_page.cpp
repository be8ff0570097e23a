// The page object of Chamfer: its section of both pages (the chamfer type, remembered for the
// page it was chosen on, the items box with tangent propagation, the distances or the distance
// and angle) and the value rules of the items, the distance and the angle.

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include <imgui.h>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_options.h"
#include "ui/part/feature_rows.h"
#include "ui/part/option_panes.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// In radians, as `Chamfer::angle` is stored. Its tangent is 1, so an angle set to this value
// starts with both legs equal.
constexpr double kHalfRightAngle = 0.7853981633974483;  // 45 degrees, the chamfer's default angle

class ChamferKindPage final
    : public OneListBoxKindPage<Chamfer, AppliedKindPage, SelectionBox::ItemsToChamfer, &Chamfer::edges> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Chamfer; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({6}); }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).edges, "Edge");
    }

protected:
    // The definition holds a distance and an optional angle, and no angle means equal legs. An
    // unequal distance-distance chamfer is also stored as an angle, so the definition alone cannot
    // tell the two types apart; the remembered page in the tab state does.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Chamfer& /*kind*/) const override {
        const UnitSystem units = context.session.part.units;
        FeatureDef& def = frame.definition;
        const ChamferTypePage page{frame.edited};
        bool changed = false;
        Chamfer* c = &std::get<Chamfer>(def);
        bool distance_distance = part_tab_state(context.session).remembered_chamfer_type == page || !c->angle;
        const bool before = distance_distance;
        chamfer_type_choice(ctx, distance_distance);
        if (distance_distance != before) changed = true;
        // Without an angle the next frame would read the chamfer as distance-distance again and
        // undo the choice. The opposite switch keeps the angle: distance 2 at 30 degrees then
        // shows a Distance 2 of about 1.155.
        if (!distance_distance && !c->angle) {
            c->angle = kHalfRightAngle;
            changed = true;
        }
        if (distance_distance) part_tab_state(context.session).remembered_chamfer_type = page;
        else part_tab_state(context.session).remembered_chamfer_type.reset();

        // `|=` does not short-circuit, so each row is still drawn after an earlier one has
        // reported a change.
        changed |= selection_box_section(ctx, context, BoxTarget{&def, frame.edited}, SelectionBox::ItemsToChamfer);
        changed |= tangent_propagation_option(ctx, context, def, 3);
        ImGui::Dummy(ImVec2(0, 6));
        // Taken anew because the two calls above were given the whole definition to edit.
        c = &std::get<Chamfer>(def);
        if (distance_distance) {
            bool symmetric = !c->angle;
            checkbox(ctx, "Symmetric", symmetric);
            // Unticking stores 45 degrees, which leaves the shape as it was but brings up the
            // Distance 2 row.
            if (symmetric != !c->angle) {
                if (symmetric) c->angle.reset();
                else c->angle = kHalfRightAngle;
                changed = true;
            }
            changed |= pm_length_row(ctx, "Distance", c->distance, units);
            if (c->angle) {
                // Worked out after the Distance row, so an edit there scales the second leg and
                // keeps the angle. With distance 2, typing 3 stores atan(1.5), about 56.3 degrees.
                double second = c->distance * std::tan(*c->angle);
                if (pm_length_row(ctx, "Distance 2", second, units)) {
                    // Equal legs take the exact constant, which also avoids dividing zero by zero
                    // when both are zero.
                    c->angle =
                        std::abs(second - c->distance) <= 1e-12 ? kHalfRightAngle : std::atan(second / c->distance);
                    changed = true;
                }
            }
        } else {
            changed |= pm_length_row(ctx, "Distance", c->distance, units);
            double degrees = c->angle.value_or(kHalfRightAngle) * kRadToDeg;
            if (pm_angle_row(ctx, "Angle", degrees, 1, 89)) {
                c->angle = degrees * kDegToRad;
                changed = true;
            }
        }
        weak_text(ctx, "Which adjacent face takes which leg of an unequal chamfer is decided by the kernel.");
        frame.changed |= changed;
    }
};

}  // namespace

const AppliedKindPage& kind_page(KindTag<Chamfer>) {
    static const ChamferKindPage page;
    return page;
}

}  // namespace cad::ui
