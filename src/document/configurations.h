#pragma once
// Configurations: named variants of one part that suppress features, replace feature values and
// replace the texts of globals (the design-table cells). At most one is active; with none the
// part is in its base state. Suppression is copied onto the features when a configuration is
// applied; value replacements are written into a copy of a definition each time the feature is
// built; replacement texts take part in the evaluation of the globals before each rebuild.
//
// Failing operations return a CadError of the Other kind and leave the document unchanged.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// What the interface calls the base state, which is no stored configuration.
inline constexpr std::string_view kBaseConfigurationName = "Default";

// One entry of the configuration list: "Default" first (the base configuration), then each
// configuration in the document's order.
struct ConfigurationEntry {
    std::string label;
    std::optional<std::string> name;  // none: the base configuration
    bool active = false;
};
std::vector<ConfigurationEntry> configuration_entries(const Document& document);

// Stores an empty configuration; it is not made active.
std::expected<void, CadError> new_configuration(Document& document, std::string_view name);

// Deleting the active configuration returns the part to its base state first.
std::expected<void, CadError> delete_configuration(Document& document, std::string_view name);

// Moves the configuration's content to the new name; the active one stays active. Renaming a
// configuration to its own name changes nothing, and fails like any other rename when no
// configuration has that name.
std::expected<void, CadError> rename_configuration(Document& document, std::string_view old_name,
                                                   std::string_view new_name);

// Makes the named configuration active (none: the base state), sets every feature's suppressed
// flag from it and invalidates every feature.
std::expected<void, CadError> apply_configuration(Document& document, std::optional<std::string_view> name);

// Adds the feature to (or removes it from) the configuration's suppressed set; in the active
// configuration the feature's own flag follows and it and every later feature are invalidated.
std::expected<void, CadError> set_configuration_override(Document& document, std::string_view config, FeatureId feature,
                                                         bool suppressed);

// Replaces the feature's value replacements in the configuration; an empty list removes them. In
// the active configuration the feature and every later one are invalidated.
std::expected<void, CadError> set_configuration_param_overrides(Document& document, std::string_view config,
                                                                FeatureId feature,
                                                                std::vector<ParamOverride> overrides);

// Stores a replacement text for a global (unparsed; the global need not exist).
std::expected<void, CadError> set_design_table_cell(Document& document, std::string_view config,
                                                    std::string_view global, std::string text);

// Removes a replacement text; clearing an empty cell succeeds and changes nothing.
std::expected<void, CadError> clear_design_table_cell(Document& document, std::string_view config,
                                                      std::string_view global);

// The value of `def` that a replacement of this kind names (the index of a ParamOverride
// alternative, whose name TypeNames<ParamOverride> gives), or null when the definition's kind has
// no such value. Equations drive the same values (feature_equations).
double* feature_value_slot(FeatureDef& def, std::size_t kind);

// Writes the active configuration's value replacements for `feature` into `def`, a copy of
// the stored definition, in list order (the last of several for one field wins). Replacements
// that do not fit the definition's kind are ignored; without an active configuration (or with
// one that no longer exists) nothing changes.
void apply_config_param_overrides(const Document& document, FeatureId feature, FeatureDef& def);

// The definition the active configuration builds: the stored one with its value replacements.
FeatureDef configured_definition(const Document& document, const FeatureNode& node);

// Whether a configuration may replace a value of the definition's kind.
bool has_configurable_values(const FeatureDef& def);

// Where an edit of a feature's values goes.
enum class ConfigurationScope : std::uint8_t { ThisConfiguration, AllConfigurations };

// Stores `edited`, the feature's definition as the user left it after starting from
// configured_definition, as `scope` says. A value a configuration may replace that the edit
// changed: for This configuration with a configuration active, it becomes that configuration's
// replacement and the stored value stays; for This configuration in the base state, the stored
// value takes it and every configuration that built the old value keeps it as a replacement of
// its own; for All configurations, the stored value takes it and every replacement of it goes.
// Every other value is stored as edited, since no configuration can hold it. Nothing for a
// feature not in the history; the caller invalidates.
void store_feature_edit(Document& document, FeatureId feature, FeatureDef edited, ConfigurationScope scope);

// Whether `edited`, started from `shown` (what the active configuration builds), changes a value
// that no configuration can replace: store_feature_edit stores such a value for every
// configuration, whatever the scope.
bool changes_values_no_configuration_holds(const FeatureDef& shown, const FeatureDef& edited);

}  // namespace cad
