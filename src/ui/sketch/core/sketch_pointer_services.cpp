/*
 * Turns a toolbar item's code into its label through two tables that together follow the order of
 * the enum, so a new or moved item needs the same change here.
 */
#include "ui/sketch/core/sketch_pointer_services.h"

#include <array>

#include <fmt/format.h>

namespace cad::ui {

std::string context_toolbar_item_label(ContextToolbarItem item) {
    static constexpr std::array<std::string_view, 13> kRelations = {
        "Horizontal", "Vertical",  "Parallel", "Perpendicular", "Equal",    "Tangent",  "Coincident",
        "Concentric", "Collinear", "Midpoint", "On Line",       "On Curve", "Symmetric"};
    static constexpr std::array<std::string_view, 8> kOthers = {
        "Fix", "Unfix", "Smart Dimension", "Radius", "Diameter", "Construction", "Delete", "Exit Sketch"};
    const auto code = static_cast<std::size_t>(item);
    // Codes 0 to 12 are relations: 12 gives "Make Symmetric". Later codes index the second table
    // less 13, so 20 reads entry 7, "Exit Sketch"; `at` throws beyond that.
    if (code < kRelations.size()) return fmt::format("Make {}", kRelations[code]);
    return std::string(kOthers.at(code - kRelations.size()));
}

}  // namespace cad::ui
