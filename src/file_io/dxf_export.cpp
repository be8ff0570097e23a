/*
 * Turns a composed drawing sheet into DXF text and hands that text to the atomic file writer. The
 * entry points meet in `drawing_dxf_text`, which walks the sheet's layers in order, checks their
 * names, adds missing layer and line type entries to a document model and converts the entities.
 * Filled polylines take another route: they are collected as fill regions and spliced into the
 * finished text, where the handles already given out can be read. The first refused layer or
 * entity ends the export before the file writer is called.
 */
#include "file_io/dxf_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "cad_core/variant.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_pens.h"
#include "drawing/engineering_page.h"
#include "drawing/sheet_composer.h"
#include "file_io/drafting_font.h"
#include "file_io/dxf_face_fills.h"
#include "file_io/dxf_names.h"
#include "file_io/dxf_writer.h"
#include "file_io/sketch_dxf_sheet.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

namespace de = drawing_entity;

std::unexpected<CadError> fail(std::string_view message) {
    return std::unexpected(CadError::other(std::string(message)));
}

constexpr std::string_view kNonFinite = "DXF export: nonfinite geometry or incomplete closed polyline";

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// An angle in radians as degrees in [0, 360).
double dxf_degrees(double radians) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // `fmod` keeps the sign of its first argument, so a negative angle needs one more turn: -pi/2
    // becomes 3 pi/2 and comes out as 270.
    double t = std::fmod(radians, kTwoPi);
    if (t < 0) t += kTwoPi;
    return t * 57.29577951308232;
}

std::expected<void, CadError> check_layer_name(std::string_view name) {
    if (auto problem = dxf_layer_name_problem(name)) return fail(*problem);
    return {};
}

// The description a dashed line type carries in the file.
std::string_view line_type_description(LineType type) {
    switch (type) {
        case LineType::Dashed: return "hidden edges";
        case LineType::Center: return "center lines";
        case LineType::Phantom: return "cutting-plane lines";
        case LineType::Bendline: return "sheet-metal bend lines";
        case LineType::Continuous: break;
    }
    return {};
}

// The pen's width in hundredths of a millimetre, halves away from zero, within 16 bits.
std::int16_t lineweight_of(double width_mm) {
    const double hundredths = std::round(width_mm * 100);
    // The negated comparison also catches NaN, for which the result is -32768, so NaN never
    // reaches the cast below. A width of 0.35 mm passes on as 35.
    if (!(hundredths >= -32768)) return hundredths > 0 ? 32767 : -32768;
    return static_cast<std::int16_t>(std::min(hundredths, 32767.0));
}

// Builds the table entry and, as a side effect, adds the pen's line type to `d` the first time a
// layer needs it. Without a pen the entry stays a continuous line with colour 7 and lineweight 0.
DxfLayerEntry layer_entry(DxfDocument& d, const std::string& name, const std::optional<LayerPen>& pen) {
    DxfLayerEntry entry{name, 7, "CONTINUOUS", 0};
    if (!pen) return entry;
    if (pen->line_type != LineType::Continuous) {
        const std::string type_name(line_type_name(pen->line_type));
        if (!d.has_line_type(type_name)) {
            const std::span<const double> dashes = line_type_dash_pattern(pen->line_type);
            std::vector<double> pattern(dashes.begin(), dashes.end());  // gaps written negative
            double total = 0;
            // Dashes and gaps alternate from index 0, so the odd entries are gaps. Lengths 6, 2,
            // 1, 2 become 6, -2, 1, -2, while `total` sums the absolute lengths to 11.
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                total += std::abs(pattern[i]);
                if (i % 2 == 1) pattern[i] = -pattern[i];
            }
            d.line_types.push_back(
                {type_name, std::string(line_type_description(pen->line_type)), std::move(pattern), total});
        }
        entry.line_type = type_name;
    }
    entry.lineweight = lineweight_of(pen->weight_mm);
    // Ink values are offsets from colour 7, so ink 0 keeps the default colour.
    entry.colour = static_cast<std::int16_t>(7 + static_cast<int>(pen->ink));
    return entry;
}

DxfXyz at(Point2 p) { return {p.x, p.y, 0}; }

// The shape of an entity other than a filled polyline.
std::expected<DxfShape, CadError> shape_of(const DrawingEntity& entity) {
    // The lambdas spell out their return type because `std::visit` needs the same type from every
    // alternative. Filled polylines do not get here: `drawing_dxf_text` takes them out first, so
    // `fill` is not looked at.
    return std::visit(
        Overloaded{
            [](const de::Line& l) -> std::expected<DxfShape, CadError> {
                if (!finite(l.start) || !finite(l.end)) return fail(kNonFinite);
                return dxf_shape::Line{at(l.start), at(l.end)};
            },
            [](const de::Circle& c) -> std::expected<DxfShape, CadError> {
                if (!finite(c.center)) return fail(kNonFinite);
                if (!std::isfinite(c.radius) || !(c.radius > 0))
                    return fail("DXF export: circle radius must be finite and positive");
                return dxf_shape::Circle{at(c.center), c.radius};
            },
            [](const de::Arc& a) -> std::expected<DxfShape, CadError> {
                if (!finite(a.center) || !std::isfinite(a.start_angle) || !std::isfinite(a.end_angle))
                    return fail(kNonFinite);
                if (!std::isfinite(a.radius) || !(a.radius > 0))
                    return fail("DXF export: arc radius must be finite and positive");
                // A clockwise arc is the counter-clockwise one seen from below the sheet.
                if (a.clockwise)
                    return dxf_shape::Arc{{-a.center.x, a.center.y, 0},
                                          a.radius,
                                          dxf_degrees(std::numbers::pi - a.start_angle),
                                          dxf_degrees(std::numbers::pi - a.end_angle),
                                          {0, 0, -1}};
                // An arc that already runs counter-clockwise is written as it is. The branch above
                // turns a clockwise arc from 90 to 0 degrees around (5, 2) into one from 90 to 180
                // degrees around (-5, 2), because the extrusion direction (0, 0, -1) flips the x
                // axis.
                return dxf_shape::Arc{
                    at(a.center), a.radius, dxf_degrees(a.start_angle), dxf_degrees(a.end_angle), {0, 0, 1}};
            },
            [](const de::Polyline& p) -> std::expected<DxfShape, CadError> {
                if (!std::ranges::all_of(p.points, finite)) return fail(kNonFinite);
                // A closed polyline with too few points shares the message for nonfinite geometry;
                // an open one has its own.
                if (p.closed && p.points.size() < 3) return fail(kNonFinite);
                if (!p.closed && p.points.size() < 2) return fail("DXF export: polyline needs at least two points");
                return dxf_shape::LwPolyline{dxf_vertices(p.points), static_cast<std::int16_t>(p.closed ? 1 : 0), 0};
            },
            [](const de::Text& t) -> std::expected<DxfShape, CadError> {
                if (!finite(t.position) || !std::isfinite(t.rotation)) return fail(kNonFinite);
                if (!std::isfinite(t.height) || !(t.height > 0))
                    return fail("DXF export: text height must be finite and positive");
                return dxf_shape::Text{at(t.position), t.height, normalize_drawing_text(t.value),
                                       dxf_degrees(t.rotation), "STANDARD"};
            }},
        entity);
}

// `polyline.fill` must be set, as it is read without a check. Loops under three points are dropped
// first, so a nonfinite coordinate in such a loop does not fail the export, but a polyline left
// with no loop does.
std::expected<DxfFillRegion, CadError> fill_region(const std::string& layer, const de::Polyline& polyline) {
    std::vector<std::vector<Point2>> loops = dxf_fill_loops(polyline_loops(polyline));
    const bool usable = !loops.empty() &&
                        std::ranges::all_of(loops, [](const auto& loop) { return std::ranges::all_of(loop, finite); });
    if (!usable) return fail("DXF export: face fill needs finite closed loops");
    return DxfFillRegion{layer, std::move(loops), dxf_fill_colour(*polyline.fill)};
}

}  // namespace

// The points are copied, so the result does not depend on the lifetime of the spans.
std::vector<std::vector<Point2>> dxf_fill_loops(const std::vector<std::span<const Point2>>& loops) {
    std::vector<std::vector<Point2>> out;
    for (const std::span<const Point2> loop : loops)
        if (loop.size() >= 3) out.emplace_back(loop.begin(), loop.end());
    return out;
}

std::expected<std::string, CadError> drawing_dxf_text(const DrawingSheet& sheet, const std::filesystem::path& path) {
    DxfDocument d = new_dxf_document();
    d.version = "AC1032";
    d.insunits = 4;
    std::vector<DxfFillRegion> fills;
    for (const Layer& layer : sheet.layers) {
        if (auto ok = check_layer_name(layer.name); !ok) return std::unexpected(ok.error());
        // The pen is looked up by this layer's own spelling, even when the table entry comes from
        // an earlier one.
        const std::optional<LayerPen> pen = layer_pen(layer.name);
        // Sheet layers whose names differ only in ASCII case are one DXF layer, as the reader
        // takes them: the first spelling names the table entry and every entity on it.
        if (d.find_layer(layer.name) == nullptr) d.layers.push_back(layer_entry(d, layer.name, pen));
        const std::string name = d.find_layer(layer.name)->name;
        // -1 makes an entity take the lineweight of its layer; on a layer without a pen the
        // entities carry 0 themselves.
        const std::int16_t lineweight = pen ? -1 : 0;
        for (const DrawingEntity& entity : layer.entities) {
            // Having a fill is what decides: such a polyline yields a region only, with no outline
            // entity beside it.
            if (const auto* p = std::get_if<de::Polyline>(&entity); p != nullptr && p->fill) {
                auto region = fill_region(name, *p);
                if (!region) return std::unexpected(region.error());
                fills.push_back(std::move(*region));
                continue;
            }
            auto shape = shape_of(entity);
            if (!shape) return std::unexpected(shape.error());
            d.entities.push_back(DxfEntityRecord{name, lineweight, std::move(*shape)});
        }
    }
    auto text = write_dxf_text(d);
    if (!text)
        return std::unexpected(CadError::other(fmt::format("DXF export failed ({}): {}", path.string(), text.error())));
    // Without fills the text is returned as the writer made it, so the splice and its errors
    // concern only sheets that have some.
    if (fills.empty()) return std::move(*text);
    return dxf_insert_face_fills(*text, fills);
}

std::expected<void, CadError> export_drawing_dxf(const DrawingSheet& sheet, const std::filesystem::path& path) {
    auto text = drawing_dxf_text(sheet, path);
    if (!text) return std::unexpected(text.error());
    return write_file_atomically(*text, path);
}

std::expected<void, CadError> export_dxf_file(const DrawingSheet& sheet, const std::filesystem::path& path) {
    return export_drawing_dxf(sheet, path);
}

std::expected<void, CadError> compose_and_export_dxf(const DrawingDocument& drawing,
                                                     const std::filesystem::path& path) {
    // Also covers a drawing without sheets, since index 0 is not below a count of 0.
    if (drawing.active_sheet >= drawing.sheets.size()) return fail("DXF export: the drawing has no active sheet");
    const DrawingSheetPage& page = drawing.sheets[drawing.active_sheet];
    if (page.format_style == SheetFormatStyle::Engineering) {
        // Sheet numbers count from 1, so index 0 of three sheets is passed as 1 and 3.
        auto composed = compose_engineering_page(page, drawing.active_sheet + 1, drawing.sheets.size());
        if (!composed) return std::unexpected(composed.error());
        return export_drawing_dxf(composed->sheet, path);
    }
    auto composed = compose_sheet(page);
    if (!composed) return std::unexpected(composed.error());
    return export_dxf_file(*composed, path);
}

std::expected<void, CadError> export_curves_dxf(const sketch::Sketch& sketch, const std::filesystem::path& path) {
    // The converted sheet passes through the same layer name and geometry checks as a composed
    // one.
    auto sheet = curves_to_drawing(sketch);
    if (!sheet) return std::unexpected(sheet.error());
    return export_drawing_dxf(*sheet, path);
}

}  // namespace cad
