#pragma once
// Small mesh files built in memory: binary STL records and GLB containers.

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "file_io/mesh_polygon.h"

namespace cad::test {

inline void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put_f32(std::string& out, float f) { put_u32(out, std::bit_cast<std::uint32_t>(f)); }

// An 80-byte header starting with `header_text`, the count, then the records (attribute 0).
inline std::string binary_stl(const std::vector<StlFacet>& facets, const std::string& header_text = "binary",
                              std::uint32_t count_override = UINT32_MAX) {
    std::string out = header_text;
    out.resize(80, '\0');
    put_u32(out, count_override == UINT32_MAX ? static_cast<std::uint32_t>(facets.size()) : count_override);
    for (const StlFacet& f : facets) {
        for (float c : f.normal) put_f32(out, c);
        for (const auto& v : f.vertices)
            for (float c : v) put_f32(out, c);
        out.append(2, '\0');
    }
    return out;
}

inline StlFacet facet(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c,
                      std::array<float, 3> n = {0, 0, 1}) {
    return StlFacet{n, {a, b, c}};
}

// A GLB container of the JSON text (space padded) and, unless `with_bin` is false, the BIN chunk.
inline std::string glb(std::string json, const std::string& bin = {}, bool with_bin = true) {
    while (json.size() % 4 != 0) json.push_back(' ');
    std::string out = "glTF";
    put_u32(out, 2);
    put_u32(out, 0);  // length, set below
    put_u32(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON";
    out += json;
    if (with_bin) {
        put_u32(out, static_cast<std::uint32_t>(bin.size()));
        out.append("BIN\0", 4);
        out += bin;
    }
    const auto length = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    return out;
}

// The buffer of one triangle (0,0,0) (1,0,0) (0,1,0) as floats, then indices 0 1 2 as u16 and
// normals (0,0,1) x3: bytes 0-35 positions, 36-41 indices, 42-43 padding, 44-79 normals.
inline std::string triangle_buffer() {
    std::string bin;
    for (float c : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) put_f32(bin, c);
    for (int i : {0, 1, 2}) {
        bin.push_back(static_cast<char>(i));
        bin.push_back('\0');
    }
    bin.append(2, '\0');
    for (int k = 0; k < 3; ++k)
        for (float c : {0.f, 0.f, 1.f}) put_f32(bin, c);
    return bin;
}

}  // namespace cad::test
