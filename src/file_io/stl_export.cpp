/*
 * Turns tessellated meshes into triangles with unit normals, encodes them as text or binary STL
 * and hands the finished bytes to the atomic writer. Both exports take the same path:
 * mesh_to_stl_triangles handles one mesh at a time, the results are gathered into one list, and
 * write_stl has stl_bytes encode that list before the target is touched. The whole output is held
 * in memory, so an error in the last mesh ends the export before a byte is written. A part's
 * bodies stay where they lie, while assembly components are moved by their placements first.
 */
#include "file_io/stl_export.h"

#include <bit>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "assembly/placement.h"
#include "cad_core/format.h"
#include "geometry/mesh_mend.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

CadError failure(std::string text) { return CadError::other(std::move(text)); }

// Lowest byte first whatever the host's own order, as binary STL stores its numbers: 0x01020304
// goes out as 04 03 02 01.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The bit pattern goes out unrounded: 1.0f (0x3f800000) becomes 00 00 80 3f.
void put_f32(std::string& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }

// Nine digits after the point, never an exponent; a negative zero keeps its sign.
void put_fixed(std::string& out, const std::array<float, 3>& v) {
    // Room for the longest finite value: a float reaches 39 digits before the point, and sign,
    // point and nine decimals bring that to 50 characters.
    char buffer[64];
    for (std::size_t k = 0; k < 3; ++k) {
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v[k]), std::chars_format::fixed, 9);
        out.append(buffer, ec == std::errc() ? end : buffer);
        out.push_back(k < 2 ? ' ' : '\n');
    }
}

}  // namespace

// The first bad value ends the call, so a caller gets all the triangles or none. Corners keep the
// order of the index list, which decides the side the normal points to.
std::expected<std::vector<StlTriangle>, CadError> mesh_to_stl_triangles(const BodyMesh& mesh,
                                                                        const std::optional<Transform>& placement,
                                                                        std::string_view name) {
    if (mesh.indices.empty())
        return std::unexpected(failure(fmt::format("cannot export {}: tessellation has no triangles", name)));
    // The walk below reads three indices a turn; with 7 values its third turn would read past the
    // end.
    if (mesh.indices.size() % 3 != 0)
        return std::unexpected(failure(
            fmt::format("cannot export {}: {} index values are not a triangle multiple", name, mesh.indices.size())));
    std::vector<StlTriangle> out;
    out.reserve(mesh.indices.size() / 3);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        StlTriangle triangle;
        std::array<Vec3, 3> corners{};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t index = mesh.indices[t + k];
            if (index >= mesh.positions.size())
                return std::unexpected(failure(fmt::format("cannot export {}: index {} is outside {} positions", name,
                                                           index, mesh.positions.size())));
            const Vec3f& stored = mesh.positions[index];
            if (!std::isfinite(stored[0]) || !std::isfinite(stored[1]) || !std::isfinite(stored[2]))
                return std::unexpected(failure(fmt::format("cannot export {}: vertex {} is not finite", name, index)));
            std::array<float, 3> placed = stored;
            if (placement) {
                // The move is worked out in double and then narrowed, so a finite corner can still
                // leave the range of a float; hence the second finiteness test, on the narrowed
                // values.
                const Vec3 moved = transform_point(*placement, Vec3{stored[0], stored[1], stored[2]});
                placed = {static_cast<float>(moved[0]), static_cast<float>(moved[1]), static_cast<float>(moved[2])};
                if (!std::isfinite(placed[0]) || !std::isfinite(placed[1]) || !std::isfinite(placed[2]))
                    return std::unexpected(failure(
                        fmt::format("cannot export {}: transformed vertex {} is outside STL range", name, index)));
            }
            triangle.vertices[k] = placed;
            corners[k] = {placed[0], placed[1], placed[2]};
        }
        // Tested on the placed, narrowed corners, since corners that differ in double can fall
        // together as floats. It comes before the normal, which divides by the cross product's
        // length.
        if (degenerate_triangle(triangle.vertices[0], triangle.vertices[1], triangle.vertices[2]))
            return std::unexpected(failure(fmt::format("cannot export {}: degenerate triangle", name)));
        // Uses the same rounded corners that get written, so normal and vertices agree. Corners
        // (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two gives (0,0,-1).
        const Vec3 n = cross(corners[1] - corners[0], corners[2] - corners[0]);
        const double length = std::sqrt(dot(n, n));
        triangle.normal = {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
                           static_cast<float>(n[2] / length)};
        out.push_back(triangle);
    }
    return out;
}

std::expected<std::string, CadError> stl_bytes(std::span<const StlTriangle> triangles, StlFormat format) {
    if (triangles.empty()) return std::unexpected(failure("cannot write an STL with no triangles"));
    std::string out;
    if (format == StlFormat::Ascii) {
        out.reserve(64 + triangles.size() * 200);
        out += "solid cad\n";
        for (const StlTriangle& t : triangles) {
            out += "  facet normal ";
            put_fixed(out, t.normal);
            out += "    outer loop\n";
            for (const auto& v : t.vertices) {
                out += "      vertex ";
                put_fixed(out, v);
            }
            out += "    endloop\n  endfacet\n";
        }
        out += "endsolid cad\n";
        return out;
    }
    // The count field has 32 bits, so 4294967295 triangles is the most it can state.
    if (triangles.size() >= (std::uint64_t{1} << 32))
        return std::unexpected(failure("STL has too many triangles for binary format"));
    // An 80-byte header and a 4-byte count, then 50 bytes a triangle: twelve floats (48) and a
    // 2-byte attribute field left zero. Two triangles make 184 bytes.
    out.reserve(84 + 50 * triangles.size());
    // Must not begin with "solid", the word by which many readers recognise the text form.
    out += "CAD STL binary";
    out.resize(80, '\0');
    put_u32(out, static_cast<std::uint32_t>(triangles.size()));
    for (const StlTriangle& t : triangles) {
        for (float c : t.normal) put_f32(out, c);
        for (const auto& v : t.vertices)
            for (float c : v) put_f32(out, c);
        out.append(2, '\0');
    }
    return out;
}

std::expected<void, CadError> write_stl(std::span<const StlTriangle> triangles, const std::filesystem::path& target,
                                        StlFormat format) {
    auto bytes = stl_bytes(triangles, format);
    if (!bytes) return std::unexpected(bytes.error());
    return write_file_atomically(*bytes, target);
}

std::expected<void, CadError> export_part_stl(std::span<const BodyMesh> bodies, const std::filesystem::path& target,
                                              StlFormat format) {
    if (bodies.empty()) return std::unexpected(failure("cannot export a part with no bodies"));
    std::vector<StlTriangle> all;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // mesh_to_stl_triangles would refuse a mesh without indices and so end the export. If
        // every body is passed over, the list stays empty and stl_bytes returns its no-triangles
        // error.
        if (bodies[i].indices.empty()) continue;
        auto triangles = mesh_to_stl_triangles(bodies[i], std::nullopt, fmt::format("body {}", i));
        if (!triangles) return std::unexpected(triangles.error());
        all.insert(all.end(), triangles->begin(), triangles->end());
    }
    return write_stl(all, target, format);
}

std::expected<void, CadError> export_assembly_stl(std::span<const StlComponent> components,
                                                  const std::filesystem::path& target, StlFormat format) {
    if (components.empty()) return std::unexpected(failure("cannot export an assembly with no components"));
    std::vector<StlTriangle> all;
    for (const StlComponent& c : components) {
        if (c.mesh.indices.empty()) continue;
        auto triangles = mesh_to_stl_triangles(c.mesh, c.placement, c.name);
        if (!triangles) return std::unexpected(triangles.error());
        all.insert(all.end(), triangles->begin(), triangles->end());
    }
    return write_stl(all, target, format);
}

}  // namespace cad
