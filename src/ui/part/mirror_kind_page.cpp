// The page object of Mirror: the features it mirrors, each once. The page command (pm_mirror.cpp)
// draws its pages and takes its picks.

#include <optional>

#include "document/feature_def.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

namespace {

class MirrorKindPage final : public KindPageOf<Mirror, CommandKindPage> {
protected:
    [[nodiscard]] CheckMessage kind_rules(const Mirror& m) const override {
        if (m.features.empty()) return "Mirror needs at least one feature to mirror";
        if (has_repeated_feature(m.features)) return "Mirror lists the same feature twice";
        return std::nullopt;
    }
};

}  // namespace

const FeatureKindPage& kind_page(KindTag<Mirror>) {
    static const MirrorKindPage page;
    return page;
}

}  // namespace cad::ui
