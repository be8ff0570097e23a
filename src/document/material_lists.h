#pragma once
// The part's material lists: the rows of the part's "Material" list (the ten stock materials, then
// the part's custom ones) with what each chooses and which is the part's, the twelve materials a
// body may be given, the material a body shows, and why a custom material cannot be added. Pure
// functions over the document, on any thread.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/materials.h"

namespace cad {

// The material a list row chose: a stock material, or a custom material's name.
using MaterialChoice = std::variant<std::monostate, Material, std::string>;

// "Steel (7.850 g/cm³)": the density with exactly three decimals.
std::string material_list_label(const MaterialRow& row);

// One row of the part's material list as it is drawn.
struct MaterialListRow {
    std::string label;
    MaterialChoice choice;  // what a click chooses
    bool selected = false;
    bool custom = false;
};
// The ten stock rows, then the part's custom materials. Plain Aluminum is never offered, so a
// part that has it shows no selected row.
std::vector<MaterialListRow> material_list_rows(const Document& document);

// The materials the body material box offers: all twelve in their order, plain Aluminum and
// Custom included. Custom carries the density of the material the body shows now (the body's
// own Custom as it is).
std::vector<Material> body_material_choices(const Document& document, const BodyId& body);
// The material a body shows: its own, else the part's.
Material body_current_material(const Document& document, const BodyId& body);

// Why a custom material cannot be added as it is, or none: "Give the custom material a name",
// "A custom material needs a density above 0 g/cm³", "A custom material named '{}' already
// exists".
std::optional<std::string> custom_material_refusal(const Document& document, const CustomMaterial& candidate);

}  // namespace cad
