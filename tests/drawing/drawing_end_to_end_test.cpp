// A drawing made from a real part, on real files: a block with a through hole is rebuilt on the
// kernel, its hidden-line projection becomes a view with a dimension and a note, and the drawing
// saved beside the part reopens equal, saves to the same bytes and keeps the part's path relative.
// Once the part is edited and saved, reopening flags the sheet drawn from it, and only that one.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/history.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "rebuilt_part.h"
#include "support/block_feature.h"
#include "support/drawing_save.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

// The top view of the part's body as a drawing view at scale 1, placed at `origin`, its edges also
// drawn on the VISIBLE and HIDDEN layers of the sheet.
void add_top_view(DrawingSheetPage& page, const std::vector<HlrPolyline>& projection, Point2 origin) {
    DrawingView view{.id = 1, .name = "Top", .scale = 1};
    view.model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    for (std::size_t i = 0; i < projection.size(); ++i) {
        ViewEdge edge{.visible = !projection[i].hidden, .source_edge_id = i};
        for (const Vec2& p : projection[i].points) edge.points.push_back({origin.x + p[0], origin.y + p[1]});
        drawing_entity::Polyline line;
        line.points = edge.points;
        push_entity(sheet_layer_mut(page.sheet, edge.visible ? "VISIBLE" : "HIDDEN"), line);
        view.edges.push_back(std::move(edge));
    }
    push_view(page.views, std::move(view));
}

TEST(DrawingEndToEnd, DrawingOfARealPartTracksItsChanges) {
    TempDir dir;
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document part = new_part_document("Block");
    const FeatureId boss = add_block(part, {0, 0}, {40, 20}, 10);
    add_hole_grid(part, 1, {20, 10}, 1, "Hole");
    Rebuilt built = rebuild(part, *kernel);
    ASSERT_EQ(built.state.body_shapes.size(), 1u);
    EXPECT_NEAR(total_volume(*kernel, built.state), 40 * 20 * 10 - std::numbers::pi * 4 * 10, 1e-6);

    const fs::path part_path = dir / "block.cadpart";
    ASSERT_TRUE(save_part_file(part, part_path));
    const Document plate = new_part_document("Plate");
    const fs::path plate_path = dir / "plate.cadpart";
    ASSERT_TRUE(save_part_file(plate, plate_path));

    auto projection = kernel->hlr_project(built.state.body_shapes[0], HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}});
    ASSERT_TRUE(projection) << projection.error().to_string();
    ASSERT_FALSE(projection->empty());

    DrawingDocument drawing = new_drawing_document();
    DrawingSheetPage& sheet = drawing.sheets[0];
    sheet.title_block = default_model_title_block();
    auto source = make_drawing_source(part, part_path);
    ASSERT_TRUE(source) << source.error().to_string();
    sheet.source = *source;
    add_top_view(sheet, *projection, {50, 50});

    // The block's outline spans 40 across: a dimension between the extreme points of the view.
    EdgePoint left{1, 0, 0};
    EdgePoint right{1, 0, 0};
    double min_x = INFINITY;
    double max_x = -INFINITY;
    for (std::uint64_t e = 0; e < sheet.views[0].edges.size(); ++e) {
        const auto& points = sheet.views[0].edges[e].points;
        for (std::uint64_t i = 0; i < points.size(); ++i) {
            if (points[i].x < min_x) min_x = points[i].x, left = {1, e, i};
            if (points[i].x > max_x) max_x = points[i].x, right = {1, e, i};
        }
    }
    EXPECT_NEAR(max_x - min_x, 40, 1e-6);
    sheet.dimensions.push_back(Dimension{.kind = dimension_kind::Horizontal{left, right}, .offset = 10});
    ASSERT_TRUE(validate_dimension_kind(sheet.dimensions[0].kind));
    sheet.annotations.annotations.push_back(
        drawing_annotation::Note{{60, 30}, "ALL EDGES BROKEN", 3.5, 0, std::nullopt, std::nullopt});

    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Sheet2";
    second.source = *make_drawing_source(plate, plate_path);
    drawing.sheets.push_back(second);

    const fs::path drawing_path = dir / "block.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, drawing_path));
    const std::string saved = read_all(drawing_path);
    EXPECT_NE(saved.find(R"("path": "block.cadpart")"), std::string::npos);
    EXPECT_EQ(saved.find(dir.path().string()), std::string::npos);

    auto reopened = load_drawing_file(drawing_path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    EXPECT_EQ(*reopened, drawing);
    EXPECT_EQ(mark_stale_drawing_sheets(*reopened, drawing_path), 0u);
    EXPECT_EQ(*prepare_drawing_for_save(*reopened, drawing_path), saved);

    // The part made taller and saved: its sheet is flagged when the drawing opens again.
    std::get<ExtrudeBoss>(find_feature(part, boss)->def).distance = 12;
    ASSERT_TRUE(save_part_file(part, part_path));
    auto after_edit = load_drawing_file(drawing_path);
    ASSERT_TRUE(after_edit) << after_edit.error().to_string();
    EXPECT_EQ(mark_stale_drawing_sheets(*after_edit, drawing_path), 1u);
    EXPECT_TRUE(after_edit->sheets[0].source_stale);
    EXPECT_FALSE(after_edit->sheets[1].source_stale);
}

}  // namespace
}  // namespace cad
