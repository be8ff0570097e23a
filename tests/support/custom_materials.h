#pragma once
// Edits of a part's custom materials and body appearances that no command makes: the custom
// materials come with the file and a body keeps the appearance the user gave it. The tests build
// their parts with them.

#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/materials.h"

namespace cad::test {

// The ten stock rows alone, without any custom row.
std::vector<MaterialRow> material_density_table();

// Gives the body back to its material: no longer overridden, its stored colour (made with the
// default appearance when absent) set to its material colour, its roughness kept.
void reset_body_appearance(Document& document, const BodyId& body);

// Appends the normalised candidate; false, changing nothing, when its trimmed name is empty, its
// density is not finite and positive, or an entry of that trimmed name exists.
bool add_custom_material(Document& document, const CustomMaterial& candidate);
// Removes and returns the first entry of exactly that name; none, removing nothing, when there
// is no such entry or it is the part's assigned custom material.
std::optional<CustomMaterial> remove_custom_material(Document& document, std::string_view name);

}  // namespace cad::test
