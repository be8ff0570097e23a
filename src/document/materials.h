#pragma once
// Materials and appearances of a part: the display name and base colour of every Material, the
// user's custom materials, the material table the pickers list, the edits that give the part or
// one body a material or an appearance, and the colour a body is drawn with. Every edit that
// changes a material also rewrites the part's "Material" property. None of these edits marks a
// feature for rebuild: they change only how bodies look and what the properties say. Runs on the
// thread that owns the document.
//
// Colours are three floats in [0, 1]. A value that is not finite never gets past this unit: the
// appearance edits and the display colour replace it by the default appearance's value, custom
// materials by 0.55.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"

namespace cad {

// The appearance of a body nobody gave one: grey 0.62, 0.64, 0.68, roughness 0.45.
inline constexpr Appearance kDefaultAppearance{};

std::string_view material_display_name(const Material& material);  // "Stainless Steel", "ABS", "Custom"
Vec3f material_base_color(const Material& material);               // Custom: 0.55, 0.58, 0.63

// One entry of the material table; not saved.
struct MaterialRow {
    Material material;         // for a custom row, Custom carrying the normalised density
    double carried_value = 0;  // the density a Custom row carries; 0 for stock rows
    std::string name;
    double density_g_cm3 = 0;
    Vec3f color{};
    bool is_custom = false;
    friend bool operator==(const MaterialRow&, const MaterialRow&) = default;
};

// The row of any material: "Aluminum" (2.7 g/cm³) though it is not among the stock rows, and
// for Custom its carried density when positive and finite, else 0.
MaterialRow material_row(const Material& material);

// The ten stock rows (Steel to Oak, plain Aluminum left out), then one row per custom material
// in stored order, normalised.
std::vector<MaterialRow> material_density_table(const std::vector<CustomMaterial>& custom);
// The table over the document's custom materials.
std::vector<MaterialRow> material_choices(const Document& document);

// Each value: the default appearance's when not finite, else clamped to [0, 1].
Appearance sanitize_appearance(const Appearance& appearance);
// Each component: 0.55 when not finite, else clamped to [0, 1].
Vec3f clamp_custom_color(const Vec3f& color);
// The trimmed name, the clamped colour, and the density when finite and positive, else 0.
CustomMaterial normalize_custom_material(const CustomMaterial& candidate);

// The colour of the part material: the assigned custom material's stored colour when one of
// that name exists (first match), else the base colour of `material`. Not sanitised.
Vec3f part_material_color(const Document& document);

// The name the part's material goes by: the assigned custom material's name while the material
// is Custom and the entry exists, "Custom" while it is Custom otherwise, else the display name.
std::string part_material_name(const Document& document);

// What a body is drawn with: its stored appearance; the default when it is overridden without
// one; else its body material's, the assigned custom material's or the part material's colour
// with roughness 0.45. Always sanitised.
Appearance body_display_color(const Document& document, const BodyId& body);

// Stores the sanitised appearance for the body and marks it as the user's choice, so material
// edits no longer recolour it.
void set_body_appearance(Document& document, const BodyId& body, const Appearance& appearance);
bool is_body_appearance_overridden(const Document& document, const BodyId& body);
// Gives the body back to its material: no longer overridden, its stored colour (made with the
// default appearance when absent) set to its material colour, its roughness kept.
void reset_body_appearance(Document& document, const BodyId& body);

// Gives one body a material: its stored colour takes the material's base colour unless the body
// is overridden, and "Material" names this material.
void set_body_material(Document& document, const BodyId& body, const Material& material);
std::optional<Material> body_material_index(const Document& document, const BodyId& body);

// The common step of the part-material edits: sets the material and the assigned custom name,
// drops every body material, recolours every stored appearance that is not overridden (creating
// none) and rewrites "Material".
void apply_part_material(Document& document, const Material& material, std::optional<std::string> custom_name,
                         const Vec3f& color);
// A stock material for the whole part; clears the assigned custom material.
void set_part_material(Document& document, const Material& material);
// The first custom material of exactly that name (stored bytes, untrimmed); none when there is none.
const CustomMaterial* find_custom_material(const Document& document, std::string_view name);
// The first custom material of exactly that name for the whole part; false, changing nothing,
// when there is none.
bool set_custom_material(Document& document, std::string_view name);
// Appends the normalised candidate; false, changing nothing, when its trimmed name is empty, its
// density is not finite and positive, or an entry of that trimmed name exists.
bool add_custom_material(Document& document, const CustomMaterial& candidate);
// Removes and returns the first entry of exactly that name; none, removing nothing, when there
// is no such entry or it is the part's assigned custom material.
std::optional<CustomMaterial> remove_custom_material(Document& document, std::string_view name);

// The labels of the editors' undo steps around these edits.
inline constexpr std::string_view kSetMaterialLabel = "set material";
inline constexpr std::string_view kSetCustomMaterialLabel = "set custom material";
inline constexpr std::string_view kSetBodyMaterialLabel = "set body material";
inline constexpr std::string_view kEditBodyAppearanceLabel = "edit body appearance";
inline constexpr std::string_view kResetBodyAppearanceLabel = "reset body appearance";
inline constexpr std::string_view kAddCustomMaterialLabel = "add custom material";
inline constexpr std::string_view kRemoveCustomMaterialLabel = "remove custom material";

}  // namespace cad
