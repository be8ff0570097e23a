/*
 * Decodes a binary glTF 2.0 file into one triangle mesh in world coordinates, in which no two
 * triangles share a vertex. parse_glb checks the header, splits the chunks and limits the JSON
 * before building its tree. GlbFile::run then counts the triangles of all instances against the
 * limits, places the nodes and only after that decodes vertices. resolve_accessor proves an
 * accessor's byte range once, and the element reads build on the view it returns. The first fault
 * ends the parse with an error, and no partial mesh is returned.
 */
#include "file_io/mesh_glb.h"

#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/mat4.h"
#include "cad_core/rotation.h"
#include "json/reader.h"
#include "json/value.h"
#include "json/value_count.h"

namespace cad {

namespace {

using json::JsonValue;
using Mat3 = std::array<double, 9>;  // column-major

// Builds the value from the highest byte down, so the host's byte order does not matter: 01 02 00
// 00 gives 513. The cast keeps bytes above 127 from being sign-extended. The caller must make sure
// that four bytes exist at `at`.
std::uint32_t read_u32_le(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// An error carrying its text alone: every check below returns one of these.
using Fail = std::unexpected<CadError>;
Fail fail(std::string text) { return Fail(CadError::other(std::move(text))); }

// Null both for a missing key and for a value that is not an object, so one test after the call
// covers both. The pointer leads into the tree and lives as long as it does.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A missing member and one of another type both give none. A caller that must refuse a malformed
// value uses required_index instead.
std::optional<std::uint64_t> non_negative(const JsonValue* v) {
    if (v == nullptr || !v->is_number_unsigned()) return std::nullopt;
    return v->get<std::uint64_t>();
}

// The member check: the named member of `object` as a non-negative integer.
std::expected<std::uint64_t, CadError> required_index(const JsonValue& object, std::string_view key,
                                                      std::string_view context) {
    if (auto v = non_negative(member(object, key))) return *v;
    return fail(fmt::format("{}: {} is missing or not a non-negative integer", context, key));
}

// The fallback is static because run keeps the address of the result. A missing array then acts as
// one without entries, and any index into it is refused with "only 0 exist".
const JsonValue& array_or_empty(const JsonValue& root, std::string_view key) {
    static const JsonValue empty = JsonValue::array();
    const JsonValue* v = member(root, key);
    return v != nullptr && v->is_array() ? *v : empty;
}

// On overflow both helpers return the largest value instead of wrapping to a small one that would
// pass a limit check.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// start counts from the beginning of the buffer, not of the bufferView, and stride is the distance
// in bytes between the starts of two elements. In a view made by resolve_accessor every element
// below count lies inside the buffer.
struct AccessorView {
    std::uint64_t start = 0;
    std::uint64_t available = 0;
    std::uint64_t count = 0;
    std::uint64_t components = 0;
    std::uint64_t stride = 0;
    std::uint64_t component_type = 0;
};

// Holds a reference to the JSON tree and views of the bytes and the source name, so all three must
// outlive the object. The object serves a single run, which cuts bin_, fills the two array
// pointers that the other methods need and finally moves out_ away.
class GlbFile {
public:
    GlbFile(const JsonValue& root, std::string_view bin, std::string_view source)
        : root_(root), source_(source), opening_(fmt::format("GLB parse error ({})", source)), bin_(bin) {}

    std::expected<BodyMesh, CadError> run();

private:
    std::expected<std::uint64_t, CadError> primitive_triangles(const JsonValue& primitive, std::string_view context);
    std::expected<Matrix4, CadError> gltf_node_transform(const JsonValue& node);
    // One local transform per node, in node order; the first node refused ends the list.
    std::expected<std::vector<Matrix4>, CadError> gltf_node_transforms(const JsonValue& nodes);
    std::expected<AccessorView, CadError> resolve_accessor(std::uint64_t index, std::string_view context);
    // Without normals each triangle gets its face normal; without indices the positions are taken
    // in order, three to a triangle.
    struct Prepared {
        AccessorView positions;
        std::optional<AccessorView> normals;
        std::optional<AccessorView> indices;
    };
    std::expected<Prepared, CadError> prepare_primitive(const JsonValue& primitive, const std::string& context);
    std::string primitive_context(std::uint64_t node, std::uint64_t mesh, std::uint64_t p) const {
        return fmt::format("{}: node {} mesh {} primitive {}", opening_, node, mesh, p);
    }
    // `node`, `mesh` and `p` name the primitive in messages only.
    std::expected<void, CadError> emit_primitive(const Prepared& prepared, std::uint64_t node, std::uint64_t mesh,
                                                 std::uint64_t p, const Matrix4& world, const Mat3& normal_matrix);
    std::expected<std::array<float, 3>, CadError> read_vec3(const AccessorView& view, std::uint64_t element) const;
    std::expected<std::uint64_t, CadError> read_scalar(const AccessorView& view, std::uint64_t element) const;

    const JsonValue& root_;
    std::string_view source_;
    std::string opening_;
    std::string_view bin_;  // the buffer: the BIN chunk cut to buffer 0's byteLength
    const JsonValue* accessors_ = nullptr;
    const JsonValue* views_ = nullptr;
    BodyMesh out_;
};

// Takes the number from the accessor's JSON alone and reads no buffer bytes, so the first pass
// stays cheap. Indices, when present, decide the number, otherwise the positions do;
// emit_primitive chooses the same way.
std::expected<std::uint64_t, CadError> GlbFile::primitive_triangles(const JsonValue& primitive,
                                                                    std::string_view context) {
    const std::uint64_t n = accessors_->size();
    std::uint64_t accessor = 0;
    if (auto indices = non_negative(member(primitive, "indices"))) {
        if (*indices >= n)
            return fail(fmt::format("{}: references accessor {} but only {} exist", context, *indices, n));
        accessor = *indices;
    } else {
        const JsonValue* attributes = member(primitive, "attributes");
        auto position = attributes != nullptr ? non_negative(member(*attributes, "POSITION")) : std::nullopt;
        if (!position) return fail(fmt::format("{}: has no POSITION attribute", context));
        if (*position >= n)
            return fail(fmt::format("{}: references POSITION accessor {} but only {} exist", context, *position, n));
        accessor = *position;
    }
    auto count = required_index((*accessors_)[accessor], "count", context);
    if (!count) return Fail(count.error());
    // 36 corners make 12 triangles, while 35 are refused. The division by three in emit_primitive
    // relies on this.
    if (*count % 3 != 0) return fail(fmt::format("{}: claims {} indices, not a triangle multiple", context, *count));
    return *count / 3;
}

std::expected<std::vector<Matrix4>, CadError> GlbFile::gltf_node_transforms(const JsonValue& nodes) {
    std::vector<Matrix4> local;
    local.reserve(nodes.size());
    for (const JsonValue& node : nodes) {
        auto matrix = gltf_node_transform(node);
        if (!matrix) return std::unexpected(matrix.error());
        local.push_back(*matrix);
    }
    return local;
}

// A matrix takes precedence, and the node's translation, rotation and scale are then not looked
// at. Otherwise the three are combined so that a point is scaled first, then rotated, then moved.
std::expected<Matrix4, CadError> GlbFile::gltf_node_transform(const JsonValue& node) {
    auto numbers = [&](const JsonValue& v, std::string_view name, std::size_t expected,
                       double* out) -> std::expected<void, CadError> {
        if (!v.is_array()) return fail(fmt::format("{}: node {} is not an array", opening_, name));
        if (v.size() != expected)
            return fail(fmt::format("{}: node {} has {} elements, expected {}", opening_, name, v.size(), expected));
        for (std::size_t k = 0; k < expected; ++k) {
            if (!v[k].is_number())
                return fail(fmt::format("{}: node {} element {} is not a number", opening_, name, k));
            out[k] = v[k].get<double>();
        }
        return {};
    };
    // The sixteen numbers are taken over in the file's order, column by column, the same layout as
    // the product returned below.
    if (const JsonValue* m = member(node, "matrix")) {
        Matrix4 matrix;
        if (auto ok = numbers(*m, "matrix", 16, matrix.m.data()); !ok) return Fail(ok.error());
        return matrix;
    }
    // The defaults leave a point where it is, so a node without any of these members has no effect
    // of its own.
    std::array<double, 3> t{0, 0, 0}, s{1, 1, 1};
    Quat r = kIdentityRotation;
    if (const JsonValue* v = member(node, "translation"))
        if (auto ok = numbers(*v, "translation", 3, t.data()); !ok) return Fail(ok.error());
    if (const JsonValue* v = member(node, "scale"))
        if (auto ok = numbers(*v, "scale", 3, s.data()); !ok) return Fail(ok.error());
    if (const JsonValue* v = member(node, "rotation"))
        if (auto ok = numbers(*v, "rotation", 4, r.data()); !ok) return Fail(ok.error());
    // glTF stores the real part last. The formula below gives a rotation for a quaternion of unit
    // length. A quarter turn about z, (0, 0, 0.7071, 0.7071), with scale 2 makes the first column
    // (0, 2, 0): the x axis turns onto y and doubles in length.
    const auto [x, y, z, w] = r;
    return Matrix4{s[0] * (1 - 2 * (y * y + z * z)),
                   s[0] * 2 * (x * y + w * z),
                   s[0] * 2 * (x * z - w * y),
                   0,
                   s[1] * 2 * (x * y - w * z),
                   s[1] * (1 - 2 * (x * x + z * z)),
                   s[1] * 2 * (y * z + w * x),
                   0,
                   s[2] * 2 * (x * z + w * y),
                   s[2] * 2 * (y * z - w * x),
                   s[2] * (1 - 2 * (x * x + y * y)),
                   0,
                   t[0],
                   t[1],
                   t[2],
                   1};
}

// Checks in turn the index, the element type, the bufferView and the byte range, each step using
// values proved by the one before. On success the whole accessor lies in its bufferView and that
// in the buffer.
std::expected<AccessorView, CadError> GlbFile::resolve_accessor(std::uint64_t index, std::string_view context) {
    auto bad = [&](std::string text) { return fail(fmt::format("{}: {}", context, text)); };
    if (index >= accessors_->size())
        return bad(fmt::format("references accessor {} but only {} exist", index, accessors_->size()));
    const JsonValue& a = (*accessors_)[index];
    auto type = required_index(a, "componentType", context);
    if (!type) return Fail(type.error());
    std::uint64_t component_size = 0;
    if (*type == 5123) component_size = 2;
    else if (*type == 5125 || *type == 5126) component_size = 4;
    else return bad(fmt::format("componentType {} is not supported (u16/u32/f32 only)", *type));
    auto count = required_index(a, "count", context);
    if (!count) return Fail(count.error());
    const JsonValue* type_name = member(a, "type");
    if (type_name == nullptr || !type_name->is_string()) return bad("accessor has no type");
    const std::string& name = type_name->get_ref<const std::string&>();
    std::uint64_t components = 0;
    if (name == "SCALAR") components = 1;
    else if (name == "VEC3") components = 3;
    else return bad(fmt::format("accessor type '{}' is not supported (SCALAR/VEC3 only)", name));
    // A sparse accessor replaces some elements with values stored elsewhere, so reading only the
    // base data would give wrong vertices.
    if (member(a, "sparse") != nullptr) return bad("sparse accessors are not supported");
    auto view_index = required_index(a, "bufferView", context);
    if (!view_index) return Fail(view_index.error());
    if (*view_index >= views_->size())
        return bad(fmt::format("references bufferView {} but only {} exist", *view_index, views_->size()));
    const JsonValue& view = (*views_)[*view_index];
    auto buffer = required_index(view, "buffer", context);
    if (!buffer) return Fail(buffer.error());
    if (*buffer != 0) return bad(fmt::format("references buffer {}, only buffer 0 is supported", *buffer));
    auto length = required_index(view, "byteLength", context);
    if (!length) return Fail(length.error());
    std::uint64_t view_offset = 0;
    // An absent offset means 0, but one that is present and malformed is an error, hence the
    // separate test for presence.
    if (member(view, "byteOffset") != nullptr) {
        auto offset = required_index(view, "byteOffset", context);
        if (!offset) return Fail(offset.error());
        view_offset = *offset;
    }
    // Tested before the addition in the next check, whose sum could otherwise wrap to a small
    // number and pass.
    if (view_offset > UINT64_MAX - *length) return bad(fmt::format("bufferView {} length overflows", *view_index));
    if (view_offset + *length > bin_.size())
        return bad(fmt::format("bufferView {} ends at byte {} beyond the {}-byte buffer", *view_index,
                               view_offset + *length, bin_.size()));
    const std::uint64_t element = components * component_size;
    // Without a stride the elements are tightly packed: a VEC3 of floats takes 3 * 4 = 12 bytes.
    // An explicit stride may be larger, as when positions and normals are interleaved, but never
    // smaller, so a stride of 0 is refused too.
    const std::uint64_t stride = non_negative(member(view, "byteStride")).value_or(element);
    if (stride < element)
        return bad(fmt::format("byteStride {} is smaller than the {} bytes one element needs", stride, element));
    if (stride % component_size != 0)
        return bad(
            fmt::format("byteStride {} is not a multiple of the {}-byte component size", stride, component_size));
    const std::uint64_t accessor_offset = non_negative(member(a, "byteOffset")).value_or(0);
    std::uint64_t needed = 0;
    // An empty accessor needs no bytes, and count - 1 would wrap for it.
    if (*count != 0) {
        // The last element needs its own bytes but not a full stride: 4 elements of 12 bytes at
        // stride 16 need 3 * 16 + 12 = 60 bytes, not 64.
        const std::uint64_t span = saturating_mul(*count - 1, stride);
        if (span == UINT64_MAX || span > UINT64_MAX - element)
            return bad(fmt::format("accessor {} length overflows", index));
        needed = span + element;
    }
    if (needed > UINT64_MAX - accessor_offset) return bad(fmt::format("accessor {} length overflows", index));
    // Measured against the bufferView rather than the whole buffer, so an accessor cannot run on
    // into a neighbouring view's data.
    if (needed + accessor_offset > *length)
        return bad(fmt::format("accessor {} needs {} bytes at offset {} but bufferView {} holds {}", index, needed,
                               accessor_offset, *view_index, *length));
    // The subtraction cannot wrap, because the check above has shown that the offset is no larger
    // than the view's length.
    return AccessorView{view_offset + accessor_offset, *length - accessor_offset, *count, components, stride, *type};
}

std::expected<std::array<float, 3>, CadError> GlbFile::read_vec3(const AccessorView& view,
                                                                 std::uint64_t element) const {
    if (view.component_type != 5126 || view.components != 3)
        return fail("GLB parse error: read_vec3 called on a non-FLOAT accessor");
    // Computed ahead of the range check. Unsigned arithmetic is defined even where it wraps, and
    // no byte is read before the element has been compared with the count.
    const std::uint64_t at = view.start + element * view.stride;
    if (element >= view.count || at + 12 > bin_.size())
        return fail("GLB parse error: accessor read outside its buffer");
    std::array<float, 3> out{};
    // Copies the bit pattern of each float through an integer, which needs no alignment of the
    // data.
    for (std::size_t k = 0; k < 3; ++k) out[k] = std::bit_cast<float>(read_u32_le(bin_, at + 4 * k));
    return out;
}

std::expected<std::uint64_t, CadError> GlbFile::read_scalar(const AccessorView& view, std::uint64_t element) const {
    if (view.component_type != 5123 && view.component_type != 5125)
        return fail("GLB parse error: read_scalar called on a non-index accessor");
    const std::uint64_t size = view.component_type == 5123 ? 2 : 4;
    const std::uint64_t at = view.start + element * view.stride;
    if (element >= view.count || at + size > bin_.size())
        return fail("GLB parse error: accessor read outside its buffer");
    // Two bytes, low one first: 34 12 in hexadecimal gives 0x1234, or 4660. The result fits an
    // int, so widening it cannot change it.
    if (size == 2) return static_cast<unsigned char>(bin_[at]) | (static_cast<unsigned char>(bin_[at + 1]) << 8);
    return read_u32_le(bin_, at);
}

// Normals need the inverse transpose of the transform to stay perpendicular to a surface that is
// scaled unevenly. For a scale of (2, 1, 1) the diagonal becomes (0.5, 1, 1): positions double in
// x while the x part of a normal is halved.
Mat3 normal_matrix(const Matrix4& w) {
    // a(r, c) of the upper-left 3x3, column-major.
    auto a = [&](int r, int c) { return w.at(r, c); };
    const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                       a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                       a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    // The negated comparison also catches a determinant that is not a number. A transform that is
    // flat or nearly so has no usable inverse, and the identity then leaves the normals as they
    // were.
    if (!(std::abs(det) >= 1e-12)) return Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The inverse transpose is the cofactor matrix over the determinant.
    Mat3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns in cyclic order gives each cofactor its sign,
            // so no alternating factor is needed.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            out[c * 3 + r] = (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) / det;
        }
    return out;
}

std::array<float, 3> normalised(std::array<float, 3> v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of almost no length comes back unchanged, because dividing by it would give
    // infinities or values that are not numbers. The cross product of a triangle without area ends
    // here.
    if (length > 1e-9f) return {v[0] / length, v[1] / length, v[2] / length};
    return v;
}

std::expected<GlbFile::Prepared, CadError> GlbFile::prepare_primitive(const JsonValue& primitive,
                                                                      const std::string& context) {
    auto bad = [&](std::string text) { return fail(fmt::format("{}: {}", context, text)); };
    // An absent mode means triangles, the default in glTF; strips, fans, lines and points are
    // refused.
    if (auto mode = non_negative(member(primitive, "mode")); mode && *mode != 4)
        return bad(fmt::format("mode {} is not TRIANGLES", *mode));
    const JsonValue* attributes = member(primitive, "attributes");
    if (attributes == nullptr || !attributes->is_object()) return bad("no attributes object");
    auto position_index = non_negative(member(*attributes, "POSITION"));
    if (!position_index) return bad("no POSITION attribute");
    auto positions = resolve_accessor(*position_index, context);
    if (!positions) return Fail(positions.error());
    if (positions->component_type != 5126 || positions->components != 3)
        return bad(
            fmt::format("POSITION accessor must be VEC3 FLOAT (componentType 5126), got componentType {} type "
                        "with {} elements",
                        positions->component_type, positions->components));
    std::optional<AccessorView> normals;
    if (auto normal_index = non_negative(member(*attributes, "NORMAL"))) {
        auto resolved = resolve_accessor(*normal_index, context);
        if (!resolved) return Fail(resolved.error());
        if (resolved->component_type != 5126 || resolved->components != 3)
            return bad("NORMAL accessor must be VEC3 FLOAT (componentType 5126)");
        // A vertex index is checked only against the number of positions and then used for the
        // normals too, so the two counts must agree.
        if (resolved->count != positions->count)
            return bad(
                fmt::format("NORMAL accessor has {} elements for {} positions", resolved->count, positions->count));
        normals = *resolved;
    }
    std::optional<AccessorView> indices;
    if (auto indices_index = non_negative(member(primitive, "indices"))) {
        auto resolved = resolve_accessor(*indices_index, context);
        if (!resolved) return Fail(resolved.error());
        if (resolved->component_type != 5123 && resolved->component_type != 5125)
            return bad(
                fmt::format("indices accessor must be UNSIGNED_SHORT (5123) or UNSIGNED_INT (5125), got "
                            "componentType {}",
                            resolved->component_type));
        indices = *resolved;
    }
    return Prepared{*positions, normals, indices};
}

// Appends one primitive, placed by one node, to out_. Every corner becomes a vertex of its own: 12
// triangles add 36 positions, 36 normals, 36 indices and 12 face ids, however many vertices the
// file shares between them.
std::expected<void, CadError> GlbFile::emit_primitive(const Prepared& prepared, std::uint64_t node, std::uint64_t mesh,
                                                      std::uint64_t p, const Matrix4& world, const Mat3& nm) {
    auto bad = [&](std::string text) { return fail(fmt::format("{}: {}", primitive_context(node, mesh, p), text)); };
    const AccessorView* positions = &prepared.positions;
    const std::optional<AccessorView>& normals = prepared.normals;
    const std::optional<AccessorView>& indices = prepared.indices;
    const std::uint64_t triangles = (indices ? indices->count : positions->count) / 3;
    for (std::uint64_t t = 0; t < triangles; ++t) {
        std::array<std::array<float, 3>, 3> points{};
        std::array<std::uint64_t, 3> vertex{};
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint64_t i = 3 * t + k;
            if (indices) {
                auto read = read_scalar(*indices, i);
                if (!read) return Fail(read.error());
                i = *read;
            }
            // An index comes from the buffer and can be any 16-bit or 32-bit number, so it is
            // tested before it selects a position.
            if (i >= positions->count) return bad(fmt::format("index {} is outside {} positions", i, positions->count));
            auto point = read_vec3(*positions, i);
            if (!point) return Fail(point.error());
            // The transform is computed in double precision and rounded to float once, at the end.
            const Vec3 placed = transform_point(world, {(*point)[0], (*point)[1], (*point)[2]});
            points[k] = {static_cast<float>(placed[0]), static_cast<float>(placed[1]), static_cast<float>(placed[2])};
            // The resolved index, not the corner number, is what finds the matching normal below.
            vertex[k] = i;
        }
        const std::array<float, 3> e1{points[1][0] - points[0][0], points[1][1] - points[0][1],
                                      points[1][2] - points[0][2]};
        const std::array<float, 3> e2{points[2][0] - points[0][0], points[2][1] - points[0][1],
                                      points[2][2] - points[0][2]};
        // The cross product of two edges, taken from the placed points, so no normal matrix is
        // applied to it. Corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1).
        const std::array<float, 3> face =
            normalised({e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]});
        // Must be read before the three vertices are added, since the new indices count from here.
        const auto base = static_cast<std::uint32_t>(out_.positions.size());
        for (std::size_t k = 0; k < 3; ++k) {
            std::array<float, 3> n = face;
            if (normals) {
                auto read = read_vec3(*normals, vertex[k]);
                if (!read) return Fail(read.error());
                const double x = (*read)[0], y = (*read)[1], z = (*read)[2];
                // Elements 0, 3 and 6 form the first row of the column-major matrix. The matrix
                // may change the length of a normal, so the result is brought back to length 1.
                n = normalised({static_cast<float>(nm[0] * x + nm[3] * y + nm[6] * z),
                                static_cast<float>(nm[1] * x + nm[4] * y + nm[7] * z),
                                static_cast<float>(nm[2] * x + nm[5] * y + nm[8] * z)});
            }
            out_.positions.push_back(points[k]);
            out_.normals.push_back(n);
        }
        out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
        // One id per triangle, always 0: nodes, meshes and primitives are not told apart in the
        // result.
        out_.face_ids.push_back(0);
    }
    return {};
}

std::expected<BodyMesh, CadError> GlbFile::run() {
    const JsonValue* asset = member(root_, "asset");
    const JsonValue* version = asset != nullptr ? member(*asset, "version") : nullptr;
    if (version == nullptr || !version->is_string() || version->get_ref<const std::string&>() != "2.0")
        return fail(fmt::format("{}: asset version is not 2.0", opening_));
    // Any required extension is a reason to stop, whichever it is, because the file declares that
    // it cannot be read properly without it.
    if (const JsonValue* required = member(root_, "extensionsRequired");
        required && required->is_array() && !required->empty())
        return fail(fmt::format("{}: requires unsupported extensions {} (data cannot be decoded correctly)", opening_,
                                json::to_compact_text(*required)));
    // An extension that is merely used is ignored unless it is one of the three that change how
    // vertex data are stored.
    if (const JsonValue* used = member(root_, "extensionsUsed"); used && used->is_array())
        for (const JsonValue& e : *used)
            if (e.is_string()) {
                const std::string& name = e.get_ref<const std::string&>();
                if (name == "KHR_mesh_quantization" || name == "KHR_draco_mesh_compression" ||
                    name == "EXT_meshopt_compression")
                    return fail(fmt::format(
                        "{}: uses unsupported data-altering extension '{}' (buffer contents cannot be decoded)",
                        opening_, name));
            }
    const JsonValue* buffers = member(root_, "buffers");
    if (buffers == nullptr || !buffers->is_array()) return fail(fmt::format("{}: no buffers array", opening_));
    if (buffers->empty()) return fail(fmt::format("{}: buffers array is empty", opening_));
    auto byte_length = required_index((*buffers)[0], "byteLength", opening_);
    if (!byte_length) return Fail(byte_length.error());
    // A null pointer means that there was no BIN chunk; parse_glb gives an empty chunk a non-null
    // one, so that case passes here.
    if (bin_.data() == nullptr)
        return fail(fmt::format("{}: document declares a buffer but the file has no BIN chunk", opening_));
    if (*byte_length > bin_.size())
        return fail(
            fmt::format("{}: buffer claims {} bytes but the BIN chunk holds {}", opening_, *byte_length, bin_.size()));
    // The chunk may end in padding. With a byteLength of 10 in a chunk of 12 the last two bytes
    // are cut off, and every later range check works with 10. This has to come before the first
    // accessor is resolved.
    bin_ = bin_.substr(0, *byte_length);
    views_ = &array_or_empty(root_, "bufferViews");
    accessors_ = &array_or_empty(root_, "accessors");
    const JsonValue* meshes = member(root_, "meshes");
    if (meshes == nullptr || !meshes->is_array()) return fail(fmt::format("{}: no meshes array", opening_));
    const JsonValue* nodes = member(root_, "nodes");
    if (nodes == nullptr || !nodes->is_array()) return fail(fmt::format("{}: no nodes array", opening_));

    const std::size_t mesh_count = meshes->size();
    const std::size_t node_count = nodes->size();
    // instances[m] lists the nodes that place mesh m, in node order. A node whose mesh index is
    // out of range places nothing.
    std::vector<std::vector<std::uint64_t>> instances(mesh_count);
    for (std::size_t k = 0; k < node_count; ++k)
        if (auto m = non_negative(member((*nodes)[k], "mesh")); m && *m < mesh_count) instances[*m].push_back(k);

    // First pass: counts only, so that nothing is decoded for a file past either guard.
    std::uint64_t primitive_instances = 0;
    std::uint64_t total = 0;
    for (std::size_t m = 0; m < mesh_count; ++m) {
        // A mesh that no node places still counts once, so its primitives are checked like the
        // others, though the second pass emits nothing for it.
        const std::uint64_t j = std::max<std::uint64_t>(instances[m].size(), 1);
        const JsonValue* primitives = member((*meshes)[m], "primitives");
        if (primitives == nullptr || !primitives->is_array())
            return fail(fmt::format("{}: mesh {} has no primitives array", opening_, m));
        // A mesh of 2 primitives placed by 3 nodes counts 6. The limit is tested before the
        // primitives are visited, so it also bounds the work of the loop below.
        primitive_instances = saturating_add(primitive_instances, saturating_mul(j, primitives->size()));
        if (primitive_instances > kGltfPrimitiveInstanceLimit)
            return fail(fmt::format("GLB instances more than {} mesh primitives ({}); refusing to parse",
                                    kGltfPrimitiveInstanceLimit, source_));
        for (std::size_t p = 0; p < primitives->size(); ++p) {
            const std::string context = fmt::format("{}: mesh {} primitive {}", opening_, m, p);
            auto triangles = primitive_triangles((*primitives)[p], context);
            if (!triangles) return Fail(triangles.error());
            // The product is tested by division before it is formed; zero triangles are excluded
            // first because they would be the divisor.
            if (*triangles != 0 && j > UINT64_MAX / *triangles)
                return fail(fmt::format("{}: triangle count overflows", opening_));
            const std::uint64_t added = j * *triangles;
            if (total > UINT64_MAX - added) return fail(fmt::format("{}: triangle count overflows", opening_));
            total += added;
        }
    }
    // The total is only what the JSON claims, so it is tested before any memory is reserved for
    // it.
    if (total > kGltfTriangleLimit)
        return fail(
            fmt::format("GLB claims {} triangles, above the {}-triangle reference-mesh guard ({}); refusing to parse",
                        total, kGltfTriangleLimit, source_));

    auto transforms = gltf_node_transforms(*nodes);
    if (!transforms) return Fail(transforms.error());
    const std::vector<Matrix4>& local = *transforms;
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> parent(node_count, kNone);
    for (std::size_t k = 0; k < node_count; ++k) {
        const JsonValue* children = member((*nodes)[k], "children");
        if (children == nullptr || !children->is_array()) continue;
        // The first node to list a child becomes its parent. Later claims and indices out of range
        // are ignored, so each node has at most one parent and the upward walk has a single path.
        for (const JsonValue& c : *children)
            if (auto child = non_negative(&c); child && *child < node_count && parent[*child] == kNone)
                parent[*child] = k;
    }
    // Each node is visited once: a walk stops at a finished node, a root, or a node it already
    // marked (a cycle, whose last node reached stands in for the root).
    std::vector<Matrix4> world(node_count);
    std::vector<std::uint8_t> done(node_count, 0);
    std::vector<std::uint64_t> walk_mark(node_count, 0);
    std::vector<std::size_t> walk;
    for (std::size_t k = 0; k < node_count; ++k) {
        if (done[k]) continue;
        walk.clear();
        // Starts at 1, since 0 in walk_mark means that no walk has been there. Each walk has its
        // own mark and so recognises only its own nodes as a cycle.
        const std::uint64_t mark = k + 1;
        Matrix4 above;
        std::size_t n = k;
        while (true) {
            walk.push_back(n);
            walk_mark[n] = mark;
            const std::size_t up = parent[n];
            if (up == kNone) break;
            if (done[up]) {
                above = world[up];
                break;
            }
            // If nodes 0 and 1 are each other's parent, the walk from 0 collects 0 and 1 and stops
            // on meeting 0 again. Node 1 is then placed as a root and node 0 below it.
            if (walk_mark[up] == mark) break;
            n = up;
        }
        // The walk went from child to ancestor, so it is undone backwards: each node needs its
        // parent's world transform first. For a chain 0, 1, 2 entered at node 2, the walk holds 2,
        // 1, 0 and the transforms are made for 0, 1, 2. Later walks stop at these finished nodes.
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
            const Matrix4 w = multiply_transforms(above, local[*it]);
            world[*it] = w;
            done[*it] = 1;
            above = w;
        }
    }

    // total has passed the triangle limit, which bounds this memory. It can exceed what is
    // emitted, because meshes that no node places are counted in it.
    out_.positions.reserve(3 * total);
    out_.normals.reserve(3 * total);
    out_.indices.reserve(3 * total);
    out_.face_ids.reserve(total);
    // A primitive's accessors are resolved once, at its mesh's first instance; every instance
    // reads the same bytes, so the first one meets any fault first and the text names it.
    std::vector<Prepared> prepared;
    for (std::size_t m = 0; m < mesh_count; ++m) {
        // The first pass has refused every mesh without this array, so the pointer is not null
        // here.
        const JsonValue& primitives = *member((*meshes)[m], "primitives");
        prepared.clear();
        for (std::uint64_t n : instances[m]) {
            // Depends only on the node, so it is computed once for all primitives of the instance.
            const Mat3 nm = normal_matrix(world[n]);
            for (std::size_t p = 0; p < primitives.size(); ++p) {
                // True only during the mesh's first instance, when the list grows by one entry per
                // primitive; entry p therefore always belongs to primitive p.
                if (prepared.size() <= p) {
                    auto ready = prepare_primitive(primitives[p], primitive_context(n, m, p));
                    if (!ready) return Fail(ready.error());
                    prepared.push_back(*ready);
                }
                if (auto ok = emit_primitive(prepared[p], n, m, p, world[n], nm); !ok) return Fail(ok.error());
            }
        }
    }
    // Reached when no node places a mesh or when all placed primitives are empty.
    if (out_.indices.empty()) return fail(fmt::format("reference mesh contains no triangles ({})", source_));
    return std::move(out_);
}

}  // namespace

std::expected<BodyMesh, CadError> parse_glb(std::string_view bytes, std::string_view source) {
    auto bad = [&](std::string text) { return fail(fmt::format("GLB parse error ({}): {}", source, text)); };
    const std::size_t length = bytes.size();
    // The header holds the magic, the version and the total length, four bytes each; the reads
    // below need all twelve.
    if (length < 12) return bad(fmt::format("file is only {} bytes, too short for a 12-byte header", length));
    if (bytes.substr(0, 4) != "glTF") return bad("missing 'glTF' magic");
    if (const std::uint32_t version = read_u32_le(bytes, 4); version != 2)
        return bad(fmt::format("version {} is not glTF 2.0", version));
    // The lengths must match exactly, so a truncated file and one with extra bytes at its end are
    // both refused.
    if (const std::uint32_t declared = read_u32_le(bytes, 8); declared != length)
        return bad(fmt::format("header declares {} bytes but the file is {}", declared, length));
    if (length == 12) return bad("no JSON chunk found");
    std::optional<std::string_view> json_chunk;
    std::optional<std::string_view> bin_chunk;
    std::size_t offset = 12;
    while (offset < length) {
        if (length - offset < 8) return bad(fmt::format("truncated chunk header at byte {}", offset));
        // Held in 64 bits so that the sum in the check below cannot wrap for a chunk length near
        // the 32-bit maximum.
        const std::uint64_t chunk = read_u32_le(bytes, offset);
        const std::string_view type = bytes.substr(offset + 4, 4);
        if (offset + 8 + chunk > length)
            return bad(
                fmt::format("chunk claims {} bytes at offset {} but the file ends at {}", chunk, offset, length));
        // A view into the caller's bytes, not a copy.
        const std::string_view data = bytes.substr(offset + 8, chunk);
        // Chunks of any other type are skipped. The BIN type ends in a zero byte, so its literal
        // needs the explicit length of 4.
        if (type == "JSON") {
            if (json_chunk) return bad("duplicate JSON chunk");
            json_chunk = data;
        } else if (type == std::string_view("BIN\0", 4)) {
            if (bin_chunk) return bad("duplicate BIN chunk");
            bin_chunk = data;
        }
        // The next header follows directly after the claimed length: a JSON chunk of 100 bytes at
        // offset 12 puts it at 12 + 8 + 100 = 120.
        offset += 8 + chunk;
    }
    if (!json_chunk) return bad("no JSON chunk found");
    // The value tree costs many times the bytes of a text of small values: the values are counted
    // before it is built.
    if (json::json_value_count_bound(*json_chunk) > kGltfJsonValueLimit)
        return fail(fmt::format("GLB JSON chunk holds more than {} values ({}); refusing to parse", kGltfJsonValueLimit,
                                source));
    auto document = json::parse_json_value_bytes(*json_chunk);
    if (!document) return bad(fmt::format("JSON chunk: {}", document.error().to_string()));
    // A BIN chunk of no bytes still exists: keep a non-null view apart from "no chunk".
    static constexpr char kEmpty[1] = {0};
    const std::string_view bin =
        bin_chunk ? (bin_chunk->empty() ? std::string_view(kEmpty, 0) : *bin_chunk) : std::string_view();
    // The tree and the bytes live until run has returned, and the mesh owns its arrays, so nothing
    // in the result refers back to them.
    return GlbFile(*document, bin, source).run();
}

// Reads the file up to the size limit and leaves the rest to parse_glb, with the path as the
// source name in messages. Only the binary container is accepted: a glTF file in JSON text form
// fails at the magic.
std::expected<BodyMesh, CadError> import_gltf(const std::filesystem::path& path) {
    auto bytes = read_file_bounded(path, kDocumentReadLimit);
    if (!bytes) return std::unexpected(bytes.error());
    return parse_glb(*bytes, path.string());
}

}  // namespace cad
