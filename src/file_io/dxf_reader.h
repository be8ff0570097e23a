#pragma once
// A DXF reader for plain 2D geometry: the entities of the ENTITIES section of an ASCII or binary
// DXF file, each with its kind, its layer and the values sketch import needs. The input is
// hostile: every length is checked against what is left, no count read from the file sizes an
// allocation, and a damaged file is an error text, never a crash. Text is Windows-1252, given
// back as UTF-8. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

struct DxfPoint3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct DxfLwVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

// One entity as read; the fields its kind does not use keep their defaults.
struct DxfEntity {
    std::string kind;         // the entity's type name as the file spells it: "LINE", "ARC", ...
    std::string layer = "0";  // as written (UTF-8)
    DxfPoint3 first;          // LINE start; ARC and CIRCLE center
    DxfPoint3 second;         // LINE end
    double radius = 0.0;
    double start_angle = 0.0;  // degrees
    double end_angle = 0.0;    // degrees
    DxfPoint3 extrusion{0.0, 0.0, 1.0};
    std::int64_t flags = 0;
    std::vector<DxfLwVertex> vertices;
};

struct DxfDrawing {
    std::vector<DxfEntity> entities;  // in file order
};

// Counts the reader keeps while it reads; the first one passed ends the read with its text
// alone. The file is walked twice: once counting and keeping nothing, so that a file past a
// limit (or damaged) is refused before anything is allocated for it, then keeping the entities
// in lists allocated once at their counted sizes.
struct DxfReadLimits {
    std::size_t records = SIZE_MAX;   // "the file holds more than {} records" (group code 0)
    std::size_t entities = SIZE_MAX;  // "the file holds more than {} entities"
    std::size_t vertices = SIZE_MAX;  // "the file holds more than {} polyline vertices", all LWPOLYLINEs
};

// Whether the first line marks a binary DXF or DXB file.
bool dxf_is_binary(std::string_view bytes);

// The entities of the file's bytes, or what is wrong with them (or the limit they pass).
std::expected<DxfDrawing, std::string> parse_dxf(std::string_view bytes, const DxfReadLimits& limits = {});

// Windows-1252 bytes as UTF-8.
std::string windows_1252_to_utf8(std::string_view bytes);

}  // namespace cad
