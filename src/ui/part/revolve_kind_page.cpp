// The page object of Revolve and Revolved Cut: the angle rules, the axis and the closed profile a
// new one needs, and the block of a new one's page when it opens outside its command. The page
// command (pm_revolve.cpp, revolve_pages.cpp) draws its pages and takes its picks.

#include <cmath>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_value_checks.h"
#include "ui/part/profile_axis.h"

namespace cad::ui {

namespace {

bool finite_point(const Vec2& v) { return std::isfinite(v[0]) && std::isfinite(v[1]); }

class RevolveKindPage final : public KindPageOf<Revolve, CommandKindPage> {
public:
    [[nodiscard]] bool offers_pattern_shortcuts() const override { return true; }

protected:
    void kind_sections(UiContext& ctx, AppState& state, KindPageFrame& frame, Revolve& r) const override {
        if (frame.is_edit()) {
            family_sections(ctx, state, frame);
            return;
        }
        label(ctx, r.cut ? "Revolved Cut" : "Revolve", kHeadingStyle);
        double degrees = r.angle * kRadToDeg;
        if (pm_angle_row(ctx, "Angle", degrees, 0, 360)) r.angle = degrees * kDegToRad;
        weak_text(ctx, fmt::format("Axis through ({:.2f}, {:.2f}), direction ({:.2f}, {:.2f})", r.axis_origin[0],
                                   r.axis_origin[1], r.axis_dir[0], r.axis_dir[1]));
        if (!r.cut) checkbox(ctx, "Merge into existing body", r.merge_result);
    }

    [[nodiscard]] CheckMessage kind_rules(const Revolve& r) const override {
        if (!within_full_turn(r.angle)) return "Revolve angle must be finite and between 0 and 360 degrees";
        if (const auto* two = std::get_if<revolve_direction::TwoDirections>(&r.direction)) {
            if (!within_full_turn(two->angle_2)) return "Revolve angle 2 must be finite and between 0 and 360 degrees";
            // A hair of slack so that two halves typed as 180 and 180 are a full turn.
            if (r.angle + two->angle_2 > 6.283185308179586)
                return "Revolve angles together must not exceed 360 degrees";
        }
        return std::nullopt;
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const Revolve& r,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        const Vec2& o = r.axis_origin;
        const Vec2& d = r.axis_dir;
        if (!finite_point(o) || !finite_point(d) || !(d[0] * d[0] + d[1] * d[1] > 1e-18)) {
            return "Revolve axis must be finite and non-zero";
        }
        if (const auto it = document.sketches.find(r.sketch); it != document.sketches.end()) {
            if (profile_straddles_axis(it->second.sketch, o[0], o[1], d[0], d[1])) {
                return "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge";
            }
        }
        return check_closed_profile(document, r.sketch);
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<Revolve>) {
    static const RevolveKindPage page;
    return page;
}

}  // namespace cad::ui
