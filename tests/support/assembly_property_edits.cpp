/*
 * Small queries over an assembly document for tests: a component's appearance with the default
 * filled in, how often names occur, and property references resolved against the document's custom
 * properties.
 */
#include "support/assembly_property_edits.h"

#include <map>

#include "assembly/assembly_edits.h"
#include "document/properties.h"

namespace cad::test {

Appearance component_appearance_or_default(const AssemblyDoc& document, const ComponentId& id) {
    return component_appearance(document, id).value_or(kDefaultComponentAppearance);
}

// The map sorts by name: components B, A, B give (A, 1), (B, 2).
std::vector<std::pair<std::string, std::size_t>> component_name_counts(const AssemblyDoc& document) {
    std::map<std::string, std::size_t> counts;
    for (const ComponentInstance& component : document.components) ++counts[component.name];
    return {counts.begin(), counts.end()};
}

std::string resolve_assembly_property_reference(const AssemblyDoc& document, std::string_view text) {
    return resolve_property_reference(text, document.custom_properties);
}

}  // namespace cad::test
