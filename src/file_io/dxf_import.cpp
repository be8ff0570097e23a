/*
 * Turns the plain 2D entities of a DXF drawing into sketch geometry. Control runs from
 * import_sketch_dxf through read_dxf_file and read_dxf_bytes, which guard the bytes before
 * parse_dxf sees them, to import_dxf_drawing, which sorts entities by layer and kind and hands the
 * supported ones to add_geometry. An entity the sketch cannot take is skipped with a reason, while
 * a supported one with bad numbers ends the whole import with an error. The check functions return
 * bare detail text; their callers add the entity index or the path.
 */
#include "file_io/dxf_import.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "sketch/edit.h"

namespace cad {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// Largest x or y an extrusion direction may have and still count as perpendicular to the sheet.
// kNormalMinimum is the smallest |z| accepted, so that the sign of z, which decides mirroring,
// means something.
constexpr double kInPlaneTolerance = 1e-9;
constexpr double kNormalMinimum = 1e-12;
// Endpoints this close or closer, in drawing units, count as one point; an arc can fail this as
// well as a line.
constexpr double kCoincidence = 1e-12;
constexpr double kBulgeTolerance = 1e-12;
// The bound as messages print it.
constexpr std::string_view kLimitText = "1000000000000";

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool contains_ignoring_ascii_case(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    // Adding to i instead of subtracting the sizes keeps the unsigned arithmetic from wrapping.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (equals_ignoring_ascii_case(text.substr(i, word.size()), word)) return true;
    return false;
}

// Names are matched whole and without regard to ASCII case: "Dimensions" matches, "DIMENSIONS_2"
// does not. These layers hold back only the kinds a sketch could take, while kPaperLayers holds
// back every kind.
constexpr std::string_view kAnnotationLayers[] = {
    "GD&T",          "BALLOONS",      "DIMENSIONS",    "CENTERLINES",    "FACE_SHADING",      "CENTER_MARKS",
    "CUTTING_PLANE", "SECTION_HATCH", "HOLE_CALLOUTS", "DETAIL_CALLOUT", "CUTTING_PLANE_ENDS"};
constexpr std::string_view kPaperLayers[] = {"ENGINEERING_FRAME", "ENGINEERING_TITLE", "ENGINEERING_REVISION"};

template <std::size_t N>
bool layer_in(std::string_view layer, const std::string_view (&names)[N]) {
    for (const std::string_view name : names)
        if (equals_ignoring_ascii_case(layer, name)) return true;
    return false;
}

enum class Kind : std::uint8_t { Arc, Circle, Line, Polyline, Other };

// The match is exact and case-sensitive; any other text, an empty one included, becomes Other,
// which the import skips.
Kind kind_of(std::string_view reader_kind) {
    if (reader_kind == "ARC") return Kind::Arc;
    if (reader_kind == "CIRCLE") return Kind::Circle;
    if (reader_kind == "LINE") return Kind::Line;
    if (reader_kind == "LWPOLYLINE") return Kind::Polyline;
    return Kind::Other;
}

// Every entity the import adds is built here, so all of them carry the same two flags.
sketch::Entity fixed(sketch::EntityGeo geo) { return sketch::Entity{std::move(geo), false, true}; }

// A sweep of a whole number of turns: DXF writes a full circle this way, and its end points meet.
bool full_turn(double start_degrees, double end_degrees) {
    const double sweep = std::fabs(end_degrees - start_degrees);
    // Equal angles are not a turn: such an arc goes on to the endpoint check and is refused there
    // as coincident.
    if (sweep == 0.0) return false;
    const double turns = sweep / 360.0;
    // The tolerance grows with the number of turns. 30 to 390 degrees gives 1 turn and passes; 0
    // to 359 gives about 0.997 and stays an arc. The last test is needed because a minute sweep is
    // also close to a whole number, namely zero.
    return std::fabs(turns - std::round(turns)) <= 1e-12 * std::max(1.0, turns) && std::round(turns) >= 1.0;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------------

std::expected<void, std::string> check_dxf_record_count(std::string_view bytes, std::size_t limit) {
    // Walks the text in pairs of lines, a code line and its value line, and counts the codes that
    // read "0". Jumping over the value line matters: a value of 0, as in "70" followed by "0",
    // must not count as a record.
    std::size_t pos = 0;
    std::size_t records = 0;
    while (true) {
        const std::size_t lf = bytes.find('\n', pos);
        if (lf == std::string_view::npos) return {};  // an unterminated code line is not examined
        // Only the plain spelling counts here; a code written "00" is left to the parser, which
        // counts records again after reading the code as a number.
        if (trim(bytes.substr(pos, lf - pos)) == "0") {
            records += 1;
            if (records > limit) return std::unexpected(fmt::format("the file holds more than {} records", limit));
        }
        const std::size_t value_end = bytes.find('\n', lf + 1);
        if (value_end == std::string_view::npos) return {};
        pos = value_end + 1;
    }
}

std::expected<DxfDrawing, std::string> read_dxf_bytes(std::string_view bytes) {
    // The record guard reads lines and so cannot judge a binary file; a cap on the size stands in
    // for it before the parser runs.
    if (dxf_is_binary(bytes)) {
        if (bytes.size() > kDxfBinaryLimit)
            return std::unexpected(fmt::format(
                "binary DXF files above {} bytes are not supported; save it as ASCII DXF", kDxfBinaryLimit));
    } else if (auto guard = check_dxf_record_count(bytes); !guard) {
        return std::unexpected(guard.error());
    }
    // The parser enforces the limits itself as it walks, which is the only record count a binary
    // file gets.
    return parse_dxf(bytes, DxfReadLimits{kDxfRecordLimit, kDxfEntityLimit, kDxfVertexLimit});
}

std::expected<DxfDrawing, std::string> read_dxf_file(const std::filesystem::path& path) {
    auto bytes = read_file_bounded(path, kDxfReadLimit);
    // The path is left out of the text because import_sketch_dxf puts it in front.
    if (!bytes) return std::unexpected(bytes.error().to_string());
    return read_dxf_bytes(*bytes);
}

// ---- checks -------------------------------------------------------------------------------------

CadError dxf_malformed_error(std::size_t index, std::string_view detail) {
    return CadError::other(fmt::format("DXF entity {} malformed: {}", index, detail));
}

std::expected<void, std::string> check_dxf_point(double x, double y, std::string_view what) {
    // Finiteness is tested first because a NaN would pass the comparisons below, each of which is
    // false for it.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected(fmt::format("{} is not finite", what));
    if (std::fabs(x) > kDxfCoordinateLimit || std::fabs(y) > kDxfCoordinateLimit)
        return std::unexpected(fmt::format("{} is further than {} from the origin", what, kLimitText));
    return {};
}

std::expected<void, std::string> check_dxf_radius(double radius, std::string_view what) {
    if (!std::isfinite(radius) || !(radius > 0.0) || radius > kDxfCoordinateLimit)
        return std::unexpected(fmt::format("{} radius must be finite, positive and at most {}", what, kLimitText));
    return {};
}

std::expected<void, std::string> check_dxf_extrusion(const DxfPoint3& d, std::string_view what) {
    // The direction need not have unit length: (0, 0, -5) passes and counts as mirrored, while (0,
    // 0.1, 1) is refused as tilted.
    const bool finite = std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
    if (!finite || std::fabs(d.x) > kInPlaneTolerance || std::fabs(d.y) > kInPlaneTolerance ||
        std::fabs(d.z) < kNormalMinimum)
        return std::unexpected(fmt::format("{} must lie in the XY plane", what));
    return {};
}

std::expected<double, std::string> dxf_angle_radians(double degrees, std::string_view what) {
    if (!std::isfinite(degrees)) return std::unexpected(fmt::format("{} is not finite", what));
    return degrees * kDegreesToRadians;
}

std::expected<void, std::string> check_dxf_endpoints(const Vec2& a, const Vec2& b, std::string_view what) {
    // Written as a negated "greater than" so that a NaN distance is refused too.
    if (!(std::hypot(b[0] - a[0], b[1] - a[1]) > kCoincidence))
        return std::unexpected(fmt::format("{} has coincident endpoints", what));
    return {};
}

std::expected<std::vector<Vec2>, std::string> dxf_polyline_points(std::span<const DxfLwVertex> vertices) {
    std::vector<Vec2> points;
    points.reserve(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const DxfLwVertex& v = vertices[k];
        // One bad vertex refuses the whole polyline; k counts from 0 within this polyline, not
        // within the file.
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return std::unexpected(fmt::format("LWPOLYLINE vertex {} is not finite", k));
        if (std::fabs(v.x) > kDxfCoordinateLimit || std::fabs(v.y) > kDxfCoordinateLimit)
            return std::unexpected(
                fmt::format("LWPOLYLINE vertex {} is further than {} from the origin", k, kLimitText));
        if (!std::isfinite(v.bulge)) return std::unexpected(fmt::format("LWPOLYLINE vertex {} bulge is not finite", k));
        points.push_back(Vec2{v.x, v.y});
    }
    return points;
}

std::string dxf_entity_kind_name(std::string_view reader_kind) {
    if (reader_kind.empty()) return "UNKNOWN";
    if (reader_kind == "LWPOLYLINE") return "LWPOLYLINE";
    // A search rather than a comparison, so that a longer kind such as ARC_DIMENSION is reported
    // as DIMENSION too and gets that skip reason.
    if (contains_ignoring_ascii_case(reader_kind, "DIMENSION")) return "DIMENSION";
    if (reader_kind == "TEXT") return "TEXT";
    return std::string(reader_kind);
}

// ---- the import ---------------------------------------------------------------------------------

namespace {

// Adds the entity's geometry; the detail of a failed check otherwise. Gives false when the
// entity was skipped (a bulged polyline).
std::expected<bool, std::string> add_geometry(sketch::Sketch& out, const DxfEntity& e, Kind kind) {
    // Each case finishes its checks before it adds anything to the sketch, and the first failed
    // check decides the message.
    switch (kind) {
        case Kind::Arc: {
            if (auto ok = check_dxf_point(e.first.x, e.first.y, "ARC center"); !ok) return std::unexpected(ok.error());
            if (auto ok = check_dxf_radius(e.radius, "ARC"); !ok) return std::unexpected(ok.error());
            if (auto ok = check_dxf_extrusion(e.extrusion, "ARC"); !ok) return std::unexpected(ok.error());
            auto a0 = dxf_angle_radians(e.start_angle, "ARC start angle");
            if (!a0) return std::unexpected(a0.error());
            auto a1 = dxf_angle_radians(e.end_angle, "ARC end angle");
            if (!a1) return std::unexpected(a1.error());
            // A downward extrusion means the entity is seen from behind: its own x axis points
            // along -x of the sheet, so x changes sign and y stays.
            const bool mirrored = e.extrusion.z < 0.0;
            const Vec2 center{mirrored ? -e.first.x : e.first.x, e.first.y};
            // A whole turn has meeting end points whatever its size: it is the circle it draws.
            if (full_turn(e.start_angle, e.end_angle)) {
                sketch::add_entity(out, fixed(sketch::Circle{center, e.radius}));
                return true;
            }
            // Negating x turns an angle a into pi - a. An arc from 0 to 90 degrees centred at (5,
            // 0) gets centre (-5, 0) and angles 180 and 90; after the swap below it runs from 90
            // to 180.
            if (mirrored) {
                *a0 = std::numbers::pi - *a0;
                *a1 = std::numbers::pi - *a1;
            }
            Vec2 start{center[0] + e.radius * std::cos(*a0), center[1] + e.radius * std::sin(*a0)};
            Vec2 end{center[0] + e.radius * std::cos(*a1), center[1] + e.radius * std::sin(*a1)};
            if (auto ok = check_dxf_endpoints(start, end, "ARC"); !ok) return std::unexpected(ok.error());
            // Mirroring turns the sweep clockwise; exchanging the ends makes it counter-clockwise again.
            if (mirrored) std::swap(start, end);
            sketch::add_entity(out, fixed(sketch::Arc{center, start, end}));
            return true;
        }
        case Kind::Circle: {
            if (auto ok = check_dxf_point(e.first.x, e.first.y, "CIRCLE center"); !ok)
                return std::unexpected(ok.error());
            if (auto ok = check_dxf_radius(e.radius, "CIRCLE"); !ok) return std::unexpected(ok.error());
            if (auto ok = check_dxf_extrusion(e.extrusion, "CIRCLE"); !ok) return std::unexpected(ok.error());
            const Vec2 center{e.extrusion.z < 0.0 ? -e.first.x : e.first.x, e.first.y};
            sketch::add_entity(out, fixed(sketch::Circle{center, e.radius}));
            return true;
        }
        case Kind::Line: {
            if (auto ok = check_dxf_point(e.first.x, e.first.y, "LINE start"); !ok) return std::unexpected(ok.error());
            if (auto ok = check_dxf_point(e.second.x, e.second.y, "LINE end"); !ok) return std::unexpected(ok.error());
            // DXF stores LINE points in world coordinates, unlike the centre of an ARC or CIRCLE,
            // so the extrusion plays no part; z is dropped.
            const Vec2 start{e.first.x, e.first.y};
            const Vec2 end{e.second.x, e.second.y};
            if (auto ok = check_dxf_endpoints(start, end, "LINE"); !ok) return std::unexpected(ok.error());
            sketch::add_entity(out, fixed(sketch::Line{start, end}));
            return true;
        }
        case Kind::Polyline: {
            const std::size_t n = e.vertices.size();
            if (n < 2) return std::unexpected(std::string("LWPOLYLINE needs at least two vertices"));
            auto points = dxf_polyline_points(e.vertices);
            if (!points) return std::unexpected(points.error());
            const bool closed = (e.flags & 1) != 0;
            // Bit 0 of the flags closes the polyline. With four vertices an open one has the
            // segments 0-1, 1-2 and 2-3, and a closed one adds 3-0, which the modulo below
            // produces.
            const std::size_t segments = closed ? n : n - 1;
            // A bulge belongs to the segment that starts at its vertex, so the last vertex of an
            // open polyline is not looked at. This test precedes the endpoint checks: a bulged
            // polyline is skipped even when two of its points coincide.
            for (std::size_t k = 0; k < segments; ++k)
                if (std::fabs(e.vertices[k].bulge) > kBulgeTolerance) return false;
            for (std::size_t k = 0; k < segments; ++k) {
                const Vec2& a = (*points)[k];
                const Vec2& b = (*points)[(k + 1) % n];
                if (auto ok = check_dxf_endpoints(a, b, "LWPOLYLINE"); !ok) return std::unexpected(ok.error());
            }
            // Checked whole before any line goes in, so that a failure leaves nothing half-added.
            for (std::size_t k = 0; k < segments; ++k)
                sketch::add_entity(out, fixed(sketch::Line{(*points)[k], (*points)[(k + 1) % n]}));
            return true;
        }
        case Kind::Other: break;
    }
    return false;
}

}  // namespace

std::expected<DxfSketchImport, CadError> import_dxf_drawing(const DxfDrawing& drawing,
                                                            const std::filesystem::path& path) {
    DxfSketchImport result{sketch::new_sketch(), {}, 0};
    for (std::size_t i = 0; i < drawing.entities.size(); ++i) {
        // The drawing may come from a caller that did not use the reader's limits, so the bound is
        // applied here as well; passing it discards everything imported so far.
        if (i >= kDxfEntityLimit)
            return std::unexpected(CadError::other(fmt::format(
                "DXF import failed ({}): the file holds more than {} entities", path.string(), kDxfEntityLimit)));
        const DxfEntity& e = drawing.entities[i];
        const Kind kind = kind_of(e.kind);
        // The index is the entity's position among all entities of the drawing, skipped ones
        // included, and matches the one in malformed errors.
        const auto skip = [&](std::string reason) {
            result.skipped.push_back(SkippedDxfEntity{dxf_entity_kind_name(e.kind), std::move(reason), i});
        };
        // Tested before the kind, so that a TEXT in a title block is reported as paper scaffolding
        // and not as unsupported text.
        if (layer_in(e.layer, kPaperLayers)) {
            skip("entity is Engineering paper presentation scaffolding");
            continue;
        }
        // Other kinds on an annotation layer fall through, so that their reason names the kind
        // instead of the layer.
        if (kind != Kind::Other && layer_in(e.layer, kAnnotationLayers)) {
            skip(fmt::format("entity is on the {} annotation layer", e.layer));
            continue;
        }
        if (kind == Kind::Other) {
            const std::string name = dxf_entity_kind_name(e.kind);
            if (name == "DIMENSION") skip("DIMENSION is not sketch geometry");
            else if (name == "TEXT") skip("TEXT is not sketch geometry");
            else skip("entity type is not supported by sketch import");
            continue;
        }
        auto added = add_geometry(result.sketch, e, kind);
        // Geometry added by earlier entities is dropped with the result: the caller gets a
        // complete import or an error.
        if (!added) return std::unexpected(dxf_malformed_error(i, added.error()));
        // Counts DXF entities, not sketch entities: a closed polyline of four vertices adds four
        // lines but counts once.
        if (*added) result.imported += 1;
        else skip("bulge segments are not supported in v1");
    }
    return result;
}

std::expected<DxfSketchImport, CadError> import_sketch_dxf(const std::filesystem::path& path) {
    auto drawing = read_dxf_file(path);
    if (!drawing)
        return std::unexpected(
            CadError::other(fmt::format("DXF import failed ({}): {}", path.string(), drawing.error())));
    return import_dxf_drawing(*drawing, path);
}

}  // namespace cad
