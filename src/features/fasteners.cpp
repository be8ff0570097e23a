/*
 * Describes bolts, nuts and washers as part documents, from a fixed size table to named sketches
 * and features. fastener_part looks up the size's row, writes the custom properties, then adds
 * each profile sketch before the feature that uses its id; no geometry is computed here. File
 * names come from the same size names and number text, so the document's name and its path in the
 * toolbox agree. The only shared state is the constant tables, indexed by the values of the enums,
 * so the order of rows and of enumerators must change together.
 */
#include "features/fasteners.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "document/history.h"
#include "platform/user_dirs.h"
#include "sketch/edit.h"
#include "sketch/sketch.h"

namespace cad {

namespace {

// Rows follow FastenerSize and columns follow the fields of FastenerDims. The fourth column is a
// radius, not a diameter: the M8 washer has 8.0 there and so measures 16 mm across.
constexpr std::array<FastenerDims, kFastenerSizeCount> kDims{{
    {3, 5.5, 2.0, 3.5, 0.5},
    {4, 7, 2.8, 4.5, 0.8},
    {5, 8, 3.5, 5.0, 1.0},
    {6, 10, 5.0, 6.0, 1.6},
    {8, 13, 6.5, 8.0, 1.6},
    {10, 16, 8.0, 10.0, 2.0},
    {12, 18, 10.0, 12.0, 2.5},
}};

constexpr std::array<std::string_view, kFastenerSizeCount> kSizeNames{"M3", "M4", "M5", "M6", "M8", "M10", "M12"};
constexpr std::array<std::string_view, 3> kKindNames{"Bolt", "Nut", "Washer"};
constexpr std::array<std::string_view, 3> kKindFileNames{"bolt", "nut", "washer"};

// Takes a radius, so callers halve the nominal diameter but pass washer_radius as it is.
sketch::Sketch circle_sketch(double radius) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Circle{{0, 0}, radius}});
    return s;
}

// Corners at 30, 90, ..., 330 degrees on the circumscribed circle: two flats parallel to the y
// axis, at x = +-s/2.
sketch::Sketch hexagon_sketch(double across_flats) {
    // The corner radius is half the width across flats divided by cos 30 degrees, which is s /
    // sqrt(3). For M8, 13 / 1.732 gives about 7.506, and the corner at 30 degrees lies at x =
    // 7.506 * 0.866 = 6.5, half of 13.
    const double r = across_flats / std::numbers::sqrt3;
    std::array<Vec2, 6> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double a = (30.0 + 60.0 * static_cast<double>(i)) * std::numbers::pi / 180.0;
        corners[i] = Vec2{r * std::cos(a), r * std::sin(a)};
    }
    sketch::Sketch s = sketch::new_sketch();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulo joins the last corner back to the first. Neighbouring lines use the same
        // stored corner, so their ends match exactly and the outline closes.
        sketch::add_entity(s, sketch::Entity{.geo = sketch::Line{corners[i], corners[(i + 1) % corners.size()]}});
    }
    return s;
}

sketch::Sketch origin_point_sketch() {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{{0, 0}}});
    return s;
}

SketchId add_xy_sketch(Document& doc, std::string_view name, sketch::Sketch s) {
    return add_sketch(doc, SketchNode{.name = std::string(name),
                                      .sketch = std::move(s),
                                      .plane = plane_ref::Reference{RefPlane::XY},
                                      .visible = true});
}

// A blind extrude of all the sketch's contours along +Z from the sketch plane.
ExtrudeBoss extrusion(const SketchId& sketch, double distance, bool merge) {
    // Callers pass merge as false for the feature that starts the part and true for one that joins
    // the existing body, such as the bolt head.
    ExtrudeBoss e;
    e.sketch = sketch;
    e.distance = distance;
    e.reverse = false;
    e.symmetric = false;
    e.selected_contours = std::nullopt;
    e.merge_result = merge;
    e.start = extrude_start::SketchPlane{};
    e.end = extrude_end::Blind{};
    e.direction_2 = false;
    e.distance_2 = 10;
    e.end_2 = extrude_end::Blind{};
    return e;
}

}  // namespace

// at() throws std::out_of_range for a value outside the enum instead of reading past the table.
// The reference points into a constant and stays valid for the whole run.
const FastenerDims& fastener_dims(FastenerSize size) { return kDims.at(static_cast<std::size_t>(size)); }

std::string_view fastener_size_name(FastenerSize size) { return kSizeNames.at(static_cast<std::size_t>(size)); }

std::string_view fastener_kind_name(FastenerKind kind) { return kKindNames.at(static_cast<std::size_t>(kind)); }

std::string fastener_number_text(double value) {
    // The longest finite double has 309 digits before the point; with sign, point and three
    // decimals that is 314 characters, so the buffer is large enough.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
    // Zeros may be dropped only behind a decimal point. 30 is written as "30.000", loses its zeros
    // down to "30." and then the point; the loop stops at the point, so the zero of 30 survives.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string fastener_file_name(const FastenerSpec& fastener) {
    std::string name(kKindFileNames.at(static_cast<std::size_t>(fastener.kind)));
    name += '-';
    name += fastener_size_name(fastener.size);
    if (fastener.kind == FastenerKind::Bolt) {
        name += 'x';
        // Lengths of 29.9996 and 30 both print as "30" and so give the same name.
        name += fastener_number_text(fastener.length_mm);
    }
    return name;
}

std::filesystem::path toolbox_folder(const std::filesystem::path& base) {
    const std::filesystem::path parent = base.parent_path();
    // An assembly never saved has no folder; the working directory can be anywhere, even
    // unwritable, so its fasteners go to the user's data folder instead.
    if (parent.empty()) return platform::user_data_dir() / "toolbox";
    return parent / "toolbox";
}

std::filesystem::path toolbox_part_path(const std::filesystem::path& base, const FastenerSpec& fastener) {
    // The extension is appended as text because a name can contain a point: in "bolt-M8x25.5",
    // replace_extension would take ".5" for the extension and drop it.
    return toolbox_folder(base) / (fastener_file_name(fastener) + ".cadpart");
}

std::expected<Document, std::string> fastener_part(const FastenerSpec& fastener) {
    // Testing for a finite length as well keeps out infinity, which is greater than zero.
    if (fastener.kind == FastenerKind::Bolt && !(std::isfinite(fastener.length_mm) && fastener.length_mm > 0)) {
        return std::unexpected(std::string("bolt length must be finite and positive"));
    }
    const FastenerDims& dims = fastener_dims(fastener.size);
    Document doc = new_part_document(fastener_file_name(fastener));
    doc.custom_properties.insert_or_assign("Fastener", std::string(fastener_kind_name(fastener.kind)));
    doc.custom_properties.insert_or_assign("Size", std::string(fastener_size_name(fastener.size)));
    doc.custom_properties.insert_or_assign("Nominal diameter mm", fastener_number_text(dims.d));

    switch (fastener.kind) {
        case FastenerKind::Bolt: {
            // Shaft and head both grow from the XY plane, so the head covers the shaft's first k
            // millimetres and the overall length is the length asked for.
            const SketchId shaft = add_xy_sketch(doc, "Shaft profile", circle_sketch(dims.d / 2));
            insert_feature_node(doc, "Bolt shaft", extrusion(shaft, fastener.length_mm, false));
            const SketchId head = add_xy_sketch(doc, "Hex head profile", hexagon_sketch(dims.s));
            // For an M8 bolt of length 30 the shaft fills z = 0 to 30 and the head z = 0 to 6.5,
            // leaving 23.5 mm of shaft beyond the head.
            insert_feature_node(doc, "Hex head", extrusion(head, dims.k, true));
            break;
        }
        case FastenerKind::Nut: {
            const SketchId profile = add_xy_sketch(doc, "Nut profile", hexagon_sketch(dims.s));
            insert_feature_node(doc, "Hex nut", extrusion(profile, dims.k, false));
            const SketchId centre = add_xy_sketch(doc, "Thread hole center", origin_point_sketch());
            // The hole follows the blank because it needs material to cut. Its diameter is the
            // nominal one, equal to the bolt shaft's, and the empty wizard ties it to no standard
            // size.
            insert_feature_node(doc, "Through hole",
                                Hole{.sketch = centre, .kind = hole_kind::Through{.diameter = dims.d}, .wizard = {}});
            break;
        }
        case FastenerKind::Washer: {
            const SketchId outside = add_xy_sketch(doc, "Washer outside", circle_sketch(dims.washer_radius));
            insert_feature_node(doc, "Washer blank", extrusion(outside, dims.washer_thickness, false));
            // The opening is as wide as the nominal diameter: an M8 washer is 16 mm across with an
            // 8 mm hole.
            const SketchId hole = add_xy_sketch(doc, "Washer hole", circle_sketch(dims.d / 2));
            ExtrudeCut cut;
            cut.sketch = hole;
            cut.distance = dims.washer_thickness;
            cut.reverse = false;
            cut.through_all = true;
            insert_feature_node(doc, "Washer hole", std::move(cut));
            break;
        }
    }
    return doc;
}

}  // namespace cad
