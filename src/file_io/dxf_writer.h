#pragma once
// Our text DXF writer for AutoCAD 2018 files: a small document of layer and line-type table
// entries and model-space entities (LINE, CIRCLE, ARC, LWPOLYLINE, TEXT), written with the
// tables, blocks, layouts and handles a DXF reader expects around them. The drawing export fills
// the document; the writer decides nothing about pens or geometry. Pure; any thread.
//
// The text: every group code right-aligned in three characters on its own line, its value on the
// next, every line ending in CR LF; strings in UTF-8 with control characters in caret notation;
// numbers as the shortest decimal that reads back exactly, never in exponent form. Handles are
// numbered from 1 in writing order, and `$HANDSEED` holds the next free one.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

struct DxfXyz {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct DxfLineTypeEntry {
    std::string name;
    std::string description;
    std::vector<double> elements;  // dashes positive, gaps negative
    double total_length = 0;       // the sum of the absolute element lengths
};

struct DxfLayerEntry {
    std::string name;
    std::int16_t colour = 7;
    std::string line_type = "CONTINUOUS";
    std::int16_t lineweight = 0;  // hundredths of a millimetre
};

// One vertex of a light-weight polyline as the file stores it.
struct DxfVertex {
    double x = 0;
    double y = 0;
    double start_width = 0;
    double end_width = 0;
    double bulge = 0;
    std::int32_t id = 0;
    friend bool operator==(const DxfVertex&, const DxfVertex&) = default;
};

namespace dxf_shape {
struct Line {
    DxfXyz start;
    DxfXyz end;
};
struct Circle {
    DxfXyz center;
    double radius = 0;
};
struct Arc {
    DxfXyz center;
    double radius = 0;
    double start_deg = 0;
    double end_deg = 0;
    DxfXyz extrusion{0, 0, 1};
};
struct LwPolyline {
    std::vector<DxfVertex> vertices;
    std::int16_t flags = 0;  // 1: closed
    double constant_width = 0;
};
struct Text {
    DxfXyz location;
    double height = 0;
    std::string value;
    double rotation_deg = 0;
    std::string style = "STANDARD";
};
}  // namespace dxf_shape

using DxfShape =
    std::variant<dxf_shape::Line, dxf_shape::Circle, dxf_shape::Arc, dxf_shape::LwPolyline, dxf_shape::Text>;

// Colour and line type stay BYLAYER; the lineweight is -1 for BYLAYER.
struct DxfEntityRecord {
    std::string layer;
    std::int16_t lineweight = 0;
    DxfShape shape;
};

struct DxfDocument {
    std::string version = "AC1032";
    std::int16_t insunits = 0;
    std::vector<DxfLineTypeEntry> line_types;  // BYBLOCK, BYLAYER and CONTINUOUS first
    std::vector<DxfLayerEntry> layers;         // "0" first
    std::vector<DxfEntityRecord> entities;     // model space, in order

    // A layer name in DXF is the same name in any ASCII case ("HIDDEN" and "hidden" are one
    // layer to every reader, ours included); line type names are exact.
    const DxfLayerEntry* find_layer(std::string_view name) const;
    bool has_line_type(std::string_view name) const;
};

// The writer's defaults: layer "0", the line types BYBLOCK, BYLAYER and CONTINUOUS.
DxfDocument new_dxf_document();

// The vertices of a polyline's points: zero widths, zero bulge, identifier 0, in order.
std::vector<DxfVertex> dxf_vertices(std::span<const Point2> points);

// The whole file. Fails, with the reason, on a string that is not UTF-8 or a layer or line type
// that an entity or layer names but the tables lack.
std::expected<std::string, std::string> write_dxf_text(const DxfDocument& document);

}  // namespace cad
