#include "ui/part/feature_value_checks.h"

#include <type_traits>
#include <variant>

#include "ui/part/feature_kind_page.h"
#include "ui/part/page_openers.h"

namespace cad::ui {

CheckMessage validate_feature_def(const FeatureDef& def) {
    if (const FeatureKindPage* page = feature_kind_page(def)) return page->value_rules(def);
    return std::visit(
        [](const auto& kind) -> CheckMessage {
            // Only the kinds without a page object have their rules below the interface.
            if constexpr (page_kind_of<std::decay_t<decltype(kind)>>().family != PageFamily::None) return std::nullopt;
            else return kind_value_rules(kind);
        },
        def);
}

}  // namespace cad::ui
