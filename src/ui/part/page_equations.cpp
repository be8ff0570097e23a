#include "ui/part/page_equations.h"

#include <vector>

#include "document/feature_def.h"
#include "document/parameters.h"
#include "ui/kit/context.h"

namespace cad::ui {

void offer_page_equations(UiContext& ctx, FeatureDef& definition, const std::map<std::string, std::string>& equations) {
    std::vector<OfferedValue> offered;
    for (const std::string_view name : feature_value_names()) {
        const double* value = feature_value_field(definition, name);
        if (!value) continue;
        const auto bound = equations.find(std::string(name));
        offered.push_back({value, bound == equations.end() ? std::nullopt : std::optional(bound->second)});
    }
    ctx.field_equations().offer(std::move(offered));
}

bool take_page_equations(UiContext& ctx, FeatureDef& definition, std::map<std::string, std::string>& equations) {
    bool changed = false;
    for (TypedEquation& typed : ctx.field_equations().take()) {
        for (const std::string_view name : feature_value_names()) {
            if (feature_value_field(definition, name) != typed.value) continue;
            const std::string key(name);
            const auto it = equations.find(key);
            if (typed.equation) {
                if (it != equations.end() && it->second == *typed.equation) break;
                equations.insert_or_assign(key, std::move(*typed.equation));
                changed = true;
            } else if (it != equations.end()) {
                equations.erase(it);
                changed = true;
            }
            break;
        }
    }
    return changed;
}

}  // namespace cad::ui
