#include "file_io/mesh_obj.h"

#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "file_io/mesh_text.h"

namespace cad {

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether a face corner's position field names an index at all (resolve_obj_index gives one or
// refuses it). Against the largest count no relative index falls before the first element, so
// only the fields that the read drops (empty, not a number, too long for 64 bits) say no.
bool names_position(std::string_view corner) {
    const auto index = resolve_obj_index(corner.substr(0, corner.find('/')), UINT64_MAX);
    return !index || index->has_value();
}

// The refusal of a file whose faces fan out to more triangles than the guard lets through.
CadError too_many_triangles(std::uint64_t triangle_guard, std::string_view path_label) {
    return CadError::other(
        fmt::format("OBJ holds more than {} triangles, above the reference-mesh guard ({}); refusing to parse",
                    triangle_guard, path_label));
}

// What the text would make, counted before anything is kept: the elements of each list and the
// fan triangles of the faces. The first count past its guard ends the walk with its refusal, so
// a file refused costs no more than its bytes.
std::optional<CadError> refuse_by_counts(std::string_view text, std::string_view path_label,
                                         std::uint64_t triangle_guard, std::array<std::uint64_t, 3>& elements) {
    // Every corner of every triangle the guard lets through its own element.
    const std::uint64_t element_guard = triangle_guard > UINT64_MAX / 3 ? UINT64_MAX : 3 * triangle_guard;
    constexpr std::array<std::string_view, 3> kNames{"positions", "texture coordinates", "normals"};
    std::uint64_t triangles = 0;
    std::optional<CadError> refusal;
    mesh_text::for_each_line(text, [&](std::size_t, std::string_view line) {
        mesh_text::Tokens tokens(line);
        const auto keyword = tokens.next();
        if (!keyword) return true;
        const std::size_t kind = *keyword == "v" ? 0 : *keyword == "vt" ? 1 : *keyword == "vn" ? 2 : 3;
        if (kind < 3) {
            if (++elements[kind] <= element_guard) return true;
            refusal =
                CadError::other(fmt::format("OBJ holds more than {} {}, above the reference-mesh guard ({}); "
                                            "refusing to parse",
                                            element_guard, kNames[kind], path_label));
            return false;
        }
        if (*keyword != "f") return true;
        std::uint64_t corners = 0;
        while (auto token = tokens.next()) {
            if (token->starts_with('#')) break;
            if (names_position(*token)) ++corners;
        }
        if (corners >= 3 && corners - 2 > triangle_guard - triangles) {
            refusal = too_many_triangles(triangle_guard, path_label);
            return false;
        }
        if (corners >= 3) triangles += corners - 2;
        return true;
    });
    return refusal;
}

}  // namespace

std::expected<std::optional<std::uint64_t>, std::string> resolve_obj_index(std::string_view field,
                                                                           std::uint64_t count) {
    if (field.empty() || field == "+" || field == "-") return std::optional<std::uint64_t>{};
    std::string_view digits = field.front() == '+' ? field.substr(1) : field;
    if (all_digits(digits)) {
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size()) {
            if (n == 0) return std::unexpected(std::string("index 0 is invalid (OBJ indices start at 1)"));
            return std::optional<std::uint64_t>{n - 1};
        }
    }
    if (field.front() == '-' && all_digits(field.substr(1))) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec == std::errc() && end == field.data() + field.size()) {
            // -value cannot overflow: the most negative value is refused as larger than any count.
            const std::uint64_t m = value == INT64_MIN ? (std::uint64_t{1} << 63) : static_cast<std::uint64_t>(-value);
            if (m > count) return std::unexpected(fmt::format("relative index {} is before the first element", field));
            return std::optional<std::uint64_t>{count - m};
        }
    }
    return std::optional<std::uint64_t>{};
}

std::expected<IndexedPolygonMesh, CadError> parse_obj(std::string_view text, std::string_view path_label,
                                                      std::uint64_t triangle_guard) {
    std::array<std::uint64_t, 3> elements{};
    if (auto refusal = refuse_by_counts(text, path_label, triangle_guard, elements))
        return std::unexpected(std::move(*refusal));
    IndexedPolygonMesh mesh;
    mesh.positions.reserve(elements[0]);
    mesh.texture_coordinates.reserve(elements[1]);
    mesh.normals.reserve(elements[2]);
    std::uint64_t triangles = 0;
    std::vector<std::string_view> tokens;
    std::vector<MeshCorner> corners;
    std::optional<CadError> error;

    mesh_text::for_each_line(text, [&](std::size_t number, std::string_view line) {
        auto fail = [&](std::string_view message) {
            error = CadError::other(fmt::format("OBJ parse error ({}): line {}: {}", path_label, number, message));
            return false;
        };
        auto refuse = [&] {
            error = too_many_triangles(triangle_guard, path_label);
            return false;
        };
        mesh_text::split_tokens(line, tokens, 4);
        if (tokens.empty()) return true;
        const std::string_view keyword = tokens[0];
        if (keyword == "v" || keyword == "vn") {
            Vec3 p{};
            for (std::size_t k = 0; k < 3; ++k) {
                auto value = tokens.size() > k + 1 ? mesh_text::parse_float<double>(tokens[k + 1]) : std::nullopt;
                if (!value) return fail(fmt::format("{} needs three numbers", keyword));
                p[k] = *value;
            }
            (keyword == "v" ? mesh.positions : mesh.normals).push_back(p);
        } else if (keyword == "vt") {
            auto u = tokens.size() > 1 ? mesh_text::parse_float<double>(tokens[1]) : std::nullopt;
            if (!u) return fail("vt needs a u coordinate");
            double v = 0.0;
            if (tokens.size() > 2) {
                auto parsed = mesh_text::parse_float<double>(tokens[2]);
                if (!parsed) return fail("vt v coordinate is not a number");
                v = *parsed;
            }
            mesh.texture_coordinates.push_back({*u, v});
        } else if (keyword == "f") {
            corners.clear();
            mesh_text::Tokens corner_tokens(line);
            corner_tokens.next();  // the keyword
            while (auto token = corner_tokens.next()) {
                if (token->starts_with('#')) break;
                std::array<std::string_view, 3> fields{};
                std::size_t present = 0;
                std::string_view rest = *token;
                while (present < 3) {
                    const std::size_t slash = rest.find('/');
                    fields[present++] = rest.substr(0, slash);
                    if (slash == std::string_view::npos) break;
                    rest.remove_prefix(slash + 1);
                }
                const std::array<std::uint64_t, 3> counts{mesh.positions.size(), mesh.texture_coordinates.size(),
                                                          mesh.normals.size()};
                std::array<std::optional<std::uint64_t>, 3> resolved;
                for (std::size_t k = 0; k < present; ++k) {
                    auto index = resolve_obj_index(fields[k], counts[k]);
                    if (!index) return fail(index.error());
                    resolved[k] = *index;
                }
                if (resolved[0]) corners.push_back(MeshCorner{*resolved[0], resolved[1], resolved[2]});
                // One line of millions of corners must not be gathered whole before the guard
                // refuses it: its fan count passes the guard as soon as the corners do.
                if (corners.size() >= 3 && corners.size() - 2 > triangle_guard - triangles) return refuse();
            }
            const std::size_t k = corners.size();
            if (k < 3) return true;
            if (k - 2 > triangle_guard - triangles) return refuse();
            triangles += k - 2;
            if (k == 3) mesh.triangles.push_back({corners[0], corners[1], corners[2]});
            else if (k == 4) mesh.quadrilaterals.push_back({corners[0], corners[1], corners[2], corners[3]});
            else mesh.polygons.push_back(corners);
        }
        return true;
    });
    if (error) return std::unexpected(std::move(*error));
    if (auto checked = check_polygon_mesh(mesh); !checked)
        return std::unexpected(CadError::other(fmt::format("OBJ parse error ({}): {}", path_label, checked.error())));
    return mesh;
}

}  // namespace cad
