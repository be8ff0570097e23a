// Tables, annotations and dimensions on a page made from a real part: a block with an M6
// clearance hole is rebuilt on the kernel and projected; its automatic dimensions, hole table, a
// BOM with a balloon, a centre mark on the hole's edge and a note with a leader are drawn; the
// drawing is saved, reopened and drawn again to the same entities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/history.h"
#include "drawing/dimension_auto.h"
#include "drawing/dimension_render.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_tables.h"
#include "drawing/hole_table.h"
#include "file_io/drawing_file.h"
#include "geometry/occt/occt_kernel.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/bom_table_placement.h"
#include "support/drawing_save.h"
#include "support/fixed_ids.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

// What the page's stored records draw: the dimensions, the BOM at its origin, the annotations,
// and the hole table beside everything else.
DrawingSheet render_page(const DrawingSheetPage& page, const HoleTable& holes) {
    // Works on a copy, so the stored page stays as it was and can be drawn again or saved
    // afterwards.
    DrawingSheet sheet = page.sheet;
    auto values = render_page_dimensions(sheet, page.views, page.dimensions, 1);
    EXPECT_TRUE(values) << values.error();
    // The page must have both a BOM and an origin for it: the two optionals are dereferenced from
    // here on.
    EXPECT_TRUE(validate_drawing_bom(*page.bom));
    EXPECT_TRUE(place_bom_table(sheet, page.bom->rows, page.bom->origin->x, page.bom->origin->y, {}, 1));
    auto annotated = render_page_annotations(sheet, page.views, page.annotations, page.bom, 1);
    EXPECT_TRUE(annotated) << annotated.error().to_string();
    // Measured only after the other content is down, since the hole table starts 20 to the right
    // of whatever reaches furthest; taken earlier, the corner would miss what is drawn later.
    const std::optional<Point2> corner = sheet_max_corner(sheet.layers);
    EXPECT_TRUE(corner);
    EXPECT_TRUE(place_hole_table(sheet, holes, Point2{corner->x + 20, corner->y}, 1.0));
    return sheet;
}

// Finds a layer by name and returns a reference into the sheet, so the sheet has to outlive the
// result. A missing name records a failure without stopping the test.
const Layer& layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& l : sheet.layers) {
        if (l.name == name) return l;
    }
    ADD_FAILURE() << "no layer " << name;
    static const Layer none;
    return none;
}

TEST(DrawingTablesEndToEnd, TablesAndAnnotationsSurviveSaveAndReopen) {
    TempDir dir;
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document part = new_part_document("Block");
    add_block(part, {0, 0}, {40, 20}, 10);
    const SketchId holes_sketch = add_sketch_at(part, "Hole-sketch", 10, {sketch::Point{{20, 10}}});
    insert_feature_node(part, "Hole1", Hole{holes_sketch, hole_kind::Through{6.6}, std::nullopt});
    Rebuilt built = rebuild(part, *kernel);
    ASSERT_EQ(built.state.body_shapes.size(), 1u);
    // 8000 minus the cylinder π·3.3²·10, about 342.12, leaves about 7657.88: the hole has to go
    // through the full thickness before the projection is worth checking.
    ASSERT_NEAR(total_volume(*kernel, built.state), 40 * 20 * 10 - std::numbers::pi * 3.3 * 3.3 * 10, 1e-3);

    // Seen along -z with x kept as x, so projected coordinates equal the part's own x and y and
    // the hole stays at (20, 10).
    auto projection = kernel->hlr_project(built.state.body_shapes[0], HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}});
    ASSERT_TRUE(projection) << projection.error().to_string();

    DrawingDocument drawing = new_drawing_document();
    DrawingSheetPage& page = drawing.sheets[0];
    const Point2 origin{50, 50};
    DrawingView view{.id = 1, .name = "Top", .scale = 1};
    view.model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    std::optional<std::uint64_t> hole_edge;
    for (const HlrPolyline& polyline : *projection) {
        ViewEdge edge{.visible = !polyline.hidden};
        // An edge counts as the hole's circle when it has at least three points and each lies
        // within 1e-3 of radius 3.3 around (20, 10). The distance uses the projected coordinates,
        // before the sheet origin is added.
        bool on_hole = polyline.points.size() >= 3;
        for (const Vec2& p : polyline.points) {
            edge.points.push_back({origin.x + p[0], origin.y + p[1]});
            on_hole = on_hole && std::abs(std::hypot(p[0] - 20, p[1] - 10) - 3.3) < 1e-3;
        }
        // Taken before the push below, the size is the index this edge is about to get. The first
        // match is kept, so a second circle projected onto the same place changes nothing.
        if (on_hole && !hole_edge) hole_edge = view.edges.size();
        drawing_entity::Polyline line;
        line.points = edge.points;
        push_entity(sheet_layer_mut(page.sheet, edge.visible ? "VISIBLE" : "HIDDEN"), line);
        view.edges.push_back(std::move(edge));
    }
    ASSERT_TRUE(hole_edge) << "the hole's circle is not among the projected edges";
    push_view(page.views, std::move(view));

    auto holes = hole_table_from_part(part, 1, Point2{0, 0});
    ASSERT_TRUE(holes) << holes.error().to_string();
    ASSERT_EQ(holes->rows.size(), 1u);
    EXPECT_EQ(holes->rows[0].size, "M6 THRU");
    EXPECT_EQ(holes->rows[0].position, (Point2{20, 10}));

    const ComponentId block = fixed_id<ComponentId>(1);
    BomRow row = part_bom_row({{"PartNo", "BLK-1"}, {"Description", "Block"}}, dir / "block.cadpart");
    // The map ties the component to its row's item number, which is where the balloon below gets
    // its text.
    page.bom = DrawingBom{{row}, {{block, row.index}}, Point2{0, 200}, BomSource::Assembly};
    // Centre mark and leader name the hole by view id 1 and edge index, so the order of the view's
    // edges must not change after this point.
    page.annotations.annotations = {
        drawing_annotation::CenterMark{{1, *hole_edge}, 4, false, std::nullopt},
        drawing_annotation::Note{{110, 90}, "BREAK EDGES", 3.5, 0, DrawingNoteLeader{{1, *hole_edge}, 0}, std::nullopt},
        drawing_annotation::Balloon{{60, 55}, block, std::nullopt, std::nullopt},
    };

    // Automatic dimensions: the block's overall 40 x 20 and the hole's diameter, measured from the
    // projected edges; a second run finds everything covered.
    auto added = append_auto_dimensions(page.views, page.dimensions, 1);
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(*added, page.dimensions.size());
    EXPECT_EQ(*append_auto_dimensions(page.views, page.dimensions, 1), 0u);
    {
        // Drawn on a throwaway sheet, because only the measured values matter here and the page
        // must not receive dimension entities.
        DrawingSheet measured;
        auto values = render_page_dimensions(measured, page.views, page.dimensions, 1);
        ASSERT_TRUE(values) << values.error();
        std::vector<double> sorted = *values;
        // Sorting makes the check independent of the order in which the dimensions were added. The
        // diameter gets the wider tolerance because it comes from a polyline around the circle.
        std::ranges::sort(sorted);
        ASSERT_EQ(sorted.size(), 3u);
        EXPECT_NEAR(sorted[0], 6.6, 1e-3);
        EXPECT_NEAR(sorted[1], 20, 1e-6);
        EXPECT_NEAR(sorted[2], 40, 1e-6);
    }

    const DrawingSheet first = render_page(page, *holes);
    EXPECT_FALSE(layer(first, "DIMENSIONS").entities.empty());
    // The centre mark sits on the hole's centre on the sheet.
    const auto& mark = std::get<drawing_entity::Line>(layer(first, "CENTER_MARKS").entities.at(0));
    // Origin (50, 50) plus the hole's (20, 10).
    EXPECT_NEAR(mark.start.x, 70, 1e-6);
    EXPECT_NEAR(mark.start.y, 60, 1e-6);
    EXPECT_EQ(layer(first, "BALLOONS").entities.size(), 3u);
    EXPECT_EQ(std::get<drawing_entity::Text>(layer(first, "BALLOONS").entities[2]).value, "1");
    bool table_has_size = false;
    for (const DrawingEntity& e : layer(first, "HOLE_TABLE").entities) {
        if (const auto* t = std::get_if<drawing_entity::Text>(&e)) table_has_size |= t->value == "M6 THRU";
    }
    EXPECT_TRUE(table_has_size);
    EXPECT_EQ(layer(first, "NOTES").entities.size(), 4u);

    const fs::path path = dir / "block.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, path));
    auto reopened = load_drawing_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    // The same hole table is passed in again and not read from the file, so equality here speaks
    // for the page's stored records alone.
    EXPECT_EQ(render_page(reopened->sheets[0], *holes), first);
}

}  // namespace
}  // namespace cad
