// The composition of a drawing page: the revision table placed beside the views and dimensions
// only (and left to the frame on an engineering page, and to nothing without rows), the BOM
// table only with an origin while balloons still get their items, the hidden lines a shaded or a
// section view or the visible lines make redundant taken out, the view labels laid out once
// whatever labels the page stored, the page itself left unchanged, a paper scale that is not
// usable composing at 1, and every failing step ending the composition with its own text.

#include "drawing/sheet_composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_tables.h"
#include "drawing/view_labels.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;
using drawing_entity::Line;
using drawing_entity::Polyline;
using drawing_entity::Text;

ViewEdge edge(std::vector<Point2> points, bool visible) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

Polyline poly(std::vector<Point2> points) { return Polyline{std::move(points), false, std::nullopt, {}}; }

// A 40 x 20 front view at the origin with one hidden edge, drawn on the stored sheet as the view
// code draws it.
DrawingSheetPage plate_page() {
    DrawingSheetPage page;
    page.name = "Sheet1";
    DrawingView front;
    front.id = 1;
    front.name = "Front";
    front.edges = {edge({{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}, true), edge({{10, 0}, {10, 20}}, false)};
    page.views.push_back(front);
    page.sheet.layers = {Layer{"VISIBLE", {poly(front.edges[0].points)}},
                         Layer{"HIDDEN", {poly(front.edges[1].points)}}};
    page.dimensions.push_back(Dimension{dimension_kind::Horizontal{{1, 0, 0}, {1, 0, 1}}, 10});
    return page;
}

const Layer* layer_named(const DrawingSheet& sheet, std::string_view name) {
    const auto it = std::ranges::find(sheet.layers, name, &Layer::name);
    return it == sheet.layers.end() ? nullptr : &*it;
}

std::size_t layers_named(const DrawingSheet& sheet, std::string_view name) {
    return static_cast<std::size_t>(std::ranges::count(sheet.layers, name, &Layer::name));
}

std::optional<Point2> text_position(const Layer& layer, std::string_view value) {
    for (const DrawingEntity& entity : layer.entities)
        if (const auto* text = std::get_if<Text>(&entity); text && text->value == value) return text->position;
    return std::nullopt;
}

TEST(SheetComposer, RevisionTableSitsBesideViewsAndDimensionsOnly) {
    DrawingSheetPage page = plate_page();
    page.revision_table = {RevisionRow{"A", "First issue", "2026-01-02", "JD"}};
    // A BOM and a note far up and to the right come later and must not push the table away.
    const ComponentId bracket = test::fixed_id<ComponentId>(1);
    page.bom = DrawingBom{{BomRow{1, "bracket", "bracket", 2, "bracket.cadpart", std::nullopt, {}, {}}},
                          {{bracket, 1}},
                          Point2{500, 400}};
    page.annotations.annotations.push_back(drawing_annotation::Note{{600, 600}, "NOTE", 3.5, 0, {}, {}});
    page.annotations.annotations.push_back(drawing_annotation::Balloon{{40, 20}, bracket, DrawingPoint{60, 40}, {}});
    const DrawingSheetPage before = page;

    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(page, before);

    const Layer* dimensions = layer_named(*sheet, "DIMENSIONS");
    ASSERT_NE(dimensions, nullptr);
    std::vector<Layer> views_and_dimensions = page.sheet.layers;
    views_and_dimensions.push_back(*dimensions);
    const Point2 corner = *sheet_max_corner(views_and_dimensions);
    const Layer* revisions = layer_named(*sheet, "REVISION_TABLE");
    ASSERT_NE(revisions, nullptr);
    EXPECT_EQ(text_position(*revisions, "REVISION HISTORY"), (Point2{corner.x + 20, corner.y}));

    ASSERT_NE(layer_named(*sheet, "BOM"), nullptr);
    ASSERT_NE(layer_named(*sheet, "BALLOONS"), nullptr);
    EXPECT_TRUE(text_position(*layer_named(*sheet, "BALLOONS"), "1"));
    EXPECT_TRUE(text_position(*layer_named(*sheet, "NOTES"), "NOTE"));

    // An engineering page draws its revisions in its own block, once.
    page.format_style = SheetFormatStyle::Engineering;
    auto engineering = compose_sheet(page);
    ASSERT_TRUE(engineering);
    EXPECT_EQ(layer_named(*engineering, "REVISION_TABLE"), nullptr);
    EXPECT_NE(layer_named(*engineering, "BOM"), nullptr);
}

TEST(SheetComposer, TablesOnlyWhenThePageHasThem) {
    // No rows: no table layer. Rows on an empty sheet: the table starts at the origin.
    DrawingSheetPage empty;
    auto bare = compose_sheet(empty);
    ASSERT_TRUE(bare);
    EXPECT_EQ(layer_named(*bare, "REVISION_TABLE"), nullptr);
    empty.revision_table = {RevisionRow{"A", "", "", ""}};
    auto at_origin = compose_sheet(empty);
    ASSERT_TRUE(at_origin);
    EXPECT_EQ(text_position(*layer_named(*at_origin, "REVISION_TABLE"), "REVISION HISTORY"), (Point2{0, 0}));

    // A BOM without origin draws no table, yet numbers the balloons.
    DrawingSheetPage page = plate_page();
    const ComponentId pin = test::fixed_id<ComponentId>(2);
    page.bom = DrawingBom{{BomRow{3, "pin", "pin", 4, "pin.cadpart", std::nullopt, {}, {}}}, {{pin, 3}}, std::nullopt};
    page.annotations.annotations.push_back(drawing_annotation::Balloon{{40, 20}, pin, DrawingPoint{60, 40}, {}});
    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(layer_named(*sheet, "BOM"), nullptr);
    ASSERT_NE(layer_named(*sheet, "BALLOONS"), nullptr);
    EXPECT_TRUE(text_position(*layer_named(*sheet, "BALLOONS"), "3"));
}

TEST(SheetComposer, RedundantHiddenLinesAreTakenOut) {
    DrawingSheetPage page = plate_page();
    DrawingView shaded = page.views[0];
    shaded.id = 2;
    shaded.name = "Shaded";
    for (ViewEdge& e : shaded.edges)
        for (Point2& p : e.points) p.x += 100;
    DrawingView section = page.views[0];
    section.id = 3;
    section.name = "SECTION A-A";
    section.section = SectionViewSpec{};
    section.section->placement = {10, 300};
    for (ViewEdge& e : section.edges)
        for (Point2& p : e.points) p.y += 100;
    page.views.push_back(shaded);
    page.views.push_back(section);
    page.view_shading = {ViewShading{2, true, {}, {}}, ViewShading{1, false, {}, {}}};

    const DrawingEntity front_hidden = poly(page.views[0].edges[1].points);
    // The shaded view's hidden edge as a line, off by less than 1e-9; the section view's exactly.
    const DrawingEntity shaded_hidden = Line{{110, 0}, {110, 20 + 5e-10}};
    const DrawingEntity section_hidden = poly(section.edges[1].points);
    const DrawingEntity on_visible = Line{{5, 0.0005}, {35, 0.0005}};
    const DrawingEntity arc = drawing_entity::Arc{{10, 10}, 5, 0, 1, true};
    page.sheet.layers[1].entities = {front_hidden, shaded_hidden, section_hidden, on_visible, arc};

    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(layer_named(*sheet, "HIDDEN")->entities, (std::vector<DrawingEntity>{front_hidden, arc}));
}

// The stored fills of a shaded view go on one "FACE_SHADING" layer under everything else, fitted
// from the projection's box onto where the view's edges are now; a stale shading layer goes.
TEST(SheetComposer, ShadedViewFillsLieUnderEveryOtherLayer) {
    DrawingSheetPage page = plate_page();
    for (ViewEdge& e : page.views[0].edges)
        for (Point2& p : e.points) p.x += 100;
    page.sheet.layers.push_back(Layer{"FACE_SHADING", {poly({{0, 0}, {1, 0}, {1, 1}})}});
    const FaceFill fill{{{{0, 0}, {40, 0}, {40, 20}, {0, 20}}}, FaceTone::Side, 1, 7};
    page.view_shading = {ViewShading{1, true, {fill}, {Vec2{0, 0}, Vec2{40, 20}}}};

    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    ASSERT_EQ(layers_named(*sheet, "FACE_SHADING"), 1u);
    ASSERT_EQ(sheet->layers[0].name, "FACE_SHADING");
    ASSERT_EQ(sheet->layers[0].entities.size(), 1u);
    const auto& shade = std::get<Polyline>(sheet->layers[0].entities[0]);
    EXPECT_TRUE(shade.closed);
    EXPECT_EQ(shade.fill, FaceTone::Side);
    ASSERT_EQ(shade.points.size(), 4u);
    const Point2 corners[] = {{100, 0}, {140, 0}, {140, 20}, {100, 20}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(shade.points[i].x, corners[i].x, 1e-9) << i;
        EXPECT_NEAR(shade.points[i].y, corners[i].y, 1e-9) << i;
    }

    // Not shaded any more: no fills and no layer.
    page.view_shading[0].shaded = false;
    auto plain = compose_sheet(page);
    ASSERT_TRUE(plain);
    EXPECT_EQ(layers_named(*plain, "FACE_SHADING"), 0u);
}

TEST(SheetComposer, ViewLabelsAreLaidOutOnce) {
    DrawingSheetPage page = plate_page();
    page.sheet.layers.push_back(Layer{"VIEW_LABELS", {Text{{0, -50}, "stale", 2.5, 0, TextRole::Auto}}});
    page.sheet.layers.push_back(Layer{"VIEW_LABELS", {}});
    page.sheet.layers.push_back(Layer{"view_labels", {}});
    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(layers_named(*sheet, "VIEW_LABELS"), 1u);
    EXPECT_FALSE(text_position(*layer_named(*sheet, "VIEW_LABELS"), "stale"));
    EXPECT_EQ(layers_named(*sheet, "view_labels"), 1u);

    // Without such a layer the page gets none.
    auto plain = compose_sheet(plate_page());
    ASSERT_TRUE(plain);
    EXPECT_EQ(layers_named(*plain, "VIEW_LABELS"), 0u);
}

// A flat pattern's caption prints: the labels laid out anew give its view none by their rule, so
// the composer writes it below the outline's corner, where the flat pattern was placed, also
// after the view was dragged elsewhere.
TEST(SheetComposer, AFlatPatternKeepsItsCaption) {
    DrawingSheetPage page = plate_page();
    DrawingView flat{.id = 7, .name = "Flat Pattern", .scale = 1};
    flat.edges = {edge({{20, 40}, {120, 40}, {120, 90}, {20, 90}, {20, 40}}, true)};
    add_edge_polylines(page.sheet, flat.edges);
    page.views.push_back(flat);
    page.flat_pattern_view = FlatPatternViewSpec{7, {20, 40}, 1};
    const Text caption{{20, 18}, "FLAT PATTERN", 2.5, 0, TextRole::Auto};
    page.sheet.layers.push_back(Layer{"VIEW_LABELS", {caption}});
    auto sheet = compose_sheet(page);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    ASSERT_EQ(layers_named(*sheet, "VIEW_LABELS"), 1u);
    EXPECT_EQ(std::ranges::count(layer_named(*sheet, "VIEW_LABELS")->entities, DrawingEntity{caption}), 1);

    page.flat_pattern_view->origin = {60, 140};
    sheet = compose_sheet(page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(text_position(*layer_named(*sheet, "VIEW_LABELS"), "FLAT PATTERN"), (Point2{60, 118}));
}

TEST(SheetComposer, UnusablePaperScaleComposesAtOne) {
    DrawingSheetPage page = plate_page();
    page.annotations.annotations.push_back(drawing_annotation::Centerline{{1, 0}, {1, 1}, false, {}});
    auto at_one = compose_sheet(page);
    ASSERT_TRUE(at_one);
    for (double scale : {0.0, -2.0, kNaN, std::numeric_limits<double>::infinity()}) {
        page.pdf_options.scale = scale;
        auto composed = compose_sheet(page);
        ASSERT_TRUE(composed) << scale;
        EXPECT_EQ(*composed, *at_one) << scale;
    }
    page.pdf_options.scale = 2;
    EXPECT_NE(*compose_sheet(page), *at_one);
}

TEST(SheetComposer, FailingStepsEndTheComposition) {
    const ComponentId known = test::fixed_id<ComponentId>(1);
    const ComponentId unknown = test::fixed_id<ComponentId>(9);
    StandardViews standard;
    standard.views = {{StandardViewOrientation::Front, 1}};
    standard.layout.cells = {{StandardViewOrientation::Front, StandardViewCell{{0, 0}, 100, 60}}};
    standard.layout.scale = 1;

    struct Case {
        const char* name;
        void (*edit)(DrawingSheetPage&, const StandardViews&, ComponentId, ComponentId);
        const char* error;  // nullptr: composes
    };
    const Case cases[] = {
        {"overall dimension without standard views",
         [](DrawingSheetPage& p, const StandardViews&, ComponentId, ComponentId) {
             p.dimensions.push_back(
                 Dimension{dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}, 10});
         },
         "overall dimension: this page has no typed standard-view metadata"},
        {"overall dimension on its standard view",
         [](DrawingSheetPage& p, const StandardViews& s, ComponentId, ComponentId) {
             p.standard_views = s;
             p.dimensions.push_back(
                 Dimension{dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}, 10});
         },
         nullptr},
        {"overall dimension made for another orientation",
         [](DrawingSheetPage& p, const StandardViews& s, ComponentId, ComponentId) {
             p.standard_views = s;
             p.dimensions.push_back(
                 Dimension{dimension_kind::Overall{1, StandardViewOrientation::Top, OverallAxis::Width}, 10});
         },
         "overall dimension: orientation does not match this page metadata"},
        {"standard views that fail their own check",
         [](DrawingSheetPage& p, const StandardViews& s, ComponentId, ComponentId) {
             p.standard_views = s;
             p.standard_views->layout.scale = 0;
             p.dimensions.push_back(
                 Dimension{dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}, 10});
         },
         "standard views: scale must be finite and positive"},
        {"dimension on a missing point",
         [](DrawingSheetPage& p, const StandardViews&, ComponentId, ComponentId) {
             p.dimensions.push_back(Dimension{dimension_kind::Linear{{1, 0, 0}, {1, 0, 9}}, 5});
         },
         "dimension: view 1 edge 0 has no point 9"},
        {"revision table that cannot be placed",
         [](DrawingSheetPage& p, const StandardViews&, ComponentId, ComponentId) {
             p.sheet.layers[0].entities.push_back(Line{{0, 0}, {std::numeric_limits<double>::infinity(), 0}});
             p.revision_table = {RevisionRow{"A", "", "", ""}};
         },
         "drawing: revision-table origin is not finite"},
        {"invalid BOM snapshot",
         [](DrawingSheetPage& p, const StandardViews&, ComponentId, ComponentId) {
             p.bom = DrawingBom{{BomRow{1, "a", "a", 0, "a.cadpart", std::nullopt, {}, {}}}, {}, std::nullopt};
         },
         "drawing BOM snapshot row quantities must be positive"},
    };
    for (const Case& c : cases) {
        DrawingSheetPage page = plate_page();
        c.edit(page, standard, known, unknown);
        auto sheet = compose_sheet(page);
        if (!c.error) {
            EXPECT_TRUE(sheet) << c.name << ": " << sheet.error().to_string();
        } else {
            ASSERT_FALSE(sheet) << c.name;
            EXPECT_EQ(sheet.error().to_string(), c.error) << c.name;
        }
    }

    DrawingSheetPage page = plate_page();
    page.bom = DrawingBom{{BomRow{1, "a", "a", 1, "a.cadpart", std::nullopt, {}, {}}}, {{known, 1}}, Point2{0, 0}};
    page.annotations.annotations.push_back(drawing_annotation::Balloon{{1, 1}, unknown, {}, {}});
    auto sheet = compose_sheet(page);
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.error().to_string(),
              "drawing BOM snapshot has no item for balloon component " + unknown.to_string());
}

}  // namespace
}  // namespace cad
