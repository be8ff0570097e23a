/*
 * Answers which material, density and colour a part or body has, from a fixed table, the
 * document's custom materials and the entries stored per body. Edits write the material, recolour
 * the stored appearances that are not overridden, and record the material's name as a document
 * property. A custom material is identified by its name: the part stores that name beside a Custom
 * value that carries the density. The override set decides whether a material change may touch a
 * body's colour, so code that stores a user's appearance must also mark the body there.
 */
#include "document/materials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "cad_core/unicode.h"
#include "document/properties.h"

namespace cad {

namespace {

// One row of fixed data. The name is the text shown and may differ from the kind, as with
// "Stainless Steel" and "StainlessSteel".
struct MaterialFacts {
    std::string_view kind;  // the alternative's name, which pins the row to it
    std::string_view name;
    Vec3f color;
    double density_g_cm3;  // Custom carries its own
};

// One row per alternative of Material, in its order.
constexpr std::array<MaterialFacts, 12> kMaterialFacts{{
    {"Steel", "Steel", {0.62f, 0.64f, 0.68f}, 7.85},
    {"StainlessSteel", "Stainless Steel", {0.74f, 0.77f, 0.82f}, 8.0},
    {"Aluminum", "Aluminum", {0.78f, 0.80f, 0.84f}, 2.7},
    {"Aluminum6061", "Aluminum 6061", {0.78f, 0.80f, 0.84f}, 2.7},
    {"Brass", "Brass", {0.78f, 0.56f, 0.18f}, 8.5},
    {"Copper", "Copper", {0.80f, 0.36f, 0.20f}, 8.96},
    {"Titanium", "Titanium", {0.52f, 0.56f, 0.61f}, 4.506},
    {"Abs", "ABS", {0.20f, 0.22f, 0.25f}, 1.04},
    {"Pla", "PLA", {0.86f, 0.76f, 0.50f}, 1.24},
    {"Nylon", "Nylon", {0.88f, 0.88f, 0.84f}, 1.14},
    {"Oak", "Oak", {0.63f, 0.36f, 0.15f}, 0.7},
    {"Custom", "Custom", {0.55f, 0.58f, 0.63f}, 0.0},
}};

// Runs at compile time. Sizes are compared first so the loop cannot index past the shorter list;
// after that, two swapped rows are enough to stop the build.
constexpr bool facts_follow_alternatives() {
    constexpr auto& kinds = TypeNames<Material>::names;
    if (kinds.size() != kMaterialFacts.size()) return false;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != kMaterialFacts[i].kind) return false;
    }
    return true;
}
static_assert(facts_follow_alternatives(), "give every material its row, in the order of Material");

// The stock rows of the table: every material but plain Aluminum and Custom, in this order.
constexpr std::array<Material, 10> kStockMaterials{material::Steel{},        material::StainlessSteel{},
                                                   material::Aluminum6061{}, material::Brass{},
                                                   material::Copper{},       material::Titanium{},
                                                   material::Abs{},          material::Pla{},
                                                   material::Nylon{},        material::Oak{}};

// The variant's index is the row number with no search, so Aluminum6061, the fourth alternative,
// reads row 3. This holds only while the assertion above does.
const MaterialFacts& facts(const Material& material) { return kMaterialFacts[material.index()]; }

// Zero is unusable too, which lets a normalised density of 0 mean that there is none.
bool usable_density(double density) { return std::isfinite(density) && density > 0; }

// 1.4 becomes 1 and -0.2 becomes 0, while NaN and both infinities take the fallback. The finite
// test has to come first because std::clamp would pass NaN through.
float unit_clamped(float value, float fallback) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

// Null both when no name is assigned and when no entry has that name, so callers need a fallback
// for either case. The pointer leads into the document's list and does not survive changes to it.
const CustomMaterial* assigned_custom(const Document& document) {
    return document.assigned_custom_material ? find_custom_material(document, *document.assigned_custom_material)
                                             : nullptr;
}

// The colour of a body that holds no appearance of its own: its body material's, else the
// assigned custom material's, else the part material's.
Vec3f material_color_of_body(const Document& document, const BodyId& body) {
    // A body whose own material is Custom gets the table's Custom colour; the colours of the
    // part's custom materials are not consulted on this path.
    if (auto it = document.body_materials.find(body); it != document.body_materials.end()) {
        return material_base_color(it->second);
    }
    return part_material_color(document);
}

// The body's stored appearance, made with the default when it has none.
Appearance& stored_appearance(Document& document, const BodyId& body) {
    // try_emplace leaves an existing entry as it is, so a caller that sets just the colour keeps
    // the stored roughness.
    return document.body_appearances.try_emplace(body, kDefaultAppearance).first->second;
}

void set_material_property(Document& document, std::string_view name) {
    document.custom_properties.insert_or_assign(std::string(kMaterialProperty), std::string(name));
}

}  // namespace

const CustomMaterial* find_custom_material(const Document& document, std::string_view name) {
    // An exact comparison, without trimming or case folding: "brass" does not find "Brass". The
    // first match wins, and the pointer may dangle once the list grows or shrinks.
    auto it = std::ranges::find(document.custom_materials, name, &CustomMaterial::name);
    return it == document.custom_materials.end() ? nullptr : &*it;
}

std::string_view material_display_name(const Material& material) { return facts(material).name; }

Vec3f material_base_color(const Material& material) { return facts(material).color; }

MaterialRow material_row(const Material& material) {
    const MaterialFacts& f = facts(material);
    MaterialRow row{
        .material = material, .name = std::string(f.name), .density_g_cm3 = f.density_g_cm3, .color = f.color};
    if (const auto* custom = std::get_if<material::Custom>(&material)) {
        // The raw density is kept beside the cleaned one: a Custom of -2 gives a carried value of
        // -2 and a density of 0.
        row.carried_value = custom->density_g_cm3;
        row.density_g_cm3 = usable_density(custom->density_g_cm3) ? custom->density_g_cm3 : 0.0;
    }
    return row;
}

std::vector<MaterialRow> material_density_table(const std::vector<CustomMaterial>& custom) {
    std::vector<MaterialRow> rows;
    rows.reserve(kStockMaterials.size() + custom.size());
    for (const Material& stock : kStockMaterials) rows.push_back(material_row(stock));
    for (const CustomMaterial& entry : custom) {
        // Entries are normalised on a copy, so building the table leaves the document's list
        // unchanged even if it holds untidy values.
        CustomMaterial normal = normalize_custom_material(entry);
        rows.push_back(MaterialRow{.material = material::Custom{normal.density_g_cm3},
                                   .carried_value = normal.density_g_cm3,
                                   .name = std::move(normal.name),
                                   .density_g_cm3 = normal.density_g_cm3,
                                   .color = normal.color,
                                   .is_custom = true});
    }
    return rows;
}

std::vector<MaterialRow> material_choices(const Document& document) {
    return material_density_table(document.custom_materials);
}

Appearance sanitize_appearance(const Appearance& appearance) {
    Appearance out;
    // Channels fall back one by one: a NaN red takes the default red while valid green and blue
    // are kept.
    for (std::size_t c = 0; c < 3; ++c) out.color[c] = unit_clamped(appearance.color[c], kDefaultAppearance.color[c]);
    out.roughness = unit_clamped(appearance.roughness, kDefaultAppearance.roughness);
    return out;
}

Vec3f clamp_custom_color(const Vec3f& color) {
    constexpr float kNotFinite = 0.55f;
    return {unit_clamped(color[0], kNotFinite), unit_clamped(color[1], kNotFinite), unit_clamped(color[2], kNotFinite)};
}

CustomMaterial normalize_custom_material(const CustomMaterial& candidate) {
    // Trimming here means that the empty-name and duplicate checks made on the result see "Resin"
    // for " Resin ", and an empty name for one of blanks.
    return CustomMaterial{.name = std::string(trim_unicode_whitespace(candidate.name)),
                          .color = clamp_custom_color(candidate.color),
                          .density_g_cm3 = usable_density(candidate.density_g_cm3) ? candidate.density_g_cm3 : 0.0};
}

Vec3f part_material_color(const Document& document) {
    if (const CustomMaterial* custom = assigned_custom(document)) return custom->color;
    return material_base_color(document.material);
}

std::string part_material_name(const Document& document) {
    // An assigned name counts only while the part's material is Custom; with Steel set, the answer
    // is "Steel" whatever name is stored.
    if (!document.assigned_custom_material || !std::holds_alternative<material::Custom>(document.material)) {
        return std::string(material_display_name(document.material));
    }
    // If no entry has the assigned name, the function falls through to the plain "Custom".
    if (const CustomMaterial* custom = assigned_custom(document)) return custom->name;
    return std::string(material_display_name(document.material));
}

Appearance body_display_color(const Document& document, const BodyId& body) {
    // A stored appearance wins over any material, overridden or not. That is why the material
    // setters must rewrite stored colours: otherwise the body would go on showing the old one.
    if (auto it = document.body_appearances.find(body); it != document.body_appearances.end()) {
        return sanitize_appearance(it->second);
    }
    // Marked as overridden but with nothing stored: the default is shown, not the material's
    // colour.
    if (document.body_appearance_overrides.contains(body)) return kDefaultAppearance;
    return sanitize_appearance(
        Appearance{.color = material_color_of_body(document, body), .roughness = kDefaultAppearance.roughness});
}

void set_body_appearance(Document& document, const BodyId& body, const Appearance& appearance) {
    document.body_appearances.insert_or_assign(body, sanitize_appearance(appearance));
    // The mark is what shields the colour just stored from later material changes.
    document.body_appearance_overrides.insert(body);
}

bool is_body_appearance_overridden(const Document& document, const BodyId& body) {
    return document.body_appearance_overrides.contains(body);
}

void set_body_material(Document& document, const BodyId& body, const Material& material) {
    document.body_materials.insert_or_assign(body, material);
    // An overridden body changes material but keeps its look. Otherwise only the colour is
    // replaced, and the roughness stays.
    if (!is_body_appearance_overridden(document, body)) {
        stored_appearance(document, body).color = material_base_color(material);
    }
    // The property is one per document, so it names the material of the latest edit, even when
    // that edit concerned a single body.
    set_material_property(document, material_display_name(material));
}

std::optional<Material> body_material_index(const Document& document, const BodyId& body) {
    auto it = document.body_materials.find(body);
    // No entry means the body follows the part, so callers fall back to the part's material.
    if (it == document.body_materials.end()) return std::nullopt;
    return it->second;
}

void apply_part_material(Document& document, const Material& material, std::optional<std::string> custom_name,
                         const Vec3f& color) {
    document.material = material;
    document.assigned_custom_material = std::move(custom_name);
    // Dropping the bodies' own materials makes them all follow the part again.
    document.body_materials.clear();
    // Bodies without a stored appearance need no work here, as their colour is derived when asked
    // for.
    for (auto& [body, appearance] : document.body_appearances) {
        if (!is_body_appearance_overridden(document, body)) appearance.color = color;
    }
    // Must come after the material and the assigned name are set, because part_material_name reads
    // both.
    set_material_property(document, part_material_name(document));
}

void set_part_material(Document& document, const Material& material) {
    apply_part_material(document, material, std::nullopt, material_base_color(material));
}

bool set_custom_material(Document& document, std::string_view name) {
    const CustomMaterial* entry = find_custom_material(document, name);
    // An unknown name leaves the document untouched.
    if (!entry) return false;
    // Copied first: the edit must not read through a pointer into the document it changes.
    const CustomMaterial chosen = *entry;
    apply_part_material(document, material::Custom{chosen.density_g_cm3}, chosen.name, chosen.color);
    return true;
}

// The body looks as one never given an appearance of its own: the material's colour and the
// default finish. A roughness edited with the colour is part of the override the user resets;
// kept, the reset body would look unlike any body that never had one, and the file keep it.
void reset_body_appearance(Document& document, const BodyId& body) {
    // From here on, material changes recolour the body again.
    document.body_appearance_overrides.erase(body);
    const std::optional<Material> own = body_material_index(document, body);
    const Vec3f color = own ? material_base_color(*own) : part_material_color(document);
    document.body_appearances.insert_or_assign(body,
                                               Appearance{.color = color, .roughness = kDefaultAppearance.roughness});
}

bool add_custom_material(Document& document, const CustomMaterial& candidate) {
    CustomMaterial normal = normalize_custom_material(candidate);
    // A normalised density is either usable or 0.
    if (normal.name.empty() || !(normal.density_g_cm3 > 0)) return false;
    // Names must stay unique because lookup, assignment and removal all go by name. The test uses
    // the trimmed name, so " Resin" is refused when "Resin" exists.
    if (find_custom_material(document, normal.name)) return false;
    document.custom_materials.push_back(std::move(normal));
    return true;
}

std::optional<CustomMaterial> remove_custom_material(Document& document, std::string_view name) {
    auto it = std::ranges::find(document.custom_materials, name, &CustomMaterial::name);
    if (it == document.custom_materials.end()) return std::nullopt;
    // The material assigned to the part stays, since its name and colour are read from this entry.
    // The caller gets the same empty result as for an unknown name.
    if (document.assigned_custom_material == name) return std::nullopt;
    // Moved out before the erase, which destroys or overwrites the element the iterator points at.
    CustomMaterial removed = std::move(*it);
    document.custom_materials.erase(it);
    return removed;
}

}  // namespace cad
