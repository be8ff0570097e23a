#include "support/assembly_property_edits.h"

#include <map>

#include "assembly/assembly_edits.h"
#include "document/materials.h"
#include "document/properties.h"

namespace cad::test {

Appearance component_appearance_or_default(const AssemblyDoc& document, const ComponentId& id) {
    return component_appearance(document, id).value_or(kDefaultComponentAppearance);
}

std::vector<std::pair<std::string, std::size_t>> component_name_counts(const AssemblyDoc& document) {
    std::map<std::string, std::size_t> counts;
    for (const ComponentInstance& component : document.components) ++counts[component.name];
    return {counts.begin(), counts.end()};
}

std::string resolve_assembly_property_reference(const AssemblyDoc& document, std::string_view text) {
    return resolve_property_reference(text, document.custom_properties);
}

namespace {
std::optional<std::string> take_property(std::map<std::string, std::string>& properties, std::string_view key) {
    auto node = properties.extract(std::string(key));
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
}
}  // namespace

std::optional<std::string> remove_assembly_custom_property(AssemblyDoc& document, std::string_view key) {
    return take_property(document.custom_properties, key);
}

std::optional<std::string> remove_component_custom_property(AssemblyDoc& document, const ComponentId& id,
                                                            std::string_view key) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return std::nullopt;
    return take_property(component->custom_properties, key);
}

bool set_component_material(AssemblyDoc& document, const ComponentId& id, const Material& material) {
    ComponentInstance* component = find_component(document, id);
    if (!component) return false;
    component->custom_properties.insert_or_assign(std::string(kMaterialProperty),
                                                  std::string(material_display_name(material)));
    return true;
}

}  // namespace cad::test
