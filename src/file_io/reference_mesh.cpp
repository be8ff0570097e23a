#include "file_io/reference_mesh.h"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "file_io/mesh_glb.h"
#include "file_io/mesh_obj.h"
#include "file_io/mesh_polygon.h"
#include "file_io/mesh_stl.h"
#include "json/text.h"

namespace cad {

namespace {

constexpr std::size_t kBinaryStlHeader = 84;
constexpr std::uint64_t kBinaryStlRecord = 50;

std::string lower_extension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);  // the dot
    if (!json::is_valid_utf8(extension)) return {};
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::uint32_t stl_count(std::string_view bytes) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[80 + i]);
    return n;
}

std::expected<IndexedPolygonMesh, CadError> read_stl(std::string& bytes, const std::string& label) {
    const std::uint64_t length = bytes.size();
    const bool solid = bytes.size() >= 5 && bytes.compare(0, 5, "solid") == 0;
    // Many binary writers put "solid" at the start of the header too. A file whose length is
    // exactly what its count claims is binary whatever its header says: within the input limit
    // the count is below 2^25, so byte 83 would be 0 or 1, which no text STL holds.
    const bool exact_binary =
        length >= kBinaryStlHeader && length == kBinaryStlHeader + kBinaryStlRecord * stl_count(bytes);
    const bool binary = length >= kBinaryStlHeader && (!solid || exact_binary);
    if (binary) {
        // The count is checked against the length and the guard before anything is allocated.
        const std::uint32_t n = stl_count(bytes);
        if (length < static_cast<std::uint64_t>(n) * kBinaryStlRecord + kBinaryStlHeader)
            return std::unexpected(CadError::other(
                fmt::format("STL header claims {} triangles but the file is only {} bytes ({}); refusing to parse", n,
                            length, label)));
        if (n > kReferenceMeshTriangleGuard)
            return std::unexpected(CadError::other(fmt::format(
                "STL claims {} triangles, above the {}-triangle reference-mesh guard ({}); refusing to parse", n,
                kReferenceMeshTriangleGuard, label)));
        auto mesh = read_binary_stl_records(std::string_view(bytes).substr(kBinaryStlHeader), n);
        if (!mesh)
            return std::unexpected(CadError::other(fmt::format("STL parse error ({}): {}", label, mesh.error())));
        return std::move(*mesh);
    }
    if (solid) {
        auto text = utf8_check_input(std::filesystem::path(label), std::move(bytes));
        if (!text) return std::unexpected(text.error());
        return parse_ascii_stl(*text, label, kReferenceMeshTriangleGuard);
    }
    return std::unexpected(CadError::other(fmt::format("STL parse error ({}): failed to fill whole buffer", label)));
}

}  // namespace

std::expected<BodyMesh, CadError> reference_mesh_from_bytes(std::string bytes, std::string_view extension,
                                                            const std::string& label) {
    std::expected<IndexedPolygonMesh, CadError> mesh;
    if (extension == "stl") {
        mesh = read_stl(bytes, label);
    } else {
        auto text = utf8_check_input(std::filesystem::path(label), std::move(bytes));
        if (!text) return std::unexpected(text.error());
        mesh = parse_obj(*text, label, kReferenceMeshTriangleGuard);
    }
    if (!mesh) return std::unexpected(mesh.error());
    // Every reader hands over a checked mesh; the check again keeps a corner outside its lists
    // from ever being read, whichever reader made it.
    if (auto checked = check_polygon_mesh(*mesh); !checked)
        return std::unexpected(
            CadError::other(fmt::format("reference mesh is malformed ({}): {}", label, checked.error())));
    BodyMesh out = body_mesh_from_polygon_mesh(*mesh);
    if (out.indices.size() < 3)
        return std::unexpected(CadError::other(fmt::format("reference mesh contains no triangles ({})", label)));
    return out;
}

std::expected<BodyMesh, CadError> import_reference_mesh(const std::filesystem::path& path) {
    const std::string extension = lower_extension(path);
    if (extension == "glb") return import_gltf(path);
    const std::string label = path.string();
    if (extension != "stl" && extension != "obj")
        return std::unexpected(
            CadError::other(fmt::format("unsupported reference mesh extension '{}' ({})", extension, label)));
    auto bytes = read_file_bounded(path, kDocumentReadLimit);
    if (!bytes) return std::unexpected(bytes.error());
    return reference_mesh_from_bytes(std::move(*bytes), extension, label);
}

}  // namespace cad
