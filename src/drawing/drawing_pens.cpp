/*
 * Turns a layer name into the pen it is drawn with, and a pen's line type and ink into a name, a
 * dash pattern and a colour. One constant table holds the pens, and is_solid_medium_ink_layer asks
 * layer_pen, so both treat letter case and unknown names alike. The two last functions only adapt
 * their arguments to existing text role and sheet layer helpers.
 */
#include "drawing/drawing_pens.h"

#include <string>
#include <variant>

#include "cad_core/unicode.h"
#include "drawing/drawing_geometry.h"
#include "drawing/view_edge_lists.h"

namespace cad {

namespace {

struct PenEntry {
    std::string_view name;
    LayerPen pen;
};

// Names here must be in ASCII capitals: layer_pen upper-cases the name it is asked for but not
// these, so a lower-case entry could never match. The first match wins.
constexpr PenEntry kPens[] = {
    {"VISIBLE", {0.5, LineType::Continuous, InkRole::Dark}},
    {"PROFILE", {0.5, LineType::Continuous, InkRole::Dark}},
    {"CUTTING_PLANE_ENDS", {0.5, LineType::Continuous, InkRole::Dark}},
    {"HIDDEN", {0.25, LineType::Dashed, InkRole::Dark}},
    {"CUTTING_PLANE", {0.25, LineType::Phantom, InkRole::Dark}},
    {"BEND", {0.18, LineType::Bendline, InkRole::Medium}},
    {"NOTES", {0.18, LineType::Continuous, InkRole::Medium}},
    {"GD&T", {0.18, LineType::Continuous, InkRole::Medium}},
    {"BALLOONS", {0.18, LineType::Continuous, InkRole::Medium}},
    {"DIMENSIONS", {0.18, LineType::Continuous, InkRole::Medium}},
    {"HOLE_CALLOUTS", {0.18, LineType::Continuous, InkRole::Medium}},
    {"SECTION_HATCH", {0.18, LineType::Continuous, InkRole::Medium}},
    {"DETAIL_CALLOUT", {0.18, LineType::Continuous, InkRole::Medium}},
    {"CENTERLINES", {0.18, LineType::Center, InkRole::Light}},
    {"CENTER_MARKS", {0.18, LineType::Center, InkRole::Light}},
};

}  // namespace

std::string_view line_type_name(LineType type) {
    switch (type) {
        case LineType::Continuous: return "CONTINUOUS";
        case LineType::Dashed: return "DASHED";
        case LineType::Center: return "CENTER";
        case LineType::Phantom: return "PHANTOM";
        case LineType::Bendline: return "BENDLINE";
    }
    // Reached only by a value that is none of the enumerators; it is named like a continuous line.
    return "CONTINUOUS";
}

std::span<const double> line_type_dash_pattern(LineType type) {
    // Static storage lets the returned span outlive the call. Each array has an even count, so a
    // pattern starts with a dash, ends with a gap and can repeat: 3 on, 1.5 off, 3 on.
    static constexpr double kDashed[] = {3.0, 1.5};
    static constexpr double kCenter[] = {8.0, 2.0, 1.0, 2.0};
    static constexpr double kPhantom[] = {18.0, 1.5, 3.0, 1.5};
    static constexpr double kBendline[] = {6.0, 2.0, 1.0, 2.0};
    switch (type) {
        case LineType::Dashed: return kDashed;
        case LineType::Center: return kCenter;
        case LineType::Phantom: return kPhantom;
        case LineType::Bendline: return kBendline;
        case LineType::Continuous: break;
    }
    return {};
}

std::optional<LayerPen> layer_pen(std::string_view layer_name) {
    // "Notes" finds NOTES, but nothing is trimmed, so " NOTES" finds no pen.
    const std::string upper = ascii_upper(layer_name);
    for (const PenEntry& entry : kPens)
        if (entry.name == upper) return entry.pen;
    return std::nullopt;
}

bool is_solid_medium_ink_layer(std::string_view layer_name) {
    const auto pen = layer_pen(layer_name);
    // An unknown layer has no pen and answers false. NOTES passes; BEND has medium ink too but
    // fails on its line type.
    return pen && pen->line_type == LineType::Continuous && pen->ink == InkRole::Medium;
}

std::array<double, 3> ink_colour(InkRole ink) {
    switch (ink) {
        case InkRole::Dark: return {17 / 255.0, 20 / 255.0, 25 / 255.0};
        case InkRole::Medium: return {53 / 255.0, 60 / 255.0, 71 / 255.0};
        case InkRole::Light: return {85 / 255.0, 94 / 255.0, 107 / 255.0};
    }
    return {17 / 255.0, 20 / 255.0, 25 / 255.0};
}

TextRole effective_text_role(TextRole role, std::string_view layer_name) {
    // The overload called here reads a whole text entity, so a default one carries the role to it.
    drawing_entity::Text text;
    text.role = role;
    return effective_text_role(text, layer_name);
}

Layer& ensure_sheet_layer(DrawingSheet& sheet, std::string_view name) { return sheet_layer_mut(sheet, name); }

}  // namespace cad
