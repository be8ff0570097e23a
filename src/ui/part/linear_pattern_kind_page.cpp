// The page object of Linear Pattern: the count, direction, spacing and skips of each direction
// and the features it repeats. The page command (pm_linear_pattern.cpp) draws its pages and takes
// its picks.

#include <optional>

#include "document/feature_def.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

namespace {

class LinearPatternKindPage final : public KindPageOf<LinearPattern, CommandKindPage> {
protected:
    [[nodiscard]] CheckMessage kind_rules(const LinearPattern& p) const override {
        if (p.count < 2) return "Linear pattern needs at least two instances";
        if (!is_nonzero_vector(p.direction)) return "Linear pattern direction must be finite and non-zero";
        if (auto m = check_positive("Linear pattern spacing", p.spacing)) return m;
        if (auto m = check_pattern_skips("Linear", p.count, p.skipped)) return m;
        if (auto m = check_pattern_features(p.feature, p.extra_features)) return m;
        if (p.direction_2) {
            const PatternDirection2& d2 = *p.direction_2;
            if (d2.count < 2) return "Linear pattern direction 2 needs at least two instances";
            if (!is_nonzero_vector(d2.direction)) return "Linear pattern direction 2 must be finite and non-zero";
            return check_positive("Linear pattern spacing 2", d2.spacing);
        }
        return std::nullopt;
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<LinearPattern>) {
    static const LinearPatternKindPage page;
    return page;
}

}  // namespace cad::ui
