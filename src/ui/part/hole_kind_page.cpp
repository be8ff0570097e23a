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
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"
#include "ui/part/hole_sizes.h"
#include "ui/part/hole_wizard.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Finite, greater than zero and below pi: the open half turn of countersinks.
bool open_half_turn(double angle) { return std::isfinite(angle) && angle > 0 && angle < std::numbers::pi; }

CheckMessage slot_recess_rules(double width, const HoleRecess& recess) {
    if (const auto* cb = std::get_if<hole_recess::Counterbore>(&recess)) {
        if (auto m = check_positive("Slot counterbore width", cb->diameter)) return m;
        if (width >= cb->diameter) return "Slot counterbore width must exceed slot width";
        return check_positive("Slot counterbore depth", cb->depth);
    }
    if (const auto* cs = std::get_if<hole_recess::Countersink>(&recess)) {
        if (auto m = check_positive("Slot countersink width", cs->diameter)) return m;
        if (width >= cs->diameter) return "Slot countersink width must exceed slot width";
        if (!open_half_turn(cs->angle)) return "Slot countersink angle must be between 0 and 180 degrees";
    }
    return std::nullopt;
}

class HoleKindPage final : public KindPageOf<Hole, ProfileKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Hole; }
    [[nodiscard]] HandleSet drag_handles() const override { return handle_set({3, 4}); }
    // The wizard's own line under the preview, and the value rule that keeps OK from accepting.
    bool new_page_footer(UiContext& ctx, const FeatureDef& definition, bool show_failure) const override {
        ImGui::Dummy(ImVec2(0, 8));
        weak_text(ctx, "The graphics-area preview remains uncommitted until you press the green check.");
        if (auto message = validate_feature_def(definition); message && show_failure)
            weak_text(ctx, "Cannot create: " + *message);
        return true;
    }

protected:
    void kind_sections(UiContext& ctx, PartContext state, KindPageFrame& frame, Hole& hole) const override {
        if (!frame.is_edit()) {
            hole_draft_block(ctx, state, hole, frame.hole_positions);
            return;
        }
        label(ctx, "Hole", kHeadingStyle);
        if (button(ctx, "Edit Positions").clicked) frame.edit_sketch = hole.sketch;
        // The edit shows the wizard's own type page (its "Hole Specification" and "End Condition"
        // groups and their captions) rather than a second arrangement of the same rows: a hole is
        // edited with the rows it was made with, and a rule of the type page (the M6 start of a
        // new type, the standard's values) holds for both without a copy to keep in step.
        frame.changed |= hole_edit_rows(ctx, state.session, hole);
        // The standard size the stored hole is made to ("Custom size" once its values left it),
        // as this frame's edits leave it.
        label(ctx, hole_spec_text(hole.wizard));
    }

    [[nodiscard]] CheckMessage kind_rules(const Hole& hole) const override { return check_hole_kind(hole.kind); }
};

}  // namespace

CheckMessage check_hole_kind(const HoleKind& kind) {
    return std::visit(
        [](const auto& h) -> CheckMessage {
            using T = std::decay_t<decltype(h)>;
            if constexpr (std::is_same_v<T, hole_kind::UpToNext>) {
                return check_hole_kind(normalize_hole_kind(h));
            } else if constexpr (std::is_same_v<T, hole_kind::Through>) {
                return check_positive("Hole diameter", h.diameter);
            } else if constexpr (std::is_same_v<T, hole_kind::Blind>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                return check_positive("Hole depth", h.depth);
            } else if constexpr (std::is_same_v<T, hole_kind::Counterbore>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Counterbore diameter", h.cb_diameter)) return m;
                if (h.cb_diameter <= h.diameter) return "Counterbore diameter must exceed hole diameter";
                if (auto m = check_positive("Counterbore depth", h.cb_depth)) return m;
                if (h.depth_or_through && *h.depth_or_through < h.cb_depth) {
                    return "Counterbore depth must not exceed blind hole depth";
                }
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Countersink>) {
                if (auto m = check_positive("Hole diameter", h.diameter)) return m;
                if (h.depth_or_through) {
                    if (auto m = check_positive("Hole depth", *h.depth_or_through)) return m;
                }
                if (auto m = check_positive("Countersink diameter", h.cs_diameter)) return m;
                if (h.cs_diameter <= h.diameter) return "Countersink diameter must exceed hole diameter";
                if (!open_half_turn(h.cs_angle))
                    return "Countersink angle must be finite and between 0 and 180 degrees";
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, hole_kind::Tapped>) {
                if (auto m = check_positive("Tap drill diameter", h.tap_drill)) return m;
                if (auto m = check_positive("Thread major diameter", h.thread.major_diameter)) return m;
                if (auto m = check_positive("Thread pitch", h.thread.pitch)) return m;
                if (h.thread_depth) {
                    if (auto m = check_positive("Thread depth", *h.thread_depth)) return m;
                }
                if (h.drill_depth) {
                    if (auto m = check_positive("Drill depth", *h.drill_depth)) return m;
                }
                if (h.thread_depth && h.drill_depth && *h.thread_depth > *h.drill_depth) {
                    return "Thread depth must not exceed drill depth";
                }
                return std::nullopt;
            } else {
                static_assert(std::is_same_v<T, hole_kind::Slot>, "every hole form has a chain");
                if (auto m = check_positive("Slot width", h.width)) return m;
                if (auto m = check_positive("Slot length", h.length)) return m;
                if (!std::isfinite(h.angle)) return "Slot angle must be finite";
                if (h.depth_or_through) {
                    if (auto m = check_positive("Slot depth", *h.depth_or_through)) return m;
                }
                return slot_recess_rules(h.width, h.recess);
            }
        },
        kind);
}

const ProfileKindPage& kind_page(KindTag<Hole>) {
    static const HoleKindPage page;
    return page;
}

}  // namespace cad::ui
