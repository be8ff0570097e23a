/*
 * Builds a drawing straight from the library, without the running program, by saving, reloading
 * and rebuilding the block and turning its projected edges into one sheet view. Each edge is
 * stored twice, as a polyline on a layer and as an edge of the view, and longest_edge later reads
 * the view's copy. Failed expectations are recorded but do not stop the build.
 */
#include "block_drawing.h"
#include "support/drawing_save.h"

#include <utility>

namespace cad::test {

BlockDrawing make_block_drawing(const fs::path& dir, const std::function<void(DrawingSheetPage&)>& adjust) {
    BlockDrawing out;
    out.part = test::saved_block_part(dir);
    auto part = load_part_file(out.part);
    EXPECT_TRUE(part) << part.error().to_string();
    const std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    RebuildState rebuilt = new_rebuild_state();
    rebuild_part(*part, *kernel, feature_evaluator(), rebuilt);
    EXPECT_EQ(rebuilt.body_shapes.size(), 1u);
    auto projection = kernel->hlr_project(rebuilt.body_shapes.at(0), HlrView{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}});
    EXPECT_TRUE(projection && !projection->empty());

    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& page = d.sheets[0];
    page.format = SheetFormat::A3Landscape;
    page.format_style = SheetFormatStyle::Engineering;
    // Plain texts: an unresolved property link would not fit the engineering page's cells.
    page.title_block = TitleBlock{};
    page.title_block.part = "Block";
    page.title_block.revision = "A";
    page.title_block.scale = "1:1";
    auto source = make_drawing_source(*part, out.part);
    EXPECT_TRUE(source) << source.error().to_string();
    if (source) page.source = *source;
    DrawingView view{.id = 1, .name = "Top", .scale = 1};
    // The same two vectors as in the projection above, so the recorded orientation agrees with the
    // lines drawn.
    view.model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    for (std::size_t i = 0; projection && i < projection->size(); ++i) {
        ViewEdge edge{.visible = !(*projection)[i].hidden, .source_edge_id = i};
        // Moves the model's origin to (150, 120) on the sheet: the block's corners at ±60, ±40
        // land on x 90 and 210, y 80 and 160. Nothing is multiplied, which is right only while the
        // view's scale is 1.
        for (const Vec2& p : (*projection)[i].points) edge.points.push_back({150 + p[0], 120 + p[1]});
        drawing_entity::Polyline line;
        line.points = edge.points;
        push_entity(sheet_layer_mut(page.sheet, edge.visible ? "VISIBLE" : "HIDDEN"), line);
        view.edges.push_back(std::move(edge));
    }
    push_view(page.views, std::move(view));
    if (adjust) adjust(page);
    out.drawing = dir / "block.caddraw";
    auto saved = save_drawing_file(d, out.drawing);
    EXPECT_TRUE(saved) << saved.error().to_string();
    out.document = std::move(d);
    return out;
}

SheetEdge longest_edge(const DrawingSheetPage& page) {
    SheetEdge best;
    double longest = 0;
    for (const ViewEdge& e : page.views.at(0).edges) {
        if (!e.visible || e.points.size() != 2) continue;
        const double len = std::hypot(e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y);
        // Keeps the first of equally long edges, and drops those of zero length.
        if (len <= longest) continue;
        longest = len;
        best.a = e.points[0];
        best.b = e.points[1];
    }
    // For an edge from (90, 160) to (210, 160) the label point is (150, 175).
    best.label = {(best.a.x + best.b.x) / 2, (best.a.y + best.b.y) / 2 + 15};
    return best;
}

// Gives up after 10 seconds and returns the last status read, whether or not `done` accepted it,
// so the caller still has to check the text.
std::string status_when(QaRun& qa, const std::function<bool(const std::string&)>& done) {
    std::string status;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        status = qa.call("ping")["status"].get<std::string>();
        if (done(status)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

}  // namespace cad::test
