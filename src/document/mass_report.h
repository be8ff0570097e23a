#pragma once
// The mass properties of a whole part: every rebuilt solid body weighed with its own material,
// then combined about the common centre of mass. The Measure panel asks for it when nothing in
// particular is picked; the bodies' kernel measurements are unit-density, so the density of each
// body's material turns them into grams here. Runs on the thread that owns the document; the
// kernel is only asked for measurements, nothing is made or released.

#include <array>
#include <expected>
#include <span>
#include <string>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// What a whole part (or any group of bodies) weighs. Masses in grams, moments in g·mm².
struct MassReport {
    double volume_mm3 = 0;
    double area_mm2 = 0;
    double mass_g = 0;
    Vec3 centre_of_mass{0, 0, 0};               // mass-weighted, millimetres
    std::array<double, 3> principal_moments{};  // about the centre of mass, ascending
    double average_density_g_cm3 = 0;           // total mass over total volume in cm³
    Material material = material::Steel{};      // the first body's
    friend bool operator==(const MassReport&, const MassReport&) = default;
};

// One body's unit-density measurement and the density of its material.
struct BodyMassRecord {
    MassProperties properties;
    double density_g_cm3 = 0;
};

// The combined report: the mass is volume times density / 1000, the centre mass-weighted, the
// inertia moved to the common centre (parallel axes) before its principal moments are taken.
// Fails with "each rebuilt body must have one material" when the two lists differ in length and
// "material density must be positive" for a density that is not a positive finite number, and
// "rebuilt solids have zero volume" when the bodies weigh nothing. `material` is left as it is.
std::expected<MassReport, std::string> combine_body_masses(std::span<const MassProperties> bodies,
                                                           std::span<const double> densities_g_cm3);

// The density a body is weighed with: its own material when it has one, else the part's. A
// custom material carries its density (0 when that is not finite).
double body_density_g_cm3(const Document& document, const BodyId& body);

// Every rebuilt body that is a solid (surface and curve bodies weigh nothing) with its material.
// Fails with a Kernel error carrying the kernel's text when a body cannot be measured, else an
// Other error: "document has no rebuilt solid bodies" or the errors of combine_body_masses.
std::expected<MassReport, CadError> part_mass_report(const Document& document, std::span<const BodyEntry> bodies,
                                                     GeometryKernel& kernel);

}  // namespace cad
