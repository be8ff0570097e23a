#pragma once
// DXF input: the guarded front end every DXF reader of the program goes through, and the import
// of a file's plain 2D geometry (lines, arcs, circles, straight polylines) as a new sketch.
// Annotation and paper layers of the program's own drawing sheets are left out, like every kind
// a sketch cannot hold; each such entity is listed with its reason. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "file_io/dxf_reader.h"
#include "sketch/sketch.h"

namespace cad {

inline constexpr std::uint64_t kDxfBinaryLimit = 33554432;
inline constexpr std::size_t kDxfRecordLimit = 2000000;
inline constexpr std::size_t kDxfEntityLimit = 1000000;
// Each LWPOLYLINE vertex becomes a sketch line: the vertices of all polylines together are held
// to the same bound as the entities.
inline constexpr std::size_t kDxfVertexLimit = 1000000;
inline constexpr double kDxfCoordinateLimit = 1e12;

struct SkippedDxfEntity {
    std::string kind;
    std::string reason;
    std::size_t index = 0;
    friend bool operator==(const SkippedDxfEntity&, const SkippedDxfEntity&) = default;
};

struct DxfSketchImport {
    sketch::Sketch sketch;
    std::vector<SkippedDxfEntity> skipped;  // in file order
    std::size_t imported = 0;               // DXF entities that became geometry
};

// The file read within the size limits and the record guard, then parsed under the record,
// entity and vertex limits, counted as it is read (binary files too); or the error text.
std::expected<DxfDrawing, std::string> read_dxf_file(const std::filesystem::path& path);
// The same guards and parse on bytes already read.
std::expected<DxfDrawing, std::string> read_dxf_bytes(std::string_view bytes);
// The ASCII record guard alone: the error text when the bytes hold more records than allowed.
std::expected<void, std::string> check_dxf_record_count(std::string_view bytes, std::size_t limit = kDxfRecordLimit);

std::expected<DxfSketchImport, CadError> import_sketch_dxf(const std::filesystem::path& path);
// The import of an already read drawing; `path` only names the file in messages.
std::expected<DxfSketchImport, CadError> import_dxf_drawing(const DxfDrawing& drawing,
                                                            const std::filesystem::path& path);

// ---- the pieces the import is made of -----------------------------------------------------------

// "DXF entity {index} malformed: {detail}".
CadError dxf_malformed_error(std::size_t index, std::string_view detail);
// Each returns the failure's detail text.
std::expected<void, std::string> check_dxf_point(double x, double y, std::string_view what);
std::expected<void, std::string> check_dxf_radius(double radius, std::string_view what);
std::expected<void, std::string> check_dxf_extrusion(const DxfPoint3& direction, std::string_view what);
std::expected<double, std::string> dxf_angle_radians(double degrees, std::string_view what);
std::expected<void, std::string> check_dxf_endpoints(const Vec2& a, const Vec2& b, std::string_view what);
// One point per vertex, or the detail of the first vertex refused.
std::expected<std::vector<Vec2>, std::string> dxf_polyline_points(std::span<const DxfLwVertex> vertices);
// The kind as skip records name it.
std::string dxf_entity_kind_name(std::string_view reader_kind);

}  // namespace cad
