#pragma once
// Tessellated bodies written as one binary glTF 2.0 file: one node, mesh, triangle primitive and
// material per body over one shared buffer in the file's binary chunk; a placement lives in the
// node, positions are written as the mesh holds them (model millimetres and axes). The file is
// built in memory and written once through write_file_atomically, so a refused export leaves no
// file and an existing target unchanged. The File menu's Export GLB writes a part's bodies or an
// assembly's components through it; the tests also make their GLB files with it. Any thread.
//
// Every number written is finite, every normal and rotation of unit length: a mesh or placement
// holding a non-finite value, a normal that is not a unit vector, or a zero rotation quaternion is
// refused, so the export never reports success for a file a glTF reader would reject.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "document/members.h"
#include "geometry/kernel_values.h"

namespace cad {

struct GltfBody {
    std::optional<Transform> placement;  // none for part bodies
    std::string name;                    // names the node and the mesh, and every message
    std::shared_ptr<const BodyMesh> mesh;
    Appearance appearance;
};

struct GltfPartBody {
    std::string name;
    std::shared_ptr<const BodyMesh> mesh;
    Appearance appearance;
};

struct GltfAssemblyBody {
    std::string name;
    std::shared_ptr<const BodyMesh> mesh;
    Transform placement;
    Appearance appearance;
};

// The mesh as a glTF file may hold it: normals of unit length, renormalised where rounding moved
// them off it, and none at all where one has no direction (zero or not finite). The mesh itself
// when it already is.
std::shared_ptr<const BodyMesh> glb_ready_mesh(std::shared_ptr<const BodyMesh> mesh);

// The GLB bytes of the bodies in order; the first body refused ends it with its message.
std::expected<std::string, CadError> gltf_glb_bytes(const std::vector<GltfBody>& bodies);

std::expected<void, CadError> export_gltf(const std::vector<GltfBody>& bodies, const std::filesystem::path& path);
// "cannot export a part with no bodies" for none.
std::expected<void, CadError> export_part_gltf(const std::vector<GltfPartBody>& bodies,
                                               const std::filesystem::path& path);
// "cannot export an assembly with no components" for none.
std::expected<void, CadError> export_assembly_gltf(const std::vector<GltfAssemblyBody>& bodies,
                                                   const std::filesystem::path& path);
// One part body named "Body".
std::expected<void, CadError> export_body_gltf(std::shared_ptr<const BodyMesh> mesh, const Appearance& appearance,
                                               const std::filesystem::path& path);

}  // namespace cad
