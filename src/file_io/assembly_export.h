#pragma once
// What the exports of an assembly write, from the models its tab loaded. The STL and GLB
// exports: every body of every shown component at each of its placements (its own, moved by the
// exploded view, and those of the component patterns it seeds), tessellated once per loaded
// model and body whatever the number of placements. The STEP assembly export: one manifest
// component per shown component and per instance of the patterns it seeds, at its placement in
// the assembly (never moved by the exploded view), one part key per loaded model. A component is
// shown when it is not suppressed, not hidden and, while isolating, isolated. The thread that
// owns the assembly (the kernel tessellates and copies).

#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assembly/loaded_components.h"
#include "cad_core/ids.h"
#include "file_io/step_manifest.h"
#include "file_io/stl_export.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/owned_shape.h"

namespace cad {

// The assembly an export writes: its loaded models and, while isolating, the components
// isolated (none: every component).
struct ExportedAssembly {
    LoadedComponents loaded;
    const std::optional<std::set<ComponentId>>& isolated;
};

// A placement a mesh may be moved by: sixteen finite numbers and a finite determinant of at
// least 1e-12 in magnitude.
bool valid_export_placement(const Matrix4& placement);

// A copy of the mesh's triangles where the placement puts them, worked in double precision:
// whole triangles only (trailing indices are dropped), the second and third corner swapped when
// the placement mirrors so that the triangles keep facing out. Normals, face ids and edges are
// left empty.
BodyMesh placed_export_mesh(const BodyMesh& mesh, const Matrix4& placement);

// One body of a shown component at one of its placements: its mesh in its model's frame (shared
// by every placement of that model's body), the placement into the assembly (always a valid
// export placement) and the colour the view draws it in.
struct AssemblyExportBody {
    std::string component;
    std::shared_ptr<const BodyMesh> mesh;
    Matrix4 placement;
    Appearance look;
};

// Every body to export, components in assembly order, bodies in model order, each at each
// placement; left out and refused as for assembly_stl_entries below. Shapes are tessellated at
// `deflection` (mm).
std::expected<std::vector<AssemblyExportBody>, std::string> assembly_export_bodies(GeometryKernel& kernel,
                                                                                   const ExportedAssembly& shown,
                                                                                   double deflection);

// The entries handed to the assembly STL writer, components in assembly order, each named after
// its component and already in assembly coordinates (the entry's own placement is the
// identity; the bodies of a flexible sub-assembly stand where its stored inside puts them).
// Suppressed, hidden and (while isolating) non-isolated components, and components
// whose model is not loaded, are left out. A body shape is tessellated at `deflection`; where
// the kernel cannot, or a sub-assembly body has no shape, its loaded mesh is used. Fails with
// "Rebuild the missing body mesh in {component} before exporting", "Invalid export placement
// for {component}" and "assembly has no exportable component bodies".
std::expected<std::vector<StlComponent>, std::string> assembly_stl_entries(GeometryKernel& kernel,
                                                                           const ExportedAssembly& shown,
                                                                           double deflection);

// The components and the copies made for them: a sub-assembly's bodies placed where it holds
// them, and the bodies of a mirrored pattern instance mirrored into the assembly (a manifest
// placement cannot mirror, so such an instance is a part of its own at the identity). The copies
// are given back when this goes.
struct StepAssemblyExport {
    std::vector<StepAssemblyComponent> components;
    OwnedShapes copies;
};

// The part key of a model is its file's stem, with its configuration after a "-" when it has
// one, and "-2", "-3" ... after a key already given to another model; separators become "_".
// Fails with "{component} has no loaded part to export" for a shown component whose model is
// not loaded, "{component} has no visible bodies to export" for one whose part shows none,
// "Invalid export placement for {component}", a kernel failure copying a shape, and "assembly
// has no exportable component bodies" when nothing is shown.
std::expected<StepAssemblyExport, std::string> assembly_step_components(GeometryKernel& kernel,
                                                                        const ExportedAssembly& shown);

}  // namespace cad
