// The page object of Reference Plane: the offsets and angle along its chain of planes finite. The
// page command (pm_reference_plane.cpp, pm_reference_pages.cpp) draws its pages and takes its
// picks.

#include <cmath>
#include <optional>

#include "document/feature_def.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

namespace {

class ReferencePlaneKindPage final : public KindPageOf<ReferencePlane, CommandKindPage> {
protected:
    // Each offset, and their running sum, down the chain of bases; the angle where the walk stops.
    [[nodiscard]] CheckMessage kind_rules(const ReferencePlane& p) const override {
        const PlaneRef* at = &p.plane;
        double sum = 0;
        while (true) {
            if (const auto* offset = std::get_if<plane_ref::Offset>(at)) {
                sum += offset->distance;
                if (!std::isfinite(offset->distance) || !std::isfinite(sum)) {
                    return "Reference plane offset must be finite";
                }
                at = &*offset->base;
                continue;
            }
            if (const auto* angled = std::get_if<plane_ref::AtAngle>(at)) {
                if (!std::isfinite(angled->angle_deg)) return "Reference plane angle must be finite";
            }
            return std::nullopt;
        }
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<ReferencePlane>) {
    static const ReferencePlaneKindPage page;
    return page;
}

}  // namespace cad::ui
