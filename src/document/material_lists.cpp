#include "document/material_lists.h"

#include <cstddef>
#include <utility>

#include "cad_core/format.h"

namespace cad {

namespace {

bool is_custom(const Material& m) { return std::holds_alternative<material::Custom>(m); }

}  // namespace

std::string material_list_label(const MaterialRow& row) {
    return row.name + " (" + format_fixed(row.density_g_cm3, 3) + " g/cm\u00b3)";
}

std::vector<MaterialListRow> material_list_rows(const Document& document) {
    std::vector<MaterialListRow> rows;
    const std::optional<std::string>& assigned = document.assigned_custom_material;
    for (const MaterialRow& r : material_choices(document)) {
        MaterialListRow row;
        row.label = material_list_label(r);
        row.custom = r.is_custom;
        if (r.is_custom) {
            row.choice = r.name;
            row.selected = is_custom(document.material) && assigned == r.name;
        } else {
            row.choice = r.material;
            row.selected = !assigned && document.material == r.material;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// All twelve materials, plain Aluminum and Custom too: a body may be given any material a part
// can have, where the part's own list keeps to the ten stock rows.
std::vector<Material> body_material_choices(const Document& document, const BodyId& body) {
    std::vector<Material> out;
    [&]<std::size_t... I>(std::index_sequence<I...>) { (out.emplace_back(std::in_place_index<I>), ...); }
    (std::make_index_sequence<std::variant_size_v<Material>>{});
    // Custom carries the density of what the body shows now: choosing it keeps the body's mass
    // until its data is edited, and a body that is Custom already finds its own entry again.
    const Material current = body_current_material(document, body);
    out.back() = is_custom(current) ? current : Material(material::Custom{material_row(current).density_g_cm3});
    return out;
}

Material body_current_material(const Document& document, const BodyId& body) {
    return body_material_index(document, body).value_or(document.material);
}

std::optional<std::string> custom_material_refusal(const Document& document, const CustomMaterial& candidate) {
    const CustomMaterial normal = normalize_custom_material(candidate);
    if (normal.name.empty()) return "Give the custom material a name";
    // A normalised density is either usable or 0.
    if (!(normal.density_g_cm3 > 0)) return "A custom material needs a density above 0 g/cm\u00b3";
    if (find_custom_material(document, normal.name))
        return "A custom material named '" + normal.name + "' already exists";
    return std::nullopt;
}

}  // namespace cad
