#pragma once
// The block the program and window tests model on: a 120 x 80 x 40 mm extrusion of a rectangle
// sketched on the top plane, centred on the origin.
#include <filesystem>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"

namespace cad::test {

// The block's volume, mm³.
inline constexpr double kBlockVolume = 120.0 * 80.0 * 40.0;

// Adds the block's sketch ("Sketch1") and its extrusion to the part; the extrusion's id.
FeatureId add_block(Document& part, std::string_view feature_name = "Boss-Extrude1", bool sketch_visible = true);

// Adds "Fillet1", rounding the block's top edge along x at y = `edge_y` (40 or -40) with `radius`,
// and "Hole1", a through hole of `diameter` from `centre` on the top face, its point in "Sketch2".
void add_fillet_and_hole(Document& part, FeatureId extrude, double edge_y, double radius, Vec2 centre, double diameter);

// A part "Block" holding only the block, its extrusion named "Extrude1", saved as block.cadpart
// in `dir`: the file the end-to-end runs open.
std::filesystem::path saved_block_part(const std::filesystem::path& dir);

// That block saved, and an assembly "Pair" of two of its components at x = -100 and x = 100
// (200 mm apart) saved beside it as pair.cadasm; the assembly's path.
std::filesystem::path saved_block_pair(const std::filesystem::path& dir);

// A part "Block" of one centred box `width` by `depth` by `height` (a rectangle on the top
// plane, extruded; both ways from it by half the height each when `symmetric`), saved as `file`
// in `dir`: parts of other sizes for the assembly runs.
std::filesystem::path saved_box_part(const std::filesystem::path& dir, std::string_view file, double width,
                                     double depth, double height, bool symmetric = false);

}  // namespace cad::test
