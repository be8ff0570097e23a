/*
 * Edits the overrides map of one named configuration in place; an unknown name gives an error and
 * leaves the document unchanged.
 */
#include "support/configuration_value_overrides.h"

#include <string>
#include <utility>

#include "document/history.h"

namespace cad::test {

std::expected<void, CadError> set_configuration_param_overrides(Document& document, std::string_view config_name,
                                                                FeatureId feature,
                                                                std::vector<ParamOverride> overrides) {
    auto it = document.configurations.find(std::string(config_name));
    if (it == document.configurations.end()) {
        return std::unexpected(CadError::other("no such configuration '" + std::string(config_name) + "'"));
    }
    Configuration& config = it->second;
    // Erasing a feature that has no entry does nothing, and an empty list is never stored as an
    // entry here.
    if (overrides.empty()) config.overrides.erase(feature);
    else config.overrides.insert_or_assign(feature, std::move(overrides));
    if (document.active_config && *document.active_config == config_name) invalidate_features_from(document, feature);
    return {};
}

}  // namespace cad::test
