#pragma once
// The icons of the feature tree's rows, by kind of row; tree_rows.h draws them and names them for
// the accessibility table. Here alone so that the feature kinds' page objects and the icon rows
// of the kinds without a page (feature_kind_look.h) can name their icon without the tree's drawing.

#include <cstddef>
#include <cstdint>

namespace cad::ui {

// The icon kinds of tree rows, each drawing one symbol-atlas cell.
enum class TreeIcon : std::uint8_t {
    Document,
    Sketch,
    ReferenceMesh,
    Extrude,
    Rib,
    Cut,
    Revolve,
    Sweep,
    Loft,
    Fillet,
    Chamfer,
    Draft,
    Shell,
    Hole,
    Pattern,
    Mirror,
    CombineAdd,
    CombineSubtract,
    CombineIntersect,
    Split,
    SplitLine,
    Import,
    SheetMetal,
    Surface,
    Body,
    Plane,
    Axis,
    Point,
    Origin,
    Folder,
    History,
    Annotations,
    Material,
};
inline constexpr std::size_t kTreeIconCount = 33;

}  // namespace cad::ui
