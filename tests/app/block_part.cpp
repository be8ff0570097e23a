/*
 * Builds the test models in memory through the document API and saves them where a test needs
 * files. Each solid is a sketch stored in the part under a new id, followed by a feature that
 * refers to it by that id. Save failures are recorded as test failures, yet the path is still
 * returned.
 */
#include "block_part.h"

#include <utility>

#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"

namespace cad::test {

FeatureId add_block(Document& part, std::string_view feature_name, bool sketch_visible) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = "Sketch1",
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = sketch_visible});
    return insert_feature_node(part, feature_name, ExtrudeBoss{.sketch = sketch, .distance = 40});
}

// Expects `extrude` to be the id add_block returned: the edge hint and the sketch plane below both
// repeat that block's sizes, so a change there has to be made here too.
void add_fillet_and_hole(Document& part, FeatureId extrude, double edge_y, double radius, Vec2 centre,
                         double diameter) {
    Fillet fillet;
    // The edge is described by its middle, (0, edge_y, 40), and its length, 120, on the body
    // `extrude` made.
    fillet.edges = {GeometryRef{.owning_feature = extrude,
                                .kind = TopoKind::Edge,
                                .hint = TopoHint{.point = {0, edge_y, 40}, .direction = {}, .measure = 120}}};
    fillet.radius = radius;
    insert_feature_node(part, "Fillet1", fillet);
    sketch::Sketch points = sketch::new_sketch();
    // The sketch holds just a point, which places the hole; the diameter comes from the feature.
    points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{centre}});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch2",
                           .sketch = std::move(points),
                           .plane = plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}),
                                                      .distance = 40},
                           .visible = false});
    insert_feature_node(part, "Hole1", Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = diameter}});
}

std::filesystem::path saved_block_part(const std::filesystem::path& dir) {
    Document part = new_part_document("Block");
    add_block(part, "Extrude1");
    const std::filesystem::path path = dir / "block.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

std::filesystem::path saved_box_part(const std::filesystem::path& dir, std::string_view file, double width,
                                     double depth, double height, bool symmetric) {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    // Half the size to each side keeps the box centred: 30 by 20 runs from (-15, -10) to (15, 10).
    sketch::add_corner_rectangle(s, {-width / 2, -depth / 2}, {width / 2, depth / 2});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = height, .symmetric = symmetric});
    const std::filesystem::path path = dir / file;
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

std::filesystem::path saved_block_pair(const std::filesystem::path& dir) {
    saved_block_part(dir);
    AssemblyDoc assembly = new_assembly_document("Pair");
    for (double x : {-100.0, 100.0}) {
        // Both components name one file by a relative path, so the part and the assembly must stay
        // in the same folder.
        const ComponentId id = new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
        // At ±100 the 120 wide blocks span -160 to -40 and 40 to 160, leaving 80 between them.
        find_component(assembly, id)->transform.translation = {x, 0, 0};
    }
    const std::filesystem::path path = dir / "pair.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

}  // namespace cad::test
