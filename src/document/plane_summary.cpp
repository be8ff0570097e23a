/*
 * Builds a one-sentence description of a plane by visiting its definition variant, with one
 * compile-time branch per alternative. Only the outermost definition is described; an offset also
 * looks one level down at its base to choose its wording, and no chain of planes is followed
 * further. Numbers go through format_number, and nothing is looked up in a document, so other
 * planes are mentioned without their names.
 */
#include "document/plane_summary.h"

#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "cad_core/format.h"

namespace cad {

namespace {

// Short names without the word Plane, since the sentences add it themselves or put the distance
// straight after the name.
std::string_view plane_name(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return "Top";
        case RefPlane::YZ: return "Right";
        case RefPlane::XZ: return "Front";
    }
    return "Top";
}

}  // namespace

std::string plane_definition_summary(const PlaneRef& plane) {
    return std::visit(
        [](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, plane_ref::Reference>) {
                return fmt::format("On the {} plane.", plane_name(p.value));
            } else if constexpr (std::is_same_v<T, plane_ref::Face>) {
                return "On a planar model face.";
            } else if constexpr (std::is_same_v<T, plane_ref::Offset>) {
                // Dereferenced without a test, so an offset must hold a base before it is
                // summarised.
                const PlaneRef& base = *p.base;
                if (const auto* standard = std::get_if<plane_ref::Reference>(&base.as_variant())) {
                    const std::string number = format_number(p.distance);
                    // The sign is read from the formatted text: 10 gives "Top +10 mm along its
                    // normal.", while -5 already starts with a minus and gives "Top -5 mm along
                    // its normal."
                    return fmt::format("{} {}{} mm along its normal.", plane_name(standard->value),
                                       number.starts_with('-') ? "" : "+", number);
                }
                if (std::holds_alternative<plane_ref::Face>(base.as_variant()))
                    return fmt::format("Offset {} mm from a planar face.", format_number(p.distance));
                // Covers a base that is itself derived, such as an offset from an offset; only
                // this last distance is shown, not the total.
                return fmt::format("Offset {} mm from its base plane.", format_number(p.distance));
            } else if constexpr (std::is_same_v<T, plane_ref::AtAngle>) {
                return fmt::format("At {} degrees to its base plane, about an edge or axis.",
                                   format_number(p.angle_deg));
            } else if constexpr (std::is_same_v<T, plane_ref::ThreePoint>) {
                return "Through three points.";
            } else if constexpr (std::is_same_v<T, plane_ref::MidPlane>) {
                return "Midway between two planes.";
            } else if constexpr (std::is_same_v<T, plane_ref::ParallelAtPoint>) {
                return "Parallel to its base plane, through a point.";
            } else {
                // The assertion depends on T, so it is checked only when this branch is
                // instantiated. A new alternative in the variant then stops the build here instead
                // of being described as a datum plane.
                static_assert(std::is_same_v<T, plane_ref::Datum>, "every plane reference has its summary");
                return "On another datum plane, following its edits.";
            }
        },
        plane.as_variant());
}

}  // namespace cad
