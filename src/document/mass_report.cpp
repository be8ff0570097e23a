/*
 * Weighs the solid bodies of a part and merges them into one report. part_mass_report filters and
 * measures the bodies, pairs each measurement with a density at the same index, and hands both
 * lists to combine_body_masses, which does the arithmetic without touching the document or kernel.
 * The first failure ends the work, so a report never covers just some of the solids.
 */
#include "document/mass_report.h"

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "document/materials.h"
#include "geometry/measure.h"

namespace cad {

namespace {

// Solid is decided by exclusion: a body listed in neither set counts as one.
bool is_solid_body(const Document& document, const BodyId& body) {
    return !document.surface_bodies.contains(body) && !document.curve_bodies.contains(body);
}

}  // namespace

std::expected<MassReport, std::string> combine_body_masses(std::span<const MassProperties> bodies,
                                                           std::span<const double> densities_g_cm3) {
    if (bodies.size() != densities_g_cm3.size()) {
        return std::unexpected(std::string("each rebuilt body must have one material"));
    }
    for (const double density : densities_g_cm3) {
        if (!(std::isfinite(density) && density > 0)) {
            return std::unexpected(std::string("material density must be positive"));
        }
    }
    MassReport report;
    Vec3 weighted{0, 0, 0};
    std::vector<double> masses(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Volume is in mm³ and density in g/cm³, hence the 1000: a 10 x 10 x 10 mm steel cube has
        // 1000 mm³, and 1000 * 7.85 / 1000 = 7.85 g.
        masses[i] = bodies[i].volume * densities_g_cm3[i] / 1000.0;
        report.volume_mm3 += bodies[i].volume;
        report.area_mm2 += bodies[i].area;
        report.mass_g += masses[i];
        weighted = weighted + bodies[i].center * masses[i];
    }
    // Without mass there is no centre of mass and no density to show.
    if (!(report.mass_g > 0)) return std::unexpected(std::string("rebuilt solids have zero volume"));
    report.centre_of_mass = weighted * (1.0 / report.mass_g);
    // An average by volume, not by body: 1000 mm³ at 7.85 and 3000 mm³ at 2.7 weigh 15.95 g in 4
    // cm³, giving 3.9875.
    report.average_density_g_cm3 = report.mass_g / (report.volume_mm3 / 1000.0);

    // The inertia tensor about the common centre: each body's own (scaled from unit density to
    // grams per cubic millimetre) plus m (|d|² I - d dᵀ) for its offset d from that centre.
    MassProperties total;
    // A second pass is needed because the offsets are measured from the common centre, which is
    // known only once the first loop has summed all bodies.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const double per_mm3 = densities_g_cm3[i] / 1000.0;
        const Vec3 d = bodies[i].center - report.centre_of_mass;
        const double d2 = dot(d, d);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // For 2 g at d = (3, 0, 0), d2 is 9: the xx term is 2 * (9 - 9) = 0, yy and zz are
                // 18, and the off-diagonal terms are 0.
                const double shift = masses[i] * ((r == c ? d2 : 0.0) - d[r] * d[c]);
                total.inertia[static_cast<std::size_t>(3 * r + c)] += bodies[i].inertia_at(r, c) * per_mm3 + shift;
            }
        }
    }
    report.principal_moments = symmetric3x3_eigenvalues(total);
    return report;
}

double body_density_g_cm3(const Document& document, const BodyId& body) {
    const Material material = body_material_index(document, body).value_or(document.material);
    if (const auto* custom = std::get_if<material::Custom>(&material)) {
        // Zero or negative densities are not turned into an error here; combine_body_masses
        // refuses them, and with them the whole report.
        return std::isfinite(custom->density_g_cm3) ? custom->density_g_cm3 : 0.0;
    }
    return material_row(material).density_g_cm3;
}

std::expected<MassReport, CadError> part_mass_report(const Document& document, std::span<const BodyEntry> bodies,
                                                     GeometryKernel& kernel) {
    std::vector<MassProperties> measured;
    std::vector<double> densities;
    std::optional<Material> first_material;
    for (const BodyEntry& body : bodies) {
        if (!is_solid_body(document, body.body)) continue;
        // Taken after the solid test, so a surface body at the head of the list does not decide
        // the report's material.
        if (!first_material) first_material = body_material_index(document, body.body).value_or(document.material);
        auto properties = kernel.mass_properties(body.shape);
        if (!properties) return std::unexpected(CadError::kernel(properties.error().to_string()));
        measured.push_back(*properties);
        densities.push_back(body_density_g_cm3(document, body.body));
    }
    // Past this check at least one solid was seen, which is what makes dereferencing
    // first_material below valid.
    if (measured.empty()) return std::unexpected(CadError::other("document has no rebuilt solid bodies"));
    auto report = combine_body_masses(measured, densities);
    if (!report) return std::unexpected(CadError::other(std::move(report.error())));
    report->material = *first_material;
    return *report;
}

}  // namespace cad
