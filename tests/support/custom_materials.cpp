/*
 * Edits a part's custom material list and its bodies' stored colours directly on the Document.
 * Adding and removing both go by material name, and the add turns down a name already in the list.
 */
#include "support/custom_materials.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cad::test {

std::vector<MaterialRow> material_density_table() { return cad::material_density_table({}); }

void reset_body_appearance(Document& document, const BodyId& body) {
    document.body_appearance_overrides.erase(body);
    const std::optional<Material> own = body_material_index(document, body);
    const Vec3f color = own ? material_base_color(*own) : part_material_color(document);
    // try_emplace leaves an existing appearance as it is, so only its colour changes; a body
    // without one starts from kDefaultAppearance.
    document.body_appearances.try_emplace(body, kDefaultAppearance).first->second.color = color;
}

bool add_custom_material(Document& document, const CustomMaterial& candidate) {
    CustomMaterial normal = normalize_custom_material(candidate);
    // A normalised density is either usable or 0.
    if (normal.name.empty() || !(normal.density_g_cm3 > 0)) return false;
    if (find_custom_material(document, normal.name)) return false;
    document.custom_materials.push_back(std::move(normal));
    return true;
}

std::optional<CustomMaterial> remove_custom_material(Document& document, std::string_view name) {
    auto it = std::ranges::find(document.custom_materials, name, &CustomMaterial::name);
    if (it == document.custom_materials.end()) return std::nullopt;
    if (document.assigned_custom_material == name) return std::nullopt;
    // Moved out before the erase, which destroys the element and invalidates `it`.
    CustomMaterial removed = std::move(*it);
    document.custom_materials.erase(it);
    return removed;
}

}  // namespace cad::test
