#pragma once
// Lookups of an assembly's components and properties that only the tests make: the title blocks
// resolve against the sheet's property snapshot, and the panels name components one by one.

#include <cstddef>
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

}  // namespace cad::test
