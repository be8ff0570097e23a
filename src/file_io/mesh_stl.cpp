/*
 * Turns the text of an STL file into an indexed polygon mesh in one pass over its lines. Each line
 * is trimmed and told apart by its opening word: facet and vertex lines fill one pending facet,
 * and endfacet moves it to the list that polygon_mesh_from_stl_facets receives at the end. Other
 * lines, such as solid or outer loop, are passed over.
 */
#include "file_io/mesh_stl.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "file_io/mesh_text.h"

namespace cad {

std::expected<IndexedPolygonMesh, CadError> parse_ascii_stl(std::string_view text, std::string_view path_label,
                                                            std::uint64_t triangle_guard) {
    std::vector<StlFacet> facets;
    StlFacet current;
    std::size_t vertices = 0;
    bool inside = false;
    std::vector<std::string_view> tokens;
    std::optional<CadError> error;

    // Callers check the token count first, because the indexing here is unchecked.
    auto read3 = [&](std::size_t first, std::array<float, 3>& out) {
        for (std::size_t k = 0; k < 3; ++k) {
            auto v = mesh_text::parse_float<float>(tokens[first + k]);
            if (!v) return false;
            out[k] = *v;
        }
        return true;
    };

    mesh_text::for_each_line(text, [&](std::size_t number, std::string_view raw) {
        const std::string_view line = trim_unicode_whitespace(raw);
        // The word endfacet is exactly 8 bytes, so it still gets through.
        if (line.size() < 8) return true;
        auto fail = [&](std::string_view message) {
            error = CadError::other(fmt::format("STL parse error ({}): line {}: {}", path_label, number, message));
            return false;
        };
        if (line.starts_with("facet")) {
            mesh_text::split_tokens(line, tokens, 5);
            if (tokens.size() < 5 || !read3(2, current.normal)) return fail("facet normal needs three numbers");
            inside = true;
        } else if (line.starts_with("vertex")) {
            if (vertices == 3) return fail("facet has more than three vertices");
            mesh_text::split_tokens(line, tokens, 4);
            if (tokens.size() < 4 || !read3(1, current.vertices[vertices])) return fail("vertex needs three numbers");
            ++vertices;
            inside = true;
        } else if (line.starts_with("endfacet")) {
            if (vertices != 3) return fail(fmt::format("facet has {} vertices, expected 3", vertices));
            // Tested before the push, so a guard of 2 accepts two facets and fails at the third
            // endfacet.
            if (facets.size() >= triangle_guard) {
                error = CadError::other(fmt::format(
                    "STL holds more than {} triangles, above the reference-mesh guard ({}); refusing to parse",
                    triangle_guard, path_label));
                return false;
            }
            facets.push_back(current);
            current = StlFacet{};
            vertices = 0;
            inside = false;
        }
        return true;
    });
    // Returning false only stops the line walk; the reason leaves the callback through this
    // variable.
    if (error) return std::unexpected(std::move(*error));
    if (inside)
        return std::unexpected(
            CadError::other(fmt::format("STL parse error ({}): the file ends inside a facet", path_label)));
    return polygon_mesh_from_stl_facets(facets);
}

}  // namespace cad
