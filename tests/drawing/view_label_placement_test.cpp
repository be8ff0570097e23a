// Captions placed under their views on a composed sheet: always one fresh "VIEW_LABELS" layer
// last, only where a layer was already asked for on relabelling, below the view's own
// dimensions, down past other geometry, sideways when going down would run into another view,
// and clear of each other.

#include <gtest/gtest.h>

#include <string>

#include "drawing/drawing_geometry.h"
#include "drawing/view_labels.h"

namespace cad {
namespace {

namespace de = drawing_entity;
constexpr double kW = 3 * 2.5 * 0.65;  // "A-A" at scale 1

// A section view named `name` whose edges span the box.
DrawingView section_view(ViewId id, std::string name, Point2 lo, Point2 hi) {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    v.section = SectionViewSpec{};
    v.edges = {ViewEdge{{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo}, true, {}, {}}};
    return v;
}

const de::Text& label_at(const DrawingSheet& sheet, std::size_t i) {
    const Layer& layer = sheet.layers.back();
    EXPECT_EQ(layer.name, "VIEW_LABELS");
    return std::get<de::Text>(layer.entities.at(i));
}

TEST(ViewLabelPlacement, OneFreshLayerLastAndOnlyWhereAsked) {
    DrawingSheet sheet;
    sheet.layers = {Layer{"VIEW_LABELS", {de::Text{{1, 1}, "OLD", 2.5, 0, TextRole::Auto}}}, Layer{"VISIBLE", {}}};
    DrawingView model;
    model.model_view = ModelViewSpec{};
    model.edges = {ViewEdge{{{0, 0}, {10, 10}}, true, {}, {}}};
    const std::vector<DrawingView> views{model};
    place_view_labels(sheet, views, 1);
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[0].name, "VISIBLE");
    EXPECT_EQ(sheet.layers[1], (Layer{"VIEW_LABELS", {}}));

    DrawingSheet without;
    without.layers = {Layer{"VISIBLE", {}}};
    const DrawingSheet before = without;
    add_view_labels(without, std::vector{section_view(1, "A-A", {0, 0}, {100, 50})}, 1);
    EXPECT_EQ(without, before);

    // Placing twice gives the same labels.
    DrawingSheet twice;
    const std::vector<DrawingView> sections{section_view(1, "A-A", {0, 0}, {100, 50})};
    place_view_labels(twice, sections, 1);
    const DrawingSheet once = twice;
    add_view_labels(twice, sections, 1);
    EXPECT_EQ(twice, once);
}

TEST(ViewLabelPlacement, CentredUnderTheViewAndItsDimensions) {
    const std::vector<DrawingView> views{section_view(1, "A-A", {0, 0}, {100, 50})};
    DrawingSheet plain;
    place_view_labels(plain, views, 1);
    EXPECT_EQ(label_at(plain, 0), (de::Text{{50 - kW / 2, 0 - 6 - 2.5}, "A-A", 2.5, 0, TextRole::Auto}));

    // A dimension line of the view 12 below it: the label goes below that.
    DrawingSheet dimensioned;
    push_entity(sheet_layer_mut(dimensioned, "DIMENSIONS"), de::Line{{0, -12}, {100, -12}});
    place_view_labels(dimensioned, views, 1);
    EXPECT_DOUBLE_EQ(label_at(dimensioned, 0).position.y, -12 - 6 - 2.5);

    // A long line reaching too far down belongs to no view: the label starts under the view, meets
    // it and moves down past it, with the gap.
    DrawingSheet crossed;
    push_entity(sheet_layer_mut(crossed, "DIMENSIONS"), de::Line{{45, -30}, {55, -5}});
    place_view_labels(crossed, views, 1);
    EXPECT_DOUBLE_EQ(label_at(crossed, 0).position.y, -30 - 6 - 2.5);
    EXPECT_DOUBLE_EQ(label_at(crossed, 0).position.x, 50 - kW / 2);
}

TEST(ViewLabelPlacement, SidewaysWhenAnotherViewIsBelowAndClearOfEachOther) {
    // A note under the view, and another view below it: going down would run into that view, so
    // the label moves beside the note, to the nearer side.
    const std::vector<DrawingView> views{section_view(1, "A-A", {0, 0}, {100, 50}),
                                         section_view(2, "B-B", {0, -200}, {100, -22})};
    DrawingSheet sheet;
    push_entity(sheet_layer_mut(sheet, "NOTES"), de::Line{{40, -12}, {70, -6}});
    place_view_labels(sheet, views, 1);
    const de::Text& first = label_at(sheet, 0);
    EXPECT_DOUBLE_EQ(first.position.y, -8.5) << "the bottom is kept";
    EXPECT_DOUBLE_EQ(first.position.x, 40 - 6 - kW) << "left of the note, nearer the view's centre";

    // Two section views side by side: the second label keeps clear of the first.
    const std::vector<DrawingView> pair{section_view(1, "A-A", {0, 0}, {10, 10}),
                                        section_view(2, "A-A", {1, 0}, {11, 10})};
    DrawingSheet side;
    place_view_labels(side, pair, 1);
    const de::Text& a = label_at(side, 0);
    const de::Text& b = label_at(side, 1);
    const bool apart = b.position.y + 2.5 <= a.position.y + 1e-9 || a.position.y + 2.5 <= b.position.y + 1e-9 ||
                       b.position.x >= a.position.x + kW - 1e-9 || a.position.x >= b.position.x + kW - 1e-9;
    EXPECT_TRUE(apart);
}

}  // namespace
}  // namespace cad
