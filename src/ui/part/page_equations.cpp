#include "ui/part/page_equations.h"

#include <optional>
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

namespace {

// An equation typed binds its value's name; a plain number unbinds it. True when that changed.
bool bind(std::map<std::string, std::string>& equations, std::string_view name, std::optional<std::string> equation) {
    const std::string key(name);
    const auto it = equations.find(key);
    if (equation) {
        if (it != equations.end() && it->second == *equation) return false;
        equations.insert_or_assign(key, std::move(*equation));
        return true;
    }
    if (it == equations.end()) return false;
    equations.erase(it);
    return true;
}

}  // namespace

bool take_page_equations(UiContext& ctx, FeatureDef& definition, std::map<std::string, std::string>& equations) {
    bool changed = false;
    for (TypedEquation& typed : ctx.field_equations().take()) {
        for (const std::string_view name : feature_value_names()) {
            if (feature_value_field(definition, name) != typed.value) continue;
            changed |= bind(equations, name, std::move(typed.equation));
            break;
        }
    }
    return changed;
}

void offer_command_equations(UiContext& ctx, std::span<const CommandValue> values,
                             const std::map<std::string, std::string>& equations) {
    std::vector<OfferedValue> offered;
    for (const CommandValue& v : values) {
        const auto bound = equations.find(std::string(v.name));
        offered.push_back({v.value, bound == equations.end() ? std::nullopt : std::optional(bound->second)});
    }
    ctx.field_equations().offer(std::move(offered));
}

bool take_command_equations(UiContext& ctx, std::span<const CommandValue> values,
                            std::map<std::string, std::string>& equations) {
    bool changed = false;
    for (TypedEquation& typed : ctx.field_equations().take())
        for (const CommandValue& v : values)
            if (v.value == typed.value) changed |= bind(equations, v.name, std::move(typed.equation));
    return changed;
}

}  // namespace cad::ui
