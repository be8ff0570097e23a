// A drawing whose part changes under it, in the real program under test mode, through Update
// views from the saved part:
// - the plate made 20 mm wider: a dimension between the Front view's two end edges follows the
//   right one across and reads 140, as the overall width does; nothing is lost;
// - the plate's holes deleted: the status says how many items lost their edges and where they are
//   listed, rather than their going from the sheet without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "block_drawing.h"
#include "block_part.h"
#include "file_io/drawing_file.h"
#include "file_io/part_file.h"
#include "plate_drawing.h"
#include "platform/atomic_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/holed_plate.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DrawingFollowsWiderPart = test::ProgramTest;

// The plate's outline moved `by` to the right on its right end, saved over its file.
void widen_plate(const fs::path& part, double by) {
    auto plate = load_part_file(part);
    ASSERT_TRUE(plate) << plate.error().to_string();
    for (auto& [id, node] : plate->sketches) {
        if (node.name != "Sketch1") continue;
        for (auto& [eid, entity] : node.sketch.entities) {
            if (auto* line = std::get_if<sketch::Line>(&entity.geo)) {
                if (line->start[0] > 59) line->start[0] += by;
                if (line->end[0] > 59) line->end[0] += by;
            } else if (auto* point = std::get_if<sketch::Point>(&entity.geo)) {
                if (point->pos[0] > 59) point->pos[0] += by;
            }
        }
    }
    // The rounded corners go with it: the widening is the edit under test, not the round's.
    std::erase_if(plate->features, [](const FeatureNode& node) { return node.name == "Fillet1"; });
    ASSERT_TRUE(save_part_file(*plate, part));
}

// A horizontal dimension between the Front view's two end edges, as Smart Dimension makes it of
// two picks: the vertical visible edges furthest left and right, each at its first point.
void dimension_the_front_ends(const fs::path& drawing) {
    auto file = load_drawing_file(drawing);
    ASSERT_TRUE(file) << file.error().to_string();
    DrawingSheetPage& page = file->sheets.at(0);
    const DrawingView& front = page.views.at(0);
    std::optional<std::uint64_t> left, right;
    double lx = 1e300, rx = -1e300;
    for (std::uint64_t i = 0; i < front.edges.size(); ++i) {
        const ViewEdge& e = front.edges[i];
        if (!e.visible || e.points.size() != 2) continue;
        if (std::abs(e.points[0].x - e.points[1].x) > 1e-6) continue;
        if (e.points[0].x < lx) lx = e.points[0].x, left = i;
        if (e.points[0].x > rx) rx = e.points[0].x, right = i;
    }
    ASSERT_TRUE(left && right);
    Dimension d;
    d.kind = dimension_kind::Horizontal{{front.id, *left, 0}, {front.id, *right, 0}};
    d.offset = 15;
    page.dimensions.push_back(d);
    auto text = prepare_drawing_for_save(*file, drawing);
    ASSERT_TRUE(text) << text.error().to_string();
    ASSERT_TRUE(write_file_atomically(*text, drawing));
}

// The value of the dimension of that kind on the state report's list, or NaN.
double value_of(const Json& dimensions, std::string_view kind) {
    for (const Json& d : dimensions)
        if (d["kind"].contains(std::string(kind))) return d["value"].get<double>();
    return std::nan("");
}

std::string update_views(QaRun& qa) {
    ok(qa, "click", {{"role", "Button"}, {"name", "Update views"}});
    return test::status_when(qa, [](const std::string& s) {
        return s.starts_with("Views updated") || s.starts_with("Update views failed");
    });
}

TEST_F(DrawingFollowsWiderPart, EveryDimensionFollowsOrSaysItLostItsEdges) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    dimension_the_front_ends(plate.drawing);
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));

    // 120 -> 140 wide: the end-to-end dimension follows its right edge across, as the overall
    // width does, and nothing is lost.
    widen_plate(plate.part, 20);
    ok(qa, "open", {{"path", plate.drawing.string()}});
    EXPECT_DOUBLE_EQ(value_of(test::settled_state(qa)["data"]["drawing"]["dimensions"], "Horizontal"), 120);
    const std::string widened = update_views(qa);
    EXPECT_TRUE(widened.starts_with("Views updated from the saved part; the part is loaded")) << widened;
    const Json dimensions = test::settled_state(qa)["data"]["drawing"]["dimensions"];
    ASSERT_EQ(dimensions.size(), 4u) << dimensions.dump(1);
    for (const Json& d : dimensions) EXPECT_FALSE(d.contains("unresolved")) << d.dump();
    EXPECT_DOUBLE_EQ(value_of(dimensions, "Horizontal"), 140);
    EXPECT_DOUBLE_EQ(value_of(dimensions, "Overall"), 140);

    ok(qa, "quit", {{"discard", true}});
}

TEST_F(DrawingFollowsWiderPart, ItemsThatLostTheirEdgesAreCountedInTheStatus) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    // The holes gone from the part: their twenty centre marks on the Top view lose their circles,
    // and the centre lines of the five columns on the Front view and the four rows on the Right
    // view their hidden edges: 29 items.
    {
        auto part = load_part_file(plate.part);
        ASSERT_TRUE(part) << part.error().to_string();
        std::erase_if(part->features, [](const FeatureNode& node) { return std::holds_alternative<Hole>(node.def); });
        ASSERT_TRUE(save_part_file(*part, plate.part));
    }
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "open", {{"path", plate.drawing.string()}});
    const std::string updated = update_views(qa);
    EXPECT_TRUE(
        updated.starts_with("Views updated from the saved part; 29 items could not be reattached (see the "
                            "drawing panel); the part is loaded"))
        << updated;
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
