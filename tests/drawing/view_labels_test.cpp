// View letters, scale ratios, view edges on the sheet, dimensions on a view and the composer step
// that moves section names.

#include "drawing/view_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawing/view_detail.h"

namespace cad {
namespace {

// The last word is searched first for an ASCII letter, then the whole name, and 'A' is the answer
// when neither has one. The result is upper-cased.
TEST(ViewLabels, LetterComesFromTheLastWordThenTheWholeName) {
    struct Case {
        std::string name;
        char letter;
    };
    // "Detail 12" has no letter in "12", so the whole name gives D, while "A-A 3b" stops at the
    // last word and gives B because the digit is skipped. In the final case the two UTF-8 bytes of
    // each accented letter are passed over, leaving the plain t.
    for (const Case& c :
         {Case{"Section B", 'B'}, Case{"View c", 'C'}, Case{"Detail 12", 'D'}, Case{"42", 'A'}, Case{"", 'A'},
          Case{"Aux view 2", 'A'}, Case{"  Section   x  ", 'X'}, Case{"A-A 3b", 'B'}, Case{"\xC3\xA9t\xC3\xA9", 'T'}})
        EXPECT_EQ(view_label_letter(c.name), c.letter) << '"' << c.name << '"';
}

TEST(ViewLabels, ScaleRatios) {
    struct Case {
        double scale;
        const char* text;
    };
    for (const Case c : {Case{2, "2:1"}, Case{0.5, "1:2"}, Case{2.5, "5:2"}, Case{0.3333, "1:3"}, Case{1.5, "3:2"},
                         Case{1, "1:1"}, Case{0.05, "1:20"}, Case{10, "10:1"}, Case{0.75, "3:4"},
                         // Reductions past 1:20 keep their own denominator.
                         Case{0.02, "1:50"}, Case{0.01, "1:100"}, Case{0.04, "1:25"}, Case{0.002, "1:500"},
                         Case{0, "1:1"}, Case{NAN, "1:1"}, Case{-3, "1:1"}})
        EXPECT_EQ(approximate_scale_ratio(c.scale), c.text) << c.scale;
}

TEST(ViewLabels, CaptionsByKindAndName) {
    auto view = [](std::string name) {
        DrawingView v;
        v.name = std::move(name);
        return v;
    };
    // The name is lower case on purpose: the caption has to come out upper-cased.
    DrawingView projected = view("Section a-a");
    projected.projected = ProjectedViewSpec{};
    DrawingView right = view("Right view");
    right.projected = ProjectedViewSpec{};
    DrawingView numbered = view("view 3");
    DrawingView detail = view("Detail B");
    detail.detail = DetailViewSpec{};
    // The ratio in the caption is checked against the detail spec's scale, the only scale this
    // test sets.
    detail.detail->scale = 2;
    DrawingView section = view("A-A");
    section.section = SectionViewSpec{};
    DrawingView auxiliary = view("Aux");
    auxiliary.auxiliary = AuxiliaryViewSpec{};
    // The name alone would earn a caption, so this shows that being a model view overrides it.
    DrawingView model = view("Section Z");
    model.model_view = ModelViewSpec{};
    EXPECT_EQ(view_label_text(projected), "SECTION A-A");
    // A projected view gets a caption only when its name reads like one; "Right view" does not,
    // though "Section a-a" does.
    EXPECT_EQ(view_label_text(right), std::nullopt);
    EXPECT_EQ(view_label_text(numbered), "VIEW 3");
    EXPECT_EQ(view_label_text(detail), "DETAIL B (2:1)");
    EXPECT_EQ(view_label_text(section), "A-A");
    EXPECT_EQ(view_label_text(auxiliary), "AUX");
    EXPECT_EQ(view_label_text(model), std::nullopt);
    // The keyword has to be a whole word, so "Sectional" does not count as "Section".
    EXPECT_EQ(view_label_text(view("Sectional")), std::nullopt);

    const ModelViewSpec front{model_view_orientation::Front{}};
    const ModelViewSpec iso{model_view_orientation::Isometric{}};
    EXPECT_EQ(unique_view_name({}, front), "Front");
    // Names are compared without regard to case, so "front (2)" occupies number 2 and the next
    // free one is 3.
    EXPECT_EQ(unique_view_name(std::vector{view("Front"), view("front (2)")}, front), "Front (3)");
    EXPECT_EQ(unique_view_name(std::vector{view("ISOMETRIC")}, iso), "Isometric (2)");
}

TEST(ViewLabels, EdgesGoOnAndOffTheSheetByExactEquality) {
    DrawingSheet sheet;
    sheet.layers.push_back({"NOTES", {}});
    const std::vector<ViewEdge> hidden{ViewEdge{{{0, 0}, {1, 1}}, false, std::nullopt, std::nullopt}};
    add_edge_polylines(sheet, hidden);
    ASSERT_EQ(sheet.layers.size(), 3u);
    EXPECT_EQ(sheet.layers[1].name, "VISIBLE") << "VISIBLE is ensured first even without visible edges";
    EXPECT_EQ(sheet.layers[2].name, "HIDDEN");
    ASSERT_EQ(sheet.layers[2].entities.size(), 1u);

    const ViewEdge visible{{{0, 0}, {2, 0}}, true, std::nullopt, std::nullopt};
    ViewEdge nearly = visible;
    // One representable step above 2.0, the smallest possible difference. This edge must survive
    // the removal below, which would fail if points were matched within a tolerance.
    nearly.points[1].x = std::nextafter(2.0, 3.0);
    // The same edge is added twice but listed once for removal, so the removal has to take out
    // every equal copy and not just the first.
    add_edge_polylines(sheet, std::vector{visible, visible, nearly});
    sheet.layers.push_back({"VISIBLE", {DrawingEntity{edge_polyline(visible)}}});
    remove_edge_polylines(sheet, std::vector{visible, hidden[0]});
    EXPECT_EQ(sheet.layers[1].entities, (std::vector<DrawingEntity>{edge_polyline(nearly)}));
    EXPECT_TRUE(sheet.layers[2].entities.empty());
    EXPECT_TRUE(sheet.layers[3].entities.empty()) << "every layer of that name is cleaned";
    // Emptied layers stay on the sheet; only their entities go.
    EXPECT_EQ(sheet.layers.size(), 4u);

    // An edge with a point that is not a number comes off again, so redrawing does not double it.
    const ViewEdge broken{{{std::numeric_limits<double>::quiet_NaN(), 0}, {2, 2}}, true, std::nullopt, std::nullopt};
    // NaN never equals itself, so a plain comparison of coordinates would leave this polyline
    // behind.
    add_edge_polylines(sheet, std::vector{broken});
    remove_edge_polylines(sheet, std::vector{broken});
    EXPECT_EQ(sheet.layers[1].entities, (std::vector<DrawingEntity>{edge_polyline(nearly)}));
}

TEST(ViewLabels, DimensionsReferenceAViewThroughAnyOfTheirPoints) {
    const EdgePoint on{7, 0, 0};
    const EdgePoint off{3, 0, 0};
    // The first number of an EdgePoint is its view, here 7 or 3. Each kind holds view 7 in a
    // different position: second point, first point, inside a list, or beside an empty list.
    // Overall carries the view number directly instead of a point.
    const std::vector<DimensionKind> referencing{
        dimension_kind::Linear{off, on},     dimension_kind::Angular{on, off},         dimension_kind::Diameter{on},
        dimension_kind::Overall{7},          dimension_kind::Baseline{off, {off, on}}, dimension_kind::Chained{on, {}},
        dimension_kind::Ordinate{off, {on}},
    };
    for (const DimensionKind& kind : referencing) EXPECT_TRUE(dimension_references_view(Dimension{kind}, 7));
    // The same kinds of field filled only with view 3, so a check that answered true for
    // everything would be caught.
    const std::vector<DimensionKind> other{dimension_kind::Vertical{off, off}, dimension_kind::Radial{off},
                                           dimension_kind::Overall{3}, dimension_kind::Ordinate{off, {off}}};
    for (const DimensionKind& kind : other) EXPECT_FALSE(dimension_references_view(Dimension{kind}, 7));
}

DrawingView section_view(std::string name) {
    DrawingView view{.id = 2, .name = std::move(name), .scale = 1};
    view.section = SectionViewSpec{};
    view.section->placement = {100, 50};
    // This edge gives the view a box of x 90..130 and y 40..70, whose middle x of 110 and bottom
    // of 40 the label positions below are worked out from.
    view.edges.push_back(ViewEdge{{{90, 40}, {130, 70}}, true, std::nullopt, std::nullopt});
    return view;
}

TEST(ViewLabels, SectionNamesMoveBelowTheirViewsOnce) {
    const std::vector<DrawingView> views{section_view("SECTION A-A")};
    DrawingSheet sheet;
    // The starting position is the middle of the box in x and 3 above the placement's y of 50.
    sheet.layers.push_back({"NOTES", {DrawingEntity{label_text({110, 53}, "SECTION A-A")}}});
    view_label_texts(sheet, views, 2);
    // Eleven characters of height 3, each 0.65 of the height wide, divided by the 2 passed to the
    // call: 10.725. Centred on 110, the label starts at x 104.6375, and its y is 40 - 4.5 = 35.5.
    const double w = 11 * 3 * 0.65 / 2;
    const DrawingSheet moved{{{"NOTES", {DrawingEntity{label_text({110 - w / 2, 40 - 4.5}, "SECTION A-A")}}}}};
    EXPECT_EQ(sheet, moved);
    view_label_texts(sheet, views, 2);
    EXPECT_EQ(sheet, moved) << "a label already moved is left alone";

    // The same label on a layer other than "NOTES" must not be touched.
    DrawingSheet no_notes{{{"VISIBLE", {DrawingEntity{label_text({110, 53}, "SECTION A-A")}}}}};
    const DrawingSheet before = no_notes;
    view_label_texts(no_notes, views, 1);
    EXPECT_EQ(no_notes, before);
}

TEST(ViewLabels, LabelLayerTakesOverSectionNamesAndDetailCaptions) {
    std::vector<DrawingView> views{section_view("SECTION B-B")};
    DrawingView detail{.id = 3, .name = "DETAIL C", .scale = 2};
    detail.detail = DetailViewSpec{1, {0, 0}, 5, 2, U'C', {200, 200}};
    views.push_back(detail);
    // The caption is picked by its index among the detail's decorations, so this line depends on
    // their order.
    const DrawingEntity caption = detail_decorations(*detail.detail)[3];
    const DrawingEntity note = drawing_entity::Text{{1, 1}, "keep", 3, 0, TextRole::Auto};
    DrawingSheet sheet;
    sheet.layers.push_back({"NOTES", {note, DrawingEntity{label_text({110, 53}, "SECTION B-B")}, caption, caption}});
    // The presence of this layer, even empty, changes the outcome: the section name is taken off
    // "NOTES" instead of being moved below its view.
    sheet.layers.push_back({"VIEW_LABELS", {}});
    view_label_texts(sheet, views, 1);
    // Of the four starting entities the section name and one of the two equal captions go. The
    // unrelated note stays because its text belongs to no view.
    EXPECT_EQ(sheet.layers[0].entities, (std::vector<DrawingEntity>{note, caption})) << "one caption per view goes";
}

}  // namespace
}  // namespace cad
