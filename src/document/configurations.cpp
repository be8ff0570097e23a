/*
 * Keeps a part's named configurations and turns the active one into what the features build.
 * Suppression is pushed onto the feature nodes when a configuration is applied, whereas value
 * replacements stay in the configuration and are written into a copy of the definition on demand.
 * Both replacing and editing values go through one mapping from a replacement's kind to a field of
 * the definition, so they agree on what is configurable. Setters change the stored configuration
 * first and invalidate features only when that configuration is the active one. Edits made by the
 * user start from the configured copy and are split again between the stored definition and the
 * replacements.
 */
#include "document/configurations.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "document/feature_value.h"
#include "document/history.h"

namespace cad {

namespace {

CadError no_such_configuration(std::string_view name) {
    return CadError::other("no such configuration '" + std::string(name) + "'");
}

// The pointer leads into the document's own map, so callers edit the configuration in place; it
// must not be used after that entry is erased.
Configuration* find_configuration(Document& document, std::string_view name) {
    auto it = document.configurations.find(std::string(name));
    return it == document.configurations.end() ? nullptr : &it->second;
}

bool is_active(const Document& document, std::string_view name) {
    return document.active_config && *document.active_config == name;
}

FeatureNode* first_feature_with_id(Document& document, FeatureId id) {
    for (auto& node : document.features)
        if (node.id == id) return &node;
    return nullptr;
}

// The field of `def` that `override` replaces, or null when the two kinds do not go together.
double* overridden_field(const ParamOverride& override, FeatureDef& def) {
    // The variant index is the kind number, so the order of the ParamOverride alternatives must
    // match the cases of feature_value_slot.
    return feature_value_slot(def, override.index());
}

double override_value(const ParamOverride& override) {
    return std::visit([](const auto& o) { return o.value; }, override);
}

// One replacement of each kind, in the variant's order, carrying `value`.
std::vector<ParamOverride> every_override_kind(double value) {
    // The index sequence builds one element per alternative, so a new alternative is included
    // without a change here. Callers that only compare kinds or look up fields pass 0 and ignore
    // the value.
    std::vector<ParamOverride> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (out.emplace_back(std::in_place_index<I>, std::variant_alternative_t<I, ParamOverride>{value}), ...);
    }
    (std::make_index_sequence<std::variant_size_v<ParamOverride>>{});
    return out;
}

// The configuration's list for the feature with every replacement of `kind`'s sort taken out
// and, when `append`, `kind` added at its end.
std::vector<ParamOverride> replaced_overrides(const Configuration& config, FeatureId feature, const ParamOverride& kind,
                                              bool append) {
    std::vector<ParamOverride> list;
    if (const auto entry = config.overrides.find(feature); entry != config.overrides.end()) list = entry->second;
    // Removing every replacement of the kind before appending leaves at most one of it in the
    // list, while other kinds keep their order. A list of distance 5, radius 2, distance 7 with
    // distance 9 appended becomes radius 2, distance 9.
    std::erase_if(list, [&](const ParamOverride& o) { return o.index() == kind.index(); });
    if (append) list.push_back(kind);
    return list;
}

bool has_override(const Configuration& config, FeatureId feature, const ParamOverride& kind) {
    const auto entry = config.overrides.find(feature);
    return entry != config.overrides.end() &&
           std::ranges::any_of(entry->second, [&](const ParamOverride& o) { return o.index() == kind.index(); });
}

ParamOverride with_value(const ParamOverride& kind, double value) {
    // Copying first keeps the alternative, so the result has the same kind and differs only in its
    // number.
    ParamOverride out = kind;
    std::visit([&](auto& o) { o.value = value; }, out);
    return out;
}

}  // namespace

double* feature_value_slot(FeatureDef& def, std::size_t kind) {
    // Adding a kind of replacement stops the build here until the switch below has been revisited;
    // without this the new kind would fall to the default case and be silently ignored.
    static_assert(std::variant_size_v<ParamOverride> == 6, "every kind of feature value has its field");
    switch (kind) {
        case 0:  // Distance
            // Boss and cut share one kind, so the same Distance replacement fits either
            // definition.
            if (auto* k = std::get_if<ExtrudeBoss>(&def)) return &k->distance;
            if (auto* k = std::get_if<ExtrudeCut>(&def)) return &k->distance;
            return nullptr;
        case 1:  // RevolveAngle
            if (auto* k = std::get_if<Revolve>(&def)) return &k->angle;
            return nullptr;
        case 2:  // FilletRadius
            if (auto* k = std::get_if<Fillet>(&def)) return &k->radius;
            if (auto* k = std::get_if<FaceFillet>(&def)) return &k->radius;
            return nullptr;
        case 3:  // ChamferDistance
            if (auto* k = std::get_if<Chamfer>(&def)) return &k->distance;
            return nullptr;
        case 4:  // ShellThickness
            if (auto* k = std::get_if<Shell>(&def)) return &k->thickness;
            return nullptr;
        case 5:  // EdgeFlangeLength
            if (auto* k = std::get_if<EdgeFlange>(&def)) return &k->length_mm;
            return nullptr;
        default: return nullptr;
    }
}

std::expected<void, CadError> new_configuration(Document& document, std::string_view name) {
    if (name.empty()) return std::unexpected(CadError::other("configuration name must not be empty"));
    if (find_configuration(document, name))
        return std::unexpected(CadError::other("configuration '" + std::string(name) + "' already exists"));
    document.configurations.emplace(std::string(name), Configuration{});
    return {};
}

// The return to the base state clears the suppressed flags the configuration had put on the
// features and invalidates them; erasing the entry alone would leave those flags behind.
std::expected<void, CadError> delete_configuration(Document& document, std::string_view name) {
    if (!find_configuration(document, name)) return std::unexpected(no_such_configuration(name));
    if (is_active(document, name)) {
        // Cannot fail: the base state always exists.
        (void)apply_configuration(document, std::nullopt);
    }
    document.configurations.erase(std::string(name));
    return {};
}

std::expected<void, CadError> rename_configuration(Document& document, std::string_view old_view,
                                                   std::string_view new_view) {
    // Own copies: a caller may pass views of the very key or active name that change below.
    const std::string old_name(old_view);
    const std::string new_name(new_view);
    if (new_name.empty()) return std::unexpected(CadError::other("configuration name must not be empty"));
    Configuration* old_config = find_configuration(document, old_name);
    // A rename onto itself changes nothing, but it must still name a configuration: reporting
    // success for a configuration that does not exist would hide the caller's mistake.
    if (new_name == old_name) {
        if (!old_config) return std::unexpected(no_such_configuration(old_name));
        return {};
    }
    // Both this test and the one below come before the map is touched, so a failed rename leaves
    // the document as it was and the later insert cannot meet an existing key.
    if (find_configuration(document, new_name))
        return std::unexpected(CadError::other("configuration '" + new_name + "' already exists"));
    if (!old_config) return std::unexpected(no_such_configuration(old_name));

    // Extracting the node lets its key be changed, which a map forbids in place, and moves the
    // content across without copying it.
    auto node = document.configurations.extract(old_name);
    node.key() = new_name;
    document.configurations.insert(std::move(node));
    // The active configuration is held by name, so it has to follow the key; otherwise it would
    // name an entry that is gone. What gets built is the same, so nothing is invalidated.
    if (is_active(document, old_name)) document.active_config = new_name;
    return {};
}

std::expected<void, CadError> apply_configuration(Document& document, std::optional<std::string_view> name) {
    const Configuration* config = nullptr;
    if (name) {
        config = find_configuration(document, *name);
        if (!config) return std::unexpected(no_such_configuration(*name));
    }
    // Each flag is overwritten, not merged: with no configuration all features become
    // unsuppressed, whatever their flags were before.
    for (auto& node : document.features) node.suppressed = config && config->suppressed.contains(node.id);
    document.active_config = name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
    // A switch can change suppression, feature values and global texts at once, so no feature is
    // assumed to be unaffected.
    invalidate_all_features(document);
    return {};
}

std::expected<void, CadError> set_configuration_override(Document& document, std::string_view config_name,
                                                         FeatureId feature, bool suppressed) {
    Configuration* config = find_configuration(document, config_name);
    if (!config) return std::unexpected(no_such_configuration(config_name));
    // The id is recorded even if no feature in the history has it; the lookup below then finds
    // nothing and no feature is invalidated.
    if (suppressed) config->suppressed.insert(feature);
    else config->suppressed.erase(feature);
    if (is_active(document, config_name)) {
        if (FeatureNode* node = first_feature_with_id(document, feature)) {
            node->suppressed = suppressed;
            invalidate_features_from(document, feature);
        }
    }
    return {};
}

std::expected<void, CadError> set_configuration_param_overrides(Document& document, std::string_view config_name,
                                                                FeatureId feature,
                                                                std::vector<ParamOverride> overrides) {
    Configuration* config = find_configuration(document, config_name);
    if (!config) return std::unexpected(no_such_configuration(config_name));
    // An empty list is stored as no entry at all, so a feature with an entry has at least one
    // replacement when set through here.
    if (overrides.empty()) config->overrides.erase(feature);
    else config->overrides.insert_or_assign(feature, std::move(overrides));
    if (is_active(document, config_name)) invalidate_features_from(document, feature);
    return {};
}

std::expected<void, CadError> set_design_table_cell(Document& document, std::string_view config_name,
                                                    std::string_view global, std::string text) {
    Configuration* config = find_configuration(document, config_name);
    if (!config) return std::unexpected(no_such_configuration(config_name));
    config->global_overrides.insert_or_assign(std::string(global), std::move(text));
    // A changed global is not traced to the features that use it, so all of them are invalidated,
    // even when the new text equals the old one.
    if (is_active(document, config_name)) invalidate_all_features(document);
    return {};
}

std::expected<void, CadError> clear_design_table_cell(Document& document, std::string_view config_name,
                                                      std::string_view global) {
    Configuration* config = find_configuration(document, config_name);
    if (!config) return std::unexpected(no_such_configuration(config_name));
    // The erase count tells whether a cell was really there, which spares the active configuration
    // a needless rebuild when it was already empty.
    bool removed = config->global_overrides.erase(std::string(global)) > 0;
    if (removed && is_active(document, config_name)) invalidate_all_features(document);
    return {};
}

FeatureDef configured_definition(const Document& document, const FeatureNode& node) {
    // Replacements go into this copy only. Writing them into the node would lose the stored value
    // that the base state and the other configurations build from.
    FeatureDef def = node.def;
    apply_config_param_overrides(document, node.id, def);
    return def;
}

bool has_configurable_values(const FeatureDef& def) {
    // The field lookup hands out a writable pointer and so needs a non-const definition; nothing
    // is written to the copy.
    FeatureDef copy = def;
    return std::ranges::any_of(every_override_kind(0),
                               [&](const ParamOverride& o) { return overridden_field(o, copy); });
}

void store_feature_edit(Document& document, FeatureId feature, FeatureDef edited, ConfigurationScope scope) {
    FeatureNode* node = first_feature_with_id(document, feature);
    if (!node) return;
    // Taken once before the loop, because the loop rewrites the very replacements this copy is
    // made from.
    FeatureDef shown = configured_definition(document, *node);
    Configuration* active = document.active_config ? find_configuration(document, *document.active_config) : nullptr;
    // Suppose 10 is stored, the active configuration A replaces it with 15, and the user enters
    // 20. For this configuration, A's replacement becomes 20 and 10 stays stored. For all
    // configurations, 20 is stored and A's replacement is removed, as is that of any other
    // configuration. In the base state, changing 10 to 12 stores 12 and gives each configuration
    // without a replacement one of 10.
    for (const ParamOverride& kind : every_override_kind(0)) {
        double* now = overridden_field(kind, edited);
        double* was = overridden_field(kind, shown);
        double* stored = overridden_field(kind, node->def);
        // All three definitions must have the field; a value that one of them lacks is left in the
        // edit as it stands.
        if (!now || !was || !stored) continue;
        // An unchanged value shows what the configuration builds: the stored one stays as it is.
        if (*now == *was) {
            *now = *stored;
            // Had 15 been shown over a stored 10 and left alone, the edit now carries 10 again;
            // without this the configuration's value would leak into the stored definition.
            continue;
        }
        // Every configuration named here exists, so none of the replacements can fail.
        if (scope == ConfigurationScope::ThisConfiguration && active) {
            (void)set_configuration_param_overrides(document, *document.active_config, feature,
                                                    replaced_overrides(*active, feature, with_value(kind, *now), true));
            *now = *stored;
        } else if (scope == ConfigurationScope::ThisConfiguration) {
            // Only the overrides inside each configuration change, not the map being walked, so
            // the loop stays valid. Configurations that already have a replacement keep it, since
            // they did not build the stored value.
            for (const auto& [name, config] : document.configurations)
                if (!has_override(config, feature, kind))
                    (void)set_configuration_param_overrides(
                        document, name, feature, replaced_overrides(config, feature, with_value(kind, *stored), true));
        } else {
            // The replacement passed on has kind's placeholder 0, which is never stored because
            // nothing is appended.
            for (const auto& [name, config] : document.configurations)
                if (has_override(config, feature, kind))
                    (void)set_configuration_param_overrides(document, name, feature,
                                                            replaced_overrides(config, feature, kind, false));
        }
    }
    // Stored last, since the loop reads the old values through the node; by now the edit holds the
    // value meant for the base state in each field.
    node->def = std::move(edited);
}

bool changes_values_no_configuration_holds(const FeatureDef& shown, const FeatureDef& edited) {
    // The edit with every configurable value put back as shown differs only where it changed a
    // value the configurations share.
    FeatureDef masked = edited;
    // A second copy is needed only because the field lookup takes a writable definition.
    FeatureDef base = shown;
    for (const ParamOverride& kind : every_override_kind(0)) {
        double* now = overridden_field(kind, masked);
        const double* was = overridden_field(kind, base);
        // If only a distance went from 15 to 20, it is put back to 15, both copies match and the
        // answer is false. Any other difference survives the masking and gives true.
        if (now && was) *now = *was;
    }
    return !feature_defs_equal(masked, base);
}

void apply_config_param_overrides(const Document& document, FeatureId feature, FeatureDef& def) {
    if (!document.active_config) return;
    auto config = document.configurations.find(*document.active_config);
    if (config == document.configurations.end()) return;
    auto entry = config->second.overrides.find(feature);
    if (entry == config->second.overrides.end()) return;
    // Each fitting replacement overwrites the field in turn, so distances 5 and then 8 leave 8; a
    // fillet radius meets a null field on an extrusion and is skipped.
    for (const ParamOverride& override : entry->second)
        if (double* field = overridden_field(override, def)) *field = override_value(override);
}

std::vector<ConfigurationEntry> configuration_entries(const Document& document) {
    // The base entry has no name, which is the value apply_configuration takes to return to the
    // base state. It is marked active only when no active name is set.
    std::vector<ConfigurationEntry> entries{
        {std::string(kBaseConfigurationName), std::nullopt, !document.active_config}};
    for (const auto& [name, config] : document.configurations)
        entries.push_back({name, name, document.active_config == name});
    return entries;
}

}  // namespace cad
