#pragma once
// Lookups and edits of an assembly's and its components' properties that no command makes: the
// Properties panel edits override values but removes none, no command assigns a material to a
// component, and the title blocks resolve against the sheet's property snapshot.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/members.h"

namespace cad::test {

// The component's appearance, or the default component appearance when it has none.
Appearance component_appearance_or_default(const AssemblyDoc& document, const ComponentId& id);
// One (name, count) per distinct name, sorted byte-wise by name.
std::vector<std::pair<std::string, std::size_t>> component_name_counts(const AssemblyDoc& document);

// "$PRP:name" resolved against the assembly's stored properties; other texts unchanged.
std::string resolve_assembly_property_reference(const AssemblyDoc& document, std::string_view text);
// The removed value, or none when there was none.
std::optional<std::string> remove_assembly_custom_property(AssemblyDoc& document, std::string_view key);
std::optional<std::string> remove_component_custom_property(AssemblyDoc& document, const ComponentId& id,
                                                            std::string_view key);

// Writes the component property "Material" with the material's display name; true when the
// component exists.
bool set_component_material(AssemblyDoc& document, const ComponentId& id, const Material& material);

}  // namespace cad::test
