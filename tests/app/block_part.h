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

// Adds the block's sketch ("Sketch1") and its extrusion to the part; the extrusion's id.
inline FeatureId add_block(Document& part, std::string_view feature_name = "Boss-Extrude1",
                           bool sketch_visible = true) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = "Sketch1",
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = sketch_visible});
    return insert_feature_node(part, feature_name, ExtrudeBoss{.sketch = sketch, .distance = 40});
}

// A part "Block" holding only the block, its extrusion named "Extrude1", saved as block.cadpart
// in `dir`: the file the end-to-end runs open.
inline std::filesystem::path saved_block_part(const std::filesystem::path& dir) {
    Document part = new_part_document("Block");
    add_block(part, "Extrude1");
    const std::filesystem::path path = dir / "block.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A part "Block" of one centred box `width` by `depth` by `height` (a rectangle on the top
// plane, extruded), saved as `file` in `dir`: parts of other sizes for the assembly runs.
inline std::filesystem::path saved_box_part(const std::filesystem::path& dir, std::string_view file, double width,
                                            double depth, double height) {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-width / 2, -depth / 2}, {width / 2, depth / 2});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = height});
    const std::filesystem::path path = dir / file;
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

}  // namespace cad::test
