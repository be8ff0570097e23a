/*
 * Moves a body's unit-density measurement through an affine placement, and weighs a set of bodies
 * by handing their measurements and one density per body to the combining overload declared
 * elsewhere. The bodies must already stand in one common frame when they are combined.
 */
#include "assembly/mass_report.h"

#include <vector>

#include "document/materials.h"

namespace cad {

std::expected<MassReport, CadError> combine_body_masses(std::span<const Material> materials,
                                                        std::span<const MassProperties> bodies) {
    if (bodies.empty()) return std::unexpected(CadError::other("document has no rebuilt solid bodies"));
    if (materials.size() != bodies.size()) {
        return std::unexpected(CadError::other("each rebuilt body must have one material"));
    }
    // A custom material whose density is not a positive finite number gets 0 here, which the
    // combination refuses.
    std::vector<double> densities;
    densities.reserve(materials.size());
    for (const Material& material : materials) densities.push_back(material_row(material).density_g_cm3);
    auto report = combine_body_masses(bodies, densities);
    if (!report) return std::unexpected(CadError::other(std::move(report.error())));
    // The two checks at the top guarantee a first material here: there is at least one body, and
    // the counts are equal.
    report->material = materials.front();
    return *report;
}

MassProperties transform_mass_properties(const MassProperties& properties, const Matrix4& placement) {
    MassProperties placed = properties;
    for (int row = 0; row < 3; ++row) {
        double c = placement.at(row, 3);
        for (int k = 0; k < 3; ++k) c += placement.at(row, k) * properties.center[k];
        placed.center[row] = c;
    }
    // The translation column takes no part in the inertia. For a quarter turn about z, the xx and
    // yy entries trade places.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                for (int l = 0; l < 3; ++l)
                    sum += placement.at(row, k) * properties.inertia_at(k, l) * placement.at(col, l);
            }
            placed.inertia[static_cast<std::size_t>(3 * row + col)] = sum;
        }
    }
    return placed;
}

}  // namespace cad
