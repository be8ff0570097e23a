#pragma once
// Mass figures of an assembly's bodies: each body's unit-density measurement moved into assembly
// coordinates by its component placement, then all of them weighed together, each with its own
// material. The part's own report (every rebuilt body of one part) is part_mass_report in
// document/mass_report.h; both combine the same way. Pure functions; any thread.

#include <expected>
#include <span>

#include "cad_core/error.h"
#include "document/mass_report.h"
#include "geometry/kernel_values.h"

namespace cad {

// The bodies weighed together, body i with materials[i]: "each rebuilt body must have one
// material", "material density must be positive" (a custom density that is not a positive
// finite number), "document has no rebuilt solid bodies" and "rebuilt solids have zero volume"
// are Other errors. The report's material is the first body's.
std::expected<MassReport, CadError> combine_body_masses(std::span<const Material> materials,
                                                        std::span<const MassProperties> bodies);

// The measurement of the body placed by `placement` (affine, column-major): the centre becomes
// R c + t and the inertia R I Rᵀ; volume and area stay. R is not checked to be a rotation.
MassProperties transform_mass_properties(const MassProperties& properties, const Matrix4& placement);

}  // namespace cad
