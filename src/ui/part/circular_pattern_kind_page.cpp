// The page object of Circular Pattern: the features it repeats, the count, the axis, the angle
// and the skips. The page command (pm_circular_pattern.cpp) draws its pages and takes its picks.

#include <cmath>
#include <optional>

#include "document/feature_def.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

namespace {

class CircularPatternKindPage final : public KindPageOf<CircularPattern, CommandKindPage> {
protected:
    [[nodiscard]] CheckMessage kind_rules(const CircularPattern& p) const override {
        if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
        if (p.count < 2) return "Circular pattern needs at least two instances";
        if (!(std::isfinite(p.axis_origin[0]) && std::isfinite(p.axis_origin[1]) && std::isfinite(p.axis_origin[2]))) {
            return "Circular pattern axis point must be finite";
        }
        if (!is_nonzero_vector(p.axis_dir)) return "Circular pattern axis direction must be finite and non-zero";
        if (!within_full_turn(p.total_angle)) {
            return "Circular pattern angle must be finite and between 0 and 360 degrees";
        }
        return check_pattern_skips("Circular", p.count, p.skipped);
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<CircularPattern>) {
    static const CircularPatternKindPage page;
    return page;
}

}  // namespace cad::ui
