/*
 * Turns bodies with triangle meshes into one binary glTF file held in memory, then writes it to
 * disk. The part, assembly and single-body entry points reshape their input into one common body
 * list and pass it to the same exporter. Every body is checked before the builder sees the first
 * one, because the builder dereferences meshes and rotations without testing them. The builder
 * then appends vertex and index blocks to one buffer, with JSON entries describing them, and joins
 * both into the final bytes. Nothing is written to disk until those bytes are complete.
 */
#include "file_io/mesh_glb_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "cad_core/refusal.h"
#include "document/materials.h"
#include "json/text.h"
#include "json/value.h"
#include "json/value_pieces.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

using json::JsonValue;

static_assert(std::endian::native == std::endian::little, "GLB blocks are copied as little-endian bytes");

// Numeric codes fixed by glTF: the first two tell vertex data from index data in a buffer view,
// the last two give the accessor's component type.
constexpr std::uint64_t kArrayBuffer = 34962;
constexpr std::uint64_t kElementArrayBuffer = 34963;
constexpr std::uint64_t kFloat = 5126;
constexpr std::uint64_t kUnsignedInt = 5125;

bool finite3(const Vec3f& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The rotation scaled to unit length; none when it is zero. Scaled by its largest component
// first, so that neither huge nor tiny components lose the direction.
std::optional<Quat> unit_rotation(const Quat& q) {
    // Expects finite components: an infinite one would give infinity divided by infinity, so
    // check_body tests finiteness before calling this.
    double largest = 0;
    for (double c : q) largest = std::max(largest, std::abs(c));
    if (!(largest > 0)) return std::nullopt;
    Quat scaled{};
    double sum = 0;
    // Squaring 2e200 directly would overflow to infinity. Divided by the largest component first,
    // (0, 0, 0, 2e200) becomes (0, 0, 0, 1), and the sum of squares always lies between 1 and 4.
    for (std::size_t i = 0; i < 4; ++i) {
        scaled[i] = q[i] / largest;
        sum += scaled[i] * scaled[i];
    }
    const double length = std::sqrt(sum);
    for (double& c : scaled) c /= length;
    return scaled;
}

// Returns the first failed condition as an error. Passing it is the precondition of
// GlbBuilder::add, which relies on a non-null mesh, at least one position and index, and a
// rotation that can be normalised.
std::expected<void, CadError> check_body(const GltfBody& body) {
    static const BodyMesh kEmpty;
    // A null mesh is treated as an empty one, so it is refused with the same message instead of
    // being dereferenced.
    const BodyMesh& mesh = body.mesh ? *body.mesh : kEmpty;
    const std::string& name = body.name;
    if (mesh.positions.empty() || mesh.indices.empty())
        return refuse(fmt::format("cannot export empty tessellation for {}", name));
    if (mesh.indices.size() % 3 != 0)
        return refuse(
            fmt::format("tessellation for {} has {} index values, not a triangle multiple", name, mesh.indices.size()));
    for (std::uint32_t index : mesh.indices)
        if (index >= mesh.positions.size())
            return refuse(fmt::format("tessellation for {} references vertex {} outside {} positions", name, index,
                                      mesh.positions.size()));
    // Normals are optional, but when present there must be one per position, since both attributes
    // are read with the same vertex index.
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size())
        return refuse(fmt::format("tessellation for {} has {} normals for {} positions", name, mesh.normals.size(),
                                  mesh.positions.size()));
    for (std::size_t k = 0; k < mesh.positions.size(); ++k)
        if (!finite3(mesh.positions[k]))
            return refuse(fmt::format("tessellation for {} has a non-finite position at vertex {}", name, k));
    for (std::size_t k = 0; k < mesh.normals.size(); ++k) {
        const Vec3f& n = mesh.normals[k];
        // Must come before the length test: a NaN length makes the comparison with 1e-4 false, so
        // the normal would pass as a unit vector.
        if (!finite3(n))
            return refuse(fmt::format("tessellation for {} has a non-finite normal at vertex {}", name, k));
        // glTF normals are unit vectors; float rounding of a normalised one stays far inside this.
        const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        if (std::abs(length - 1) > 1e-4)
            return refuse(
                fmt::format("tessellation for {} has a normal that is not of unit length at vertex {}", name, k));
    }
    if (!json::is_valid_utf8(name)) return refuse("a body name is not valid UTF-8");
    if (body.placement) {
        const Transform& t = *body.placement;
        const bool finite = std::ranges::all_of(t.rotation, [](double c) { return std::isfinite(c); }) &&
                            std::ranges::all_of(t.translation, [](double c) { return std::isfinite(c); });
        if (!finite) return refuse(fmt::format("placement of {} is not finite", name));
        if (!unit_rotation(t.rotation))
            return refuse(fmt::format("placement of {} has a zero rotation quaternion", name));
    }
    return {};
}

// Each added body contributes exactly one material, one mesh and one node, so all three share the
// body's index. Blocks and accessors are referred to by their position in the arrays, so entries
// may only be appended. finish moves the arrays out, so it is called once, after the last add.
class GlbBuilder {
public:
    // `b` must equal the number of bodies added before this one, because the node uses it as the
    // index of the mesh pushed here.
    void add(const GltfBody& body, std::uint64_t b) {
        const BodyMesh& mesh = *body.mesh;
        JsonValue attributes = JsonValue::object();
        attributes["POSITION"] = position_accessor(mesh);
        if (!mesh.normals.empty()) {
            // Twelve bytes are three 4-byte floats; the normals are copied as they lie in memory,
            // so Vec3f must stay tightly packed.
            const std::uint64_t view = add_block(mesh.normals.data(), 12 * mesh.normals.size(), kArrayBuffer);
            attributes["NORMAL"] = add_accessor({{"bufferView", view},
                                                 {"componentType", kFloat},
                                                 {"count", std::uint64_t{mesh.normals.size()}},
                                                 {"type", "VEC3"}});
        }
        const std::uint64_t indices = index_accessor(mesh);

        const Appearance a = sanitize_appearance(body.appearance);
        JsonValue pbr = {{"baseColorFactor", json::value_color_array(a.color[0], a.color[1], a.color[2])},
                         {"metallicFactor", 0.0},
                         {"roughnessFactor", static_cast<double>(a.roughness)}};
        // glTF expects four colour factors; the appended 1.0 is the alpha, making each material
        // opaque.
        pbr["baseColorFactor"].push_back(1.0);
        materials_.push_back({{"name", body.name + " Material"}, {"pbrMetallicRoughness", std::move(pbr)}});

        // Mode 4 means separate triangles, which is why the index count has to be a multiple of
        // three.
        JsonValue primitive = {{"attributes", std::move(attributes)},
                               {"indices", indices},
                               {"material", std::uint64_t{materials_.size() - 1}},
                               {"mode", std::uint64_t{4}}};
        meshes_.push_back({{"name", body.name}, {"primitives", JsonValue::array({std::move(primitive)})}});

        JsonValue node = {{"mesh", b}, {"name", body.name}};
        // A body without placement gets no transform properties, which glTF reads as identity.
        if (body.placement) {
            const Quat q = *unit_rotation(body.placement->rotation);
            node["rotation"] = JsonValue::array({q[0], q[1], q[2], q[3]});
            const Vec3& t = body.placement->translation;
            node["translation"] = JsonValue::array({t[0], t[1], t[2]});
        }
        nodes_.push_back(std::move(node));
    }

    // `node_count` must match the number of bodies added: every node is listed as a root of the
    // single scene.
    std::expected<std::string, CadError> finish(std::uint64_t node_count) {
        std::vector<std::uint64_t> scene_nodes(node_count);
        for (std::uint64_t k = 0; k < node_count; ++k) scene_nodes[k] = k;
        // Padding comes before the document is built, so that byteLength and the binary chunk's
        // length both include it.
        pad(buffer_, '\0');
        JsonValue document = {
            {"accessors", std::move(accessors_)},
            {"asset", {{"generator", "cad file_io"}, {"version", "2.0"}}},
            {"bufferViews", std::move(views_)},
            {"buffers", JsonValue::array({{{"byteLength", std::uint64_t{buffer_.size()}}}})},
            {"materials", std::move(materials_)},
            {"meshes", std::move(meshes_)},
            {"nodes", std::move(nodes_)},
            {"scene", std::uint64_t{0}},
            {"scenes", JsonValue::array({{{"nodes", json::value_u64_list(scene_nodes)}}})},
        };
        std::string text = json::to_compact_text(document);
        // The JSON chunk is filled with spaces, which a parser skips as whitespace; zero bytes
        // would make the text invalid. A text of 101 bytes grows to 104.
        pad(text, ' ');
        // The 28 bytes are the 12-byte file header plus two 8-byte chunk headers.
        const std::uint64_t total = 28 + std::uint64_t{text.size()} + std::uint64_t{buffer_.size()};
        // Lengths in the format are 32-bit. Refusing a larger total here keeps the narrowing casts
        // below from losing bits.
        if (total > std::numeric_limits<std::uint32_t>::max()) return refuse("glb is too large");

        std::string out;
        out.reserve(total);
        auto u32 = [&](std::uint64_t v) {
            const auto value = static_cast<std::uint32_t>(v);
            out.append(reinterpret_cast<const char*>(&value), 4);
        };
        out += "glTF";
        u32(2);
        u32(total);
        u32(text.size());
        out += "JSON";
        out += text;
        u32(buffer_.size());
        // The explicit length keeps the trailing zero byte of the chunk type, which `+=` on a
        // literal would drop.
        out.append("BIN\0", 4);
        out += buffer_;
        return out;
    }

private:
    // The outer modulo handles a size that is already aligned: 6 bytes get 2 more, while 8 bytes
    // get (4 - 0) % 4 = 0 instead of 4.
    static void pad(std::string& bytes, char fill) { bytes.append((4 - bytes.size() % 4) % 4, fill); }

    // Returns the index of the new buffer view. Its offset is aligned to four bytes, as float and
    // 32-bit index components require.
    std::uint64_t add_block(const void* data, std::size_t length, std::uint64_t target) {
        pad(buffer_, '\0');
        const std::uint64_t offset = buffer_.size();
        buffer_.append(static_cast<const char*>(data), length);
        views_.push_back({{"buffer", std::uint64_t{0}},
                          {"byteLength", std::uint64_t{length}},
                          {"byteOffset", offset},
                          {"target", target}});
        return views_.size() - 1;
    }

    std::uint64_t add_accessor(JsonValue accessor) {
        accessors_.push_back(std::move(accessor));
        return accessors_.size() - 1;
    }

    // glTF requires min and max on positions. They are taken per component, so points (1, 5, 0)
    // and (3, 2, 0) give min (1, 2, 0) and max (3, 5, 0). The mesh must have at least one
    // position.
    std::uint64_t position_accessor(const BodyMesh& mesh) {
        Vec3f lo = mesh.positions.front(), hi = lo;
        for (const Vec3f& p : mesh.positions)
            for (std::size_t c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
        const std::uint64_t view = add_block(mesh.positions.data(), 12 * mesh.positions.size(), kArrayBuffer);
        return add_accessor({{"bufferView", view},
                             {"componentType", kFloat},
                             {"count", std::uint64_t{mesh.positions.size()}},
                             {"max", json::value_color_array(hi[0], hi[1], hi[2])},
                             {"min", json::value_color_array(lo[0], lo[1], lo[2])},
                             {"type", "VEC3"}});
    }

    std::uint64_t index_accessor(const BodyMesh& mesh) {
        const auto [lo, hi] = std::ranges::minmax(mesh.indices);
        const std::uint64_t view = add_block(mesh.indices.data(), 4 * mesh.indices.size(), kElementArrayBuffer);
        return add_accessor({{"bufferView", view},
                             {"componentType", kUnsignedInt},
                             {"count", std::uint64_t{mesh.indices.size()}},
                             {"max", json::value_u64_list(std::vector<std::uint64_t>{hi})},
                             {"min", json::value_u64_list(std::vector<std::uint64_t>{lo})},
                             {"type", "SCALAR"}});
    }

    std::string buffer_;
    JsonValue views_ = JsonValue::array();
    JsonValue accessors_ = JsonValue::array();
    JsonValue materials_ = JsonValue::array();
    JsonValue meshes_ = JsonValue::array();
    JsonValue nodes_ = JsonValue::array();
};

}  // namespace

// Checks the whole list before building, so one bad body refuses the export and no partial result
// is returned.
std::expected<std::string, CadError> gltf_glb_bytes(const std::vector<GltfBody>& bodies) {
    if (bodies.empty()) return refuse("cannot write an empty glTF scene");
    for (const GltfBody& body : bodies)
        if (auto ok = check_body(body); !ok) return std::unexpected(ok.error());
    GlbBuilder builder;
    for (std::size_t b = 0; b < bodies.size(); ++b) builder.add(bodies[b], b);
    return builder.finish(bodies.size());
}

std::expected<void, CadError> export_gltf(const std::vector<GltfBody>& bodies, const std::filesystem::path& path) {
    auto bytes = gltf_glb_bytes(bodies);
    if (!bytes) return std::unexpected(bytes.error());
    return write_file_atomically(*bytes, path);
}

// Prepares a mesh whose normals check_body might refuse; the exporters here do not call it
// themselves. A null mesh, or one whose normals are absent or already unit length, comes back as
// the same pointer. Otherwise a copy is changed and the shared original stays untouched. The
// tolerance is ten times tighter than the one in check_body.
std::shared_ptr<const BodyMesh> glb_ready_mesh(std::shared_ptr<const BodyMesh> mesh) {
    const auto unit = [](const Vec3f& n) {
        const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        return std::abs(length - 1) <= 1e-5;
    };
    if (!mesh || std::ranges::all_of(mesh->normals, unit)) return mesh;
    auto fixed = std::make_shared<BodyMesh>(*mesh);
    for (Vec3f& n : fixed->normals) {
        const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        // A direction cannot be recovered from a near-zero or non-finite normal. All normals are
        // dropped, since removing one would break the match with positions, and the loop must stop
        // because clearing invalidates its iterators.
        if (!std::isfinite(length) || length < 1e-12) {
            fixed->normals.clear();
            break;
        }
        for (float& c : n) c = static_cast<float>(c / length);
    }
    return fixed;
}

// Part bodies carry no placement, so their vertices are exported in the coordinates they already
// have.
std::expected<void, CadError> export_part_gltf(const std::vector<GltfPartBody>& bodies,
                                               const std::filesystem::path& path) {
    if (bodies.empty()) return refuse("cannot export a part with no bodies");
    std::vector<GltfBody> items;
    items.reserve(bodies.size());
    for (const GltfPartBody& b : bodies) items.push_back(GltfBody{std::nullopt, b.name, b.mesh, b.appearance});
    return export_gltf(items, path);
}

// Differs from the part export in passing on each body's placement, which ends up on its node
// while the vertices stay unchanged.
std::expected<void, CadError> export_assembly_gltf(const std::vector<GltfAssemblyBody>& bodies,
                                                   const std::filesystem::path& path) {
    if (bodies.empty()) return refuse("cannot export an assembly with no components");
    std::vector<GltfBody> items;
    items.reserve(bodies.size());
    for (const GltfAssemblyBody& b : bodies) items.push_back(GltfBody{b.placement, b.name, b.mesh, b.appearance});
    return export_gltf(items, path);
}

std::expected<void, CadError> export_body_gltf(std::shared_ptr<const BodyMesh> mesh, const Appearance& appearance,
                                               const std::filesystem::path& path) {
    return export_part_gltf({GltfPartBody{"Body", std::move(mesh), appearance}}, path);
}

}  // namespace cad
