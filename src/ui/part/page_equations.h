#pragma once
// The equations of a feature page: the values of the page's working definition that an equation
// may drive (those a configuration may replace: an extrusion's distance, a fillet's radius, ...)
// offered to the fields the page draws, with the texts the page binds them to, and what was typed
// into them taken back after the fields: an equation binds its value, a plain number unbinds it.
// The record holding the texts stores them with the feature on OK. UI thread only.

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace cad {
struct FeatureDef;
}

namespace cad::ui {

class UiContext;

// Before the page's sections, on the definition they draw.
void offer_page_equations(UiContext& ctx, FeatureDef& definition, const std::map<std::string, std::string>& equations);

// After them: `equations` takes what was typed; true when it changed.
bool take_page_equations(UiContext& ctx, FeatureDef& definition, std::map<std::string, std::string>& equations);

// The same for a command's page, whose fields edit the command's own values: each offered under
// the name of the feature value it becomes (feature_value_names).
struct CommandValue {
    const double* value = nullptr;
    std::string_view name;
};
void offer_command_equations(UiContext& ctx, std::span<const CommandValue> values,
                             const std::map<std::string, std::string>& equations);
bool take_command_equations(UiContext& ctx, std::span<const CommandValue> values,
                            std::map<std::string, std::string>& equations);

}  // namespace cad::ui
