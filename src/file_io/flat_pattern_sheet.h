#pragma once
// The flat pattern of a sheet-metal part as a drawing sheet: the cut outline in "PROFILE", the
// bend lines in "BEND" and one note per bend in "NOTES", in the pattern's own millimetres. The
// flat-pattern exports, the flat-pattern view of a drawing and its notes all use this sheet.
// Pure functions; any thread.

#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/flat_pattern.h"
#include "file_io/drawing_ir.h"

namespace cad {

// What the flat pattern draws, item by item.
namespace flat_drawable {
struct Loop {
    std::vector<Vec2> points;
    bool closed = true;
    friend bool operator==(const Loop&, const Loop&) = default;
};
struct Circle {
    double radius = 0;
    Vec2 center{};
    friend bool operator==(const Circle&, const Circle&) = default;
};
// A stadium: end arcs of diameter `width` whose centres lie `length` apart along `angle`.
struct Slot {
    double width = 0;
    double length = 0;
    double angle = 0;
    Vec2 center{};
    friend bool operator==(const Slot&, const Slot&) = default;
};
}  // namespace flat_drawable

using FlatDrawable = std::variant<flat_drawable::Loop, flat_drawable::Circle, flat_drawable::Slot>;

// The pattern's loops in order, a round hole's loop as its circle and a slot's as its slot.
// STAND-IN: flat_pattern_drawables (sheet-metal flat-pattern geometry)
std::expected<std::vector<FlatDrawable>, CadError> flat_pattern_drawables(const FlatPattern& pattern);

// The drawable items as "PROFILE", the bend lines as "BEND" with their notes in "NOTES".
std::expected<DrawingSheet, CadError> build_flat_pattern_sheet(const FlatPattern& pattern);
std::expected<DrawingSheet, CadError> flat_pattern_drawing(const FlatPattern& pattern);

// "UP 90° R1": the direction, the angle in degrees and the inner radius.
std::string bend_note_text(bool down, double angle_deg, double radius_mm);

}  // namespace cad
