#pragma once
// Tessellated bodies written as text or binary STL files, through the atomic writer: an export
// that fails leaves an existing file as it was.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"

namespace cad {

struct StlTriangle {
    std::array<float, 3> normal{};  // unit
    std::array<std::array<float, 3>, 3> vertices{};
    friend bool operator==(const StlTriangle&, const StlTriangle&) = default;
};

enum class StlFormat : std::uint8_t { Binary, Ascii };

// The mesh's triangles, each with the unit normal of its (placed) corners; `name` is what the
// messages call the mesh. A degenerate triangle refuses the whole mesh.
std::expected<std::vector<StlTriangle>, CadError> mesh_to_stl_triangles(const BodyMesh& mesh,
                                                                        const std::optional<Transform>& placement,
                                                                        std::string_view name);

// The file bytes alone, for writers that put them somewhere themselves.
std::expected<std::string, CadError> stl_bytes(std::span<const StlTriangle> triangles, StlFormat format);

std::expected<void, CadError> write_stl(std::span<const StlTriangle> triangles, const std::filesystem::path& target,
                                        StlFormat format);

// A part's bodies: a body without index values is passed over; the others are named by their
// list position ("body 0" first) in messages.
std::expected<void, CadError> export_part_stl(std::span<const BodyMesh> bodies, const std::filesystem::path& target,
                                              StlFormat format);

struct StlComponent {
    std::string name;
    BodyMesh mesh;
    Transform placement;
};

std::expected<void, CadError> export_assembly_stl(std::span<const StlComponent> components,
                                                  const std::filesystem::path& target, StlFormat format);

}  // namespace cad
