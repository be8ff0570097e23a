#pragma once
// What is shown, drawn and exported of a developed sheet: its material region (outline loops
// combined even-odd, cut-outs removed, tabs added) and the three outputs read from it: triangles
// for the filled display, rings for the outline, and drawing items in which round holes and
// slots are named as such. Every operation is a pure function of the pattern; a failure carries
// only its message and nothing partial is returned.

#include <expected>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "geometry/polygon.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// One ring of the material region as a drawing item.
struct FlatViewItem {
    // A ring kept as its points.
    struct Ring {
        FlatLoop loop;
        friend bool operator==(const Ring&, const Ring&) = default;
    };
    // An interior ring recognised as one of the pattern's round holes.
    struct RoundHole {
        double radius_mm = 0;
        Vec2 center{};
        friend bool operator==(const RoundHole&, const RoundHole&) = default;
    };
    // An interior ring recognised as one of the pattern's slots; the values are the slot's.
    struct SlotCutout {
        double length_mm = 0;
        double width_mm = 0;
        double angle = 0;
        Vec2 center{};
        friend bool operator==(const SlotCutout&, const SlotCutout&) = default;
    };
    std::variant<Ring, RoundHole, SlotCutout> item;
    friend bool operator==(const FlatViewItem&, const FlatViewItem&) = default;
};

// Counter-clockwise.
using FlatTriangle = PolygonTriangle;

// The sheet's material: the outline loops' exclusive-or, minus the cut-outs (each cut group
// combined even-odd on its own), plus the tabs, which may not overlap one another.
std::expected<PolygonSet, CadError> flat_pattern_material(const FlatPattern& pattern);

// The material region as counter-clockwise triangles, polygon by polygon.
std::expected<std::vector<FlatTriangle>, CadError> flat_pattern_triangles(const FlatPattern& pattern);

// Triangles of an already built region. A polygon the triangulation cannot cover is an error
// rather than a gap in the display.
std::expected<std::vector<FlatTriangle>, CadError> flat_region_triangles(const PolygonSet& region);

// Every polygon's exterior ring and then its interior rings, closed, without a repeated
// closing point.
std::expected<std::vector<FlatLoop>, CadError> flat_pattern_rings(const FlatPattern& pattern);

// The rings as drawing items: exterior rings as they are, interior rings as a slot or a round
// hole of the pattern when they are exactly one, otherwise as they are.
std::expected<std::vector<FlatViewItem>, CadError> flat_pattern_view_geometry(const FlatPattern& pattern);

}  // namespace cad
