/*
 * Builds the part in memory, the sketch before the revolve that needs its id, and works out the
 * whole-turn volume by formula, without the modeller.
 */
#include "ring_part.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"

namespace cad::test {

std::filesystem::path saved_half_ring(const std::filesystem::path& path) {
    Document part = new_part_document("Ring");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {10, 0}, {20, 30});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    Revolve revolve;
    revolve.sketch = sketch;
    revolve.axis_origin = {40, 0};
    revolve.axis_dir = {0, 1};
    revolve.angle = std::numbers::pi;
    insert_feature_node(part, "Revolve1", revolve);
    auto saved = save_part_file(part, path);
    // A failed save fails the test but does not stop here: the path is returned all the same.
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// Radii are distances from the axis: 40 - 10 = 30 and 40 - 20 = 20, so 500 pi times height 30,
// about 47124.
double full_ring_volume() { return std::numbers::pi * (30.0 * 30.0 - 20.0 * 20.0) * 30.0; }

}  // namespace cad::test
