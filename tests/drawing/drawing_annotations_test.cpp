// Annotations drawn into their layers: balloon placement around obstacles, notes with leaders to
// view edges, centre marks and centrelines from view edges, hole callouts, feature control
// frames, datum features, surface-finish and weld symbols, and the balloons' dependence on the
// page's BOM snapshot.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_balloons.h"
#include "support/balloon_placement.h"
#include "support/sheet_entry_points.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
namespace da = drawing_annotation;
using cad::test::kInf;
using cad::test::kNaN;

// Keeps six decimals. Adding 0.0 turns a negative zero into a plain one, so a failing comparison
// does not print "-0".
double r6(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }
Point2 r6(Point2 p) { return {r6(p.x), r6(p.y)}; }

// Coordinates rounded to a micron so that expected values can be written as decimals.
DrawingEntity rounded(DrawingEntity e) {
    // The last branch takes every type that is not a line, polyline or text and needs a centre and
    // a radius. An entity type without them stops this from compiling and needs its own branch.
    // Angles, heights and rotations are left exact, so expected values for those must match to the
    // last bit.
    std::visit(
        [](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, de::Line>) {
                x.start = r6(x.start);
                x.end = r6(x.end);
            } else if constexpr (std::is_same_v<T, de::Polyline>) {
                for (Point2& p : x.points) p = r6(p);
            } else if constexpr (std::is_same_v<T, de::Text>) {
                x.position = r6(x.position);
            } else {
                x.center = r6(x.center);
                x.radius = r6(x.radius);
            }
        },
        e);
    return e;
}

std::vector<DrawingEntity> rounded(const std::vector<DrawingEntity>& entities) {
    std::vector<DrawingEntity> out;
    for (const DrawingEntity& e : entities) out.push_back(rounded(e));
    return out;
}

// Returns the first layer of that name, or null. The pointer goes into the sheet's vector and is
// invalid once a layer is added.
const Layer* find_layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& layer : sheet.layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

// A missing layer and an empty one give the same empty result. Tests that care about the
// difference call find_layer directly.
std::vector<DrawingEntity> layer_entities(const DrawingSheet& sheet, std::string_view name) {
    const Layer* layer = find_layer(sheet, name);
    return layer ? rounded(layer->entities) : std::vector<DrawingEntity>{};
}

de::Line line(Point2 a, Point2 b) { return {a, b}; }
de::Polyline closed(std::vector<Point2> points) { return {std::move(points), true, std::nullopt, {}}; }
de::Polyline open(std::vector<Point2> points) { return {std::move(points), false, std::nullopt, {}}; }
// The defaults match the label texts of the symbols: height 2.5 and no rotation. Notes bring their
// own height and angle and are written out in full.
de::Text text(Point2 at, std::string value, double height = 2.5) {
    return {at, std::move(value), height, 0, TextRole::Auto};
}

// ---- balloon placement ----

TEST(BalloonPlacement, FirstFreeCandidateAroundTheAnchor) {
    DrawingSheet sheet;
    // View geometry covering everything never blocks a balloon.
    sheet.layers.push_back(
        {"VISIBLE", {de::Polyline{{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, true, std::nullopt, {}}}});
    sheet.layers.push_back({"HIDDEN", {de::Circle{{0, 0}, 40}}});
    // Both requests share one anchor, so the second can only be placed by looking at what the
    // first has drawn.
    ASSERT_TRUE(place_balloons(sheet, {{{0, 0}, 1}, {{0, 0}, 2}}));
    // The centre lies 12 from the anchor and the circle has radius 4, so the leader is 8 long and
    // ends on the circle.
    const double c = 12 / std::numbers::sqrt2;
    const double leader = 8 / std::numbers::sqrt2;
    // The first balloon covers x from 4.49 to 12.49. The one straight up covers -4 to 4, so the
    // two pass each other by 0.49. The text is shifted by half its width, 0.8125, and half its
    // height, 1.25, to sit in the middle of the circle.
    EXPECT_EQ(layer_entities(sheet, "BALLOONS"),
              rounded(std::vector<DrawingEntity>{
                  line({0, 0}, {leader, leader}), de::Circle{{c, c}, 4}, text({c - 0.8125, c - 1.25}, "1"),
                  // The first balloon blocks 45°: the second goes straight up.
                  line({0, 0}, {0, 8}), de::Circle{{0, 12}, 4}, text({-0.8125, 10.75}, "2")}));
}

TEST(BalloonPlacement, BlockedCandidatesAreSkippedInOrder) {
    // A note box over the upper half blocks 45°, 90° and 135°; 180° is free.
    std::vector<SheetBox> obstacles{{{-20, 5}, {20, 30}}};
    std::vector<DrawingEntity> got = rounded(place_balloon({0, 0}, 3, 1, obstacles));
    ASSERT_EQ(got.size(), 3u);
    // At 180° the balloon covers y from -4 to 4 and stays below the box, which starts at 5.
    EXPECT_EQ(got[1], DrawingEntity(de::Circle{{-12, 0}, 4}));
    // A box that only touches the candidate does not block it.
    obstacles = {{{12 / std::numbers::sqrt2 + 4, -50}, {60, 50}}};
    // The obstacle's left side equals the right side of the 45° balloon, 12.49. Overlap has to be
    // strict, or neighbouring items could not be packed edge to edge.
    got = rounded(place_balloon({0, 0}, 3, 1, obstacles));
    EXPECT_EQ(got[1], rounded(DrawingEntity(de::Circle{{12 / std::numbers::sqrt2, 12 / std::numbers::sqrt2}, 4})));
    // Everything blocked: back to 45°.
    obstacles = {{{-100, -100}, {100, 100}}};
    got = rounded(place_balloon({0, 0}, 3, 1, obstacles));
    // A balloon is drawn even when nothing is free, so a crowded sheet loses clarity but no item
    // number.
    EXPECT_EQ(got[1], rounded(DrawingEntity(de::Circle{{12 / std::numbers::sqrt2, 12 / std::numbers::sqrt2}, 4})));
}

TEST(BalloonPlacement, ScaleWideItemsAndNoLeaderAtTheCentre) {
    // At s = 2 distance and radius halve, the text height stays.
    std::vector<DrawingEntity> got = rounded(place_balloon({0, 0}, 7, 2, {}));
    const double c = 6 / std::numbers::sqrt2;
    // The centre is 6 away and the radius is 2, which leaves a leader of 4. The text offsets halve
    // as well, to 0.40625 and 0.625.
    EXPECT_EQ(got, rounded(std::vector<DrawingEntity>{line({0, 0}, {c - std::numbers::sqrt2, c - std::numbers::sqrt2}),
                                                      de::Circle{{c, c}, 2}, text({c - 0.40625, c - 0.625}, "7")}));
    // A five-digit item is wider than the circle; its text is still centred.
    got = rounded(balloon_entities({0, 0}, {0, 20}, 12345, 1));
    // Five digits are 8.125 wide, so the text begins 4.0625 left of the centre and sticks out of
    // the radius of 4.
    EXPECT_EQ(got.back(), DrawingEntity(text({-4.0625, 18.75}, "12345")));
    // 45° blocked; a sliver just left of the 90° circle blocks only the wider balloon there.
    const std::vector<SheetBox> obstacles{{{5, 5}, {12, 12}}, {{-4.05, 5}, {-4.0, 30}}};
    // The second box spans x from -4.05 to -4.0. It merely touches the circle's box at -4 but
    // overlaps a text that reaches -4.0625.
    const double d = 12 / std::numbers::sqrt2;
    // The blocking area covers circle and text together, so the wide item moves on to 135° while
    // the one-digit item below keeps 90°.
    EXPECT_EQ(rounded(place_balloon({0, 0}, 12345, 1, obstacles))[1], rounded(DrawingEntity(de::Circle{{-d, d}, 4})));
    EXPECT_EQ(rounded(place_balloon({0, 0}, 7, 1, obstacles))[1], DrawingEntity(de::Circle{{0, 12}, 4}));
    got = rounded(balloon_entities({5, 5}, {5, 5}, 4, 1));
    // With the bubble on its anchor there is no direction for a leader, so it is left out and the
    // circle becomes the first entity.
    EXPECT_EQ(got, (std::vector<DrawingEntity>{de::Circle{{5, 5}, 4}, text({4.1875, 3.75}, "4")}));
}

TEST(BalloonPlacement, InvalidRequestStopsAfterEarlierBalloons) {
    // One request has item number 0 and the other an infinite anchor. Both are refused with the
    // same message.
    for (const BalloonRequest bad : {BalloonRequest{{0, 0}, 0}, BalloonRequest{{kInf, 0}, 2}}) {
        DrawingSheet sheet;
        auto placed = place_balloons(sheet, {{{0, 0}, 1}, bad, {{50, 0}, 3}});
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().text(), "assembly drawing: balloon anchor is invalid");
        // The three entities are the leader, circle and text of the first balloon. Nothing is
        // rolled back, and the valid request after the bad one is not reached.
        EXPECT_EQ(layer_entities(sheet, "BALLOONS").size(), 3u);
    }
}

// ---- annotation layers ----

constexpr ViewId kView = 7;

std::vector<DrawingView> page_views() {
    DrawingView view;
    view.id = kView;
    auto edge = [](std::vector<Point2> points) {
        return ViewEdge{std::move(points), true, std::nullopt, std::nullopt};
    };
    // Annotations refer to these edges by index, so the order is fixed and new edges go at the
    // end. Each one stands for a case the renderer has to accept or reject.
    view.edges = {
        edge({{0, 0}, {10, 0}}),                 // 0
        edge({{10, 5}, {0, 5}}),                 // 1: anti-parallel to 0
        edge({{25, 20}, {20, 25}, {15, 20}}),    // 2: an arc about (20, 20)
        edge({{0, 0}, {1, 1}}),                  // 3: two points
        edge({{0, 8}, {10, 8}}),                 // 4: parallel to 0
        edge({{0, 0}, {10, 1}}),                 // 5: not parallel to 0
        edge({{0, 0}, {1, 1}, {2, 2}, {3, 3}}),  // 6: collinear
    };
    // A second view exists so that a centreline can be asked for between edges of different views.
    DrawingView other;
    other.id = 8;
    other.edges = {edge({{0, 20}, {10, 20}})};
    return {view, other};
}

// Draws into a new sheet, by default without item numbers and not strict. On failure the
// half-drawn sheet is dropped, so tests that inspect what remains after an error call the
// rendering functions themselves.
std::expected<DrawingSheet, CadError> render(std::vector<DrawingAnnotation> annotations, double scale = 1,
                                             const BalloonItemMap* items = nullptr, bool strict = false) {
    DrawingSheet sheet;
    auto drawn = render_annotation_layers(sheet, page_views(), annotations, items, strict, scale);
    if (!drawn) return std::unexpected(drawn.error());
    return sheet;
}

da::Note note(DrawingPoint at, std::optional<DrawingNoteLeader> leader) {
    return da::Note{at, "CHECK", 3.5, 0.25, leader, std::nullopt};
}

TEST(AnnotationLayers, NoteLeaderRunsFromTheEdgePointThroughAnElbow) {
    auto sheet = render({note({30, 20}, DrawingNoteLeader{{kView, 0}, 1})});
    ASSERT_TRUE(sheet);
    // The elbow takes its x from the edge point and its y from the text, here (10, 20). The first
    // segment stops at 2.5, the base of the arrowhead, so the line does not show through the tip.
    EXPECT_EQ(layer_entities(*sheet, "NOTES"),
              (std::vector<DrawingEntity>{line({10, 2.5}, {10, 20}), line({10, 20}, {30, 20}),
                                          closed({{10, 0}, {10.6, 2.5}, {9.4, 2.5}}),
                                          de::Text{{30, 20}, "CHECK", 3.5, 0.25, TextRole::Auto}}));
    // The anchor level with the text: no elbow, the arrow points along the text line.
    sheet = render({note({30, 0}, DrawingNoteLeader{{kView, 0}, 1})});
    // The elbow now falls on the anchor (10, 0). Its segment is still drawn, from the arrow's base
    // at 12.5 back to 10, so the arrowhead keeps index 2.
    EXPECT_EQ(layer_entities(*sheet, "NOTES")[0], DrawingEntity(line({12.5, 0}, {10, 0})));
    EXPECT_EQ(layer_entities(*sheet, "NOTES")[2], DrawingEntity(closed({{10, 0}, {12.5, -0.6}, {12.5, 0.6}})));
}

TEST(AnnotationLayers, NotesWhoseLeaderCannotResolveKeepTheirText) {
    da::Note unresolved = note({1, 2}, DrawingNoteLeader{{kView, 0}, 1});
    // The reference itself is valid, so it is the mark alone that suppresses the leader.
    unresolved.leader_unresolved = "edge gone";
    da::Note flat = note({1, 2}, std::nullopt);
    flat.height = 0;
    // The first three leaders fail at different levels: no view 99, no edge 42, and no point 2 on
    // an edge with two points.
    auto sheet =
        render({note({1, 2}, DrawingNoteLeader{{99, 0}, 0}), note({1, 2}, DrawingNoteLeader{{kView, 42}, 0}),
                note({1, 2}, DrawingNoteLeader{{kView, 0}, 2}), unresolved, flat, note({kNaN, 2}, std::nullopt)});
    ASSERT_TRUE(sheet);
    const de::Text only{{1, 2}, "CHECK", 3.5, 0.25, TextRole::Auto};
    // Four of the six notes remain, each as bare text. A height of 0 or a position that is not
    // finite drops the whole note, text included.
    EXPECT_EQ(layer_entities(*sheet, "NOTES"), (std::vector<DrawingEntity>(4, only)));
}

TEST(AnnotationLayers, CentreMarksAndCentrelines) {
    // Of the six centre marks only the first can be drawn. The others have two points, collinear
    // points, the flag set, an unresolved mark and a size of 0. Of the five centrelines the first
    // two are drawn; the rest have edges that are not parallel, edges of two views, and the flag
    // set.
    auto sheet = render(
        {da::CenterMark{{kView, 2}, 4, false, std::nullopt}, da::CenterMark{{kView, 3}, 4, false, std::nullopt},
         da::CenterMark{{kView, 6}, 4, false, std::nullopt}, da::CenterMark{{kView, 2}, 4, true, std::nullopt},
         da::CenterMark{{kView, 2}, 4, false, std::string("lost")}, da::CenterMark{{kView, 2}, 0, false, std::nullopt},
         da::Centerline{{kView, 0}, {kView, 1}, false, std::nullopt},
         da::Centerline{{kView, 0}, {kView, 4}, false, std::nullopt},
         da::Centerline{{kView, 0}, {kView, 5}, false, std::nullopt},
         da::Centerline{{kView, 0}, {8, 0}, false, std::nullopt},
         da::Centerline{{kView, 0}, {kView, 1}, true, std::nullopt}},
        2.0);
    ASSERT_TRUE(sheet);
    // Each arm is the size of 4 divided by the scale of 2, measured from the centre (20, 20),
    // which is computed from the arc's points.
    EXPECT_EQ(layer_entities(*sheet, "CENTER_MARKS"),
              (std::vector<DrawingEntity>{line({20, 20}, {22, 20}), line({20, 20}, {18, 20}), line({20, 20}, {20, 22}),
                                          line({20, 20}, {20, 18})}));
    // 2 paper millimetres beyond each end are 1 at s = 2.
    EXPECT_EQ(layer_entities(*sheet, "CENTERLINES"),
              (std::vector<DrawingEntity>{line({-1, 2.5}, {11, 2.5}), line({-1, 4}, {11, 4})}));
}

TEST(AnnotationLayers, HoleCalloutIsAnArrowAndTheTextAsStored) {
    auto sheet = render({da::HoleCallout{{0, 0}, {10, 0}, {}, " M6 THRU"}, da::HoleCallout{{0, 0}, {10, 0}, {}, "  "},
                         da::HoleCallout{{0, 0}, {kNaN, 0}, {}, "M6 THRU"}});
    ASSERT_TRUE(sheet);
    // The arrow points from the text to the anchor, its line ending 2.5 early. The leading blank
    // is kept in the text, though a text made of blanks draws nothing at all, not even the arrow.
    // The same goes for an anchor that is not finite.
    EXPECT_EQ(layer_entities(*sheet, "HOLE_CALLOUTS"),
              (std::vector<DrawingEntity>{line({0, 0}, {7.5, 0}), closed({{10, 0}, {7.5, 0.6}, {7.5, -0.6}}),
                                          text({0, 0}, " M6 THRU")}));
}

TEST(AnnotationLayers, FeatureControlFrameCells) {
    const std::vector<std::string> segments{" position ", "0.1", "A"};
    auto sheet = render({da::FeatureControlFrame{{0, 0}, {13, -10}, segments},
                         da::FeatureControlFrame{{100, 0}, {112, -10}, segments},
                         da::FeatureControlFrame{{0, 0}, {13, -10}, {"flatness", " "}},
                         da::FeatureControlFrame{{0, 0}, {13, -10}, {}}});
    ASSERT_TRUE(sheet);
    const std::vector<DrawingEntity> got = layer_entities(*sheet, "GD&T");
    // Each complete frame gives 8 entities: line, arrowhead, and a box and a text for each of
    // three cells. Two of them make 16, so the frame with a blank segment and the one without
    // segments add nothing, not even their valid cells.
    ASSERT_EQ(got.size(), 16u);
    // Cells 8, 8.4 and 8 wide: the anchor right of the middle (12.2) takes the arrow from the right end.
    EXPECT_EQ(std::get<de::Line>(got[0]).start, (Point2{24.4, 2.5}));
    // The segment " position " is trimmed and replaced by its symbol, while the others are written
    // as text. Each cell starts where the previous one ends: 0, 8 and 16.4, to a total width of
    // 24.4.
    EXPECT_EQ(
        std::vector<DrawingEntity>(got.begin() + 2, got.begin() + 8),
        (std::vector<DrawingEntity>{closed({{0, 5}, {8, 5}, {8, 0}, {0, 0}}), text({1.5, 1.25}, "\u2316"),
                                    closed({{8, 5}, {16.4, 5}, {16.4, 0}, {8, 0}}), text({9.5, 1.25}, "0.1"),
                                    closed({{16.4, 5}, {24.4, 5}, {24.4, 0}, {16.4, 0}}), text({17.9, 1.25}, "A")}));
    // The second anchor is 12 to the right of its frame, just short of the middle at 12.2, so the
    // arrow leaves from the left end.
    EXPECT_EQ(std::get<de::Line>(got[8]).start, (Point2{100, 2.5}));
}

TEST(AnnotationLayers, DatumFeatureTriangleOnTheAnchor) {
    auto sheet = render({da::DatumFeature{{0, 0}, {4, -10}, "A"}, da::DatumFeature{{0, 0}, {20, 3}, "BB"},
                         da::DatumFeature{{0, 0}, {4, -10}, " "}});
    ASSERT_TRUE(sheet);
    const std::vector<DrawingEntity> got = layer_entities(*sheet, "GD&T");
    // The triangle stands with its base, 3 wide, centred on the anchor. Its apex is 2.6 above, at
    // -7.4, where the line to the middle of the box's lower side begins.
    EXPECT_EQ(std::vector<DrawingEntity>(got.begin(), got.begin() + 4),
              (std::vector<DrawingEntity>{line({4, -7.4}, {4, 0}), closed({{2.5, -10}, {4, -7.4}, {5.5, -10}}),
                                          closed({{0, 0}, {8, 0}, {8, 5}, {0, 5}}), text({1.5, 1.25}, "A")}));
    // An anchor to the right attaches to the box's right side, mid-height.
    EXPECT_EQ(std::get<de::Line>(got[4]).end, (Point2{8, 2.5}));
    // Four entities for each of the two labelled datums; the blank label draws neither box nor
    // triangle.
    EXPECT_EQ(got.size(), 8u);
}

TEST(AnnotationLayers, SurfaceFinishSymbols) {
    SurfaceFinishRequirement removal{SurfaceFinishSymbol::MaterialRemovalRequired, 1.6, " grind ", "="};
    // A roughness that is not a number, a blank process and an absent lay are three different ways
    // of having no text, and each has to be left out without an error.
    SurfaceFinishRequirement prohibited{SurfaceFinishSymbol::MaterialRemovalProhibited, kNaN, "  ", std::nullopt};
    auto sheet =
        render({da::SurfaceFinish{{0, 0}, {0, -10}, removal}, da::SurfaceFinish{{50, 0}, {50, -10}, prohibited}});
    ASSERT_TRUE(sheet);
    const std::vector<DrawingEntity> got = layer_entities(*sheet, "GD&T");
    // The short leg is 5 long at 120° and the long leg is 10 long at 60°, both starting at the
    // symbol's foot.
    const Point2 s{-2.5, 4.330127};
    const Point2 l{5, 8.660254};
    // The long leg is extended by 10.75 to carry the texts: "Ra 1.6" has six characters, 9.75
    // wide, with 0.5 free at either end. The process stands above that extension and the roughness
    // below it. The bar across the two legs marks that material removal is required.
    EXPECT_EQ(got, rounded(std::vector<DrawingEntity>{
                       line({0, 0}, {0, -7.5}), closed({{0, -10}, {0.6, -7.5}, {-0.6, -7.5}}),
                       open({s, {0, 0}, l, {l.x + 10.75, l.y}}), line(s, {2.5, s.y}), text({5.5, 5.460254}, "Ra 1.6"),
                       text({5.5, 9.460254}, "grind"), text({3.5, 0}, "="),
                       // Without texts the long leg ends at L; the circle marks removal prohibited.
                       line({50, 0}, {50, -7.5}), closed({{50, -10}, {50.6, -7.5}, {49.4, -7.5}}),
                       open({{47.5, 4.330127}, {50, 0}, {55, 8.660254}}), de::Circle{{50, 3}, 1.5}}));
}

TEST(AnnotationLayers, WeldSymbolRunsAwayFromItsAnchor) {
    WeldSymbolData fillet{WeldSymbolType::Fillet, 6, 50, 100, std::string("  GMAW "), false, false};
    auto sheet = render({da::WeldSymbol{{50, 50}, {60, 40}, fillet}});
    ASSERT_TRUE(sheet);
    Layer arrow;
    // The arrow here is diagonal, so its coordinates are taken from the shared helper instead of
    // being written out. This test covers the symbol around the arrow and not the arrow's own
    // shape.
    push_arrow(arrow, {50, 50}, {60, 40});
    ASSERT_EQ(arrow.entities.size(), 2u);
    // The anchor is to the right, so the 24 long reference line runs left, from 50 to 26. The size
    // is written 1 left of the fillet triangle and length and pitch 1 right of it. "GMAW" is 6.5
    // wide and starts at 16, so it ends at 22.5, which is 1 before the tail's tips.
    EXPECT_EQ(layer_entities(*sheet, "GD&T"),
              rounded(std::vector<DrawingEntity>{
                  arrow.entities[0], arrow.entities[1], line({50, 50}, {26, 50}), open({{36, 50}, {36, 46}, {40, 50}}),
                  text({33.375, 46.2}, "6"), text({41, 46.2}, "50-100"), open({{23.5, 52.5}, {26, 50}, {23.5, 47.5}}),
                  text({16, 48.75}, "GMAW")}));

    // Anchor on the left: the line runs right; spot symbol, pitch only, all-around and field flags.
    WeldSymbolData spot{WeldSymbolType::Spot, std::nullopt, kInf, 25, std::string("A"), true, true};
    sheet = render({da::WeldSymbol{{0, 0}, {-10, 0}, spot}});
    ASSERT_TRUE(sheet);
    const std::vector<DrawingEntity> got = layer_entities(*sheet, "GD&T");
    // The first two entities, the arrow, are skipped. An infinite length counts as absent, but the
    // dash before the pitch stays and gives "-25". The all-around circle and the flag sit where
    // the arrow meets the line, and the tail is mirrored to the right end.
    EXPECT_EQ(std::vector<DrawingEntity>(got.begin() + 2, got.end()),
              (std::vector<DrawingEntity>{line({0, 0}, {24, 0}), de::Circle{{12, -2}, 2}, text({15, -3.8}, "-25"),
                                          de::Circle{{0, 0}, 1.5}, open({{0, 0}, {0, 5}, {3, 3.8}, {0, 2.6}}),
                                          open({{26.5, 2.5}, {24, 0}, {26.5, -2.5}}), text({27.5, -1.25}, "A")}));
}

TEST(AnnotationLayers, BalloonsNeedTheBomSnapshot) {
    const ComponentId known = test::fixed_id<ComponentId>(1);
    const ComponentId unknown = test::fixed_id<ComponentId>(2);
    DrawingAnnotations annotations;
    annotations.annotations = {note({0, 0}, std::nullopt),
                               da::Balloon{{0, 0}, known, DrawingPoint{0, 20}, std::nullopt}};

    DrawingSheet plain;
    ASSERT_TRUE(render_page_annotations(plain, page_views(), annotations, std::nullopt, 1));
    // Without a snapshot balloons have no numbers, so they are left out and the page still
    // succeeds. Not even an empty layer is created for them.
    EXPECT_EQ(find_layer(plain, "BALLOONS"), nullptr);
    EXPECT_NE(find_layer(plain, "NOTES"), nullptr);

    BomRow row;
    row.index = 3;
    row.quantity = 1;
    // The second member maps a component to the index of its row. That index, 3, is the number the
    // balloon shows.
    DrawingBom bom{{row}, {{known, 3}}, std::nullopt};
    DrawingSheet numbered;
    ASSERT_TRUE(render_page_annotations(numbered, page_views(), annotations, bom, 1));
    // The bubble position is given, so no free place is searched for. The leader runs 20 - 4 = 16
    // up to the circle.
    EXPECT_EQ(layer_entities(numbered, "BALLOONS"),
              (std::vector<DrawingEntity>{line({0, 0}, {0, 16}), de::Circle{{0, 20}, 4}, text({-0.8125, 18.75}, "3")}));

    // A balloon whose component has no item fails the page, keeping what came before.
    annotations.annotations.push_back(da::Balloon{{0, 0}, unknown, std::nullopt, std::nullopt});
    DrawingSheet failing;
    auto drawn = render_page_annotations(failing, page_views(), annotations, bom, 1);
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error().text(), "drawing BOM snapshot has no item for balloon component " + unknown.to_string());
    // The entities are those of the first balloon, which was drawn before the unknown component
    // was reached.
    EXPECT_EQ(layer_entities(failing, "BALLOONS").size(), 3u);

    // Not strict: skipped.
    DrawingSheet lenient;
    const BalloonItemMap items{{known, 3}};
    ASSERT_TRUE(render_annotation_layers(lenient, page_views(), annotations.annotations, &items, false, 1));
    EXPECT_EQ(layer_entities(lenient, "BALLOONS").size(), 3u);

    // An invalid snapshot fails before anything is drawn.
    bom.component_items[unknown] = 9;
    DrawingSheet invalid;
    drawn = render_page_annotations(invalid, page_views(), annotations, bom, 1);
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error().text(), "drawing BOM snapshot component items must refer to rows");
    EXPECT_TRUE(invalid.layers.empty());

    // A bubble that is not finite counts as an invalid position.
    DrawingAnnotations bad_bubble;
    bad_bubble.annotations = {da::Balloon{{0, 0}, known, DrawingPoint{kNaN, 0}, std::nullopt}};
    // The bad entry has to go first, or the snapshot check would fail again and hide the error
    // about the position.
    bom.component_items.erase(unknown);
    drawn = render_page_annotations(invalid, page_views(), bad_bubble, bom, 1);
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error().text(), "drawing BOM balloon position must be finite");
}

TEST(AnnotationLayers, LenientRenderingSkipsUnnumberedBalloonsAtSheetSize) {
    const ComponentId known = test::fixed_id<ComponentId>(1);
    const ComponentId unknown = test::fixed_id<ComponentId>(2);
    // The unnumbered balloon comes first and the note last, so the test also shows that a skipped
    // item does not end the loop. The third balloon has a number but no finite bubble, which would
    // fail a strict page.
    const std::vector<DrawingAnnotation> annotations{
        da::Balloon{{0, 0}, unknown, DrawingPoint{0, 20}, std::nullopt},
        da::Balloon{{0, 0}, known, DrawingPoint{0, 20}, std::nullopt},
        da::Balloon{{5, 5}, known, DrawingPoint{kNaN, 0}, std::nullopt},
        note({30, 20}, DrawingNoteLeader{{kView, 0}, 1}),
    };
    DrawingSheet sheet;
    ASSERT_TRUE(render_annotations_leniently(sheet, page_views(), annotations, BalloonItemMap{{known, 3}}));
    // Only the numbered balloon with a finite bubble is drawn, at full size: a radius-4 circle
    // with its leader stopping at the circle.
    EXPECT_EQ(layer_entities(sheet, "BALLOONS"),
              (std::vector<DrawingEntity>{line({0, 0}, {0, 16}), de::Circle{{0, 20}, 4}, text({-0.8125, 18.75}, "3")}));
    // The drawing after the skipped balloons is still there.
    EXPECT_EQ(layer_entities(sheet, "NOTES"), layer_entities(*render({annotations.back()}), "NOTES"));
}

TEST(AnnotationLayers, AutomaticBalloonsAvoidWhatTheSheetHolds) {
    const ComponentId known = test::fixed_id<ComponentId>(1);
    const BalloonItemMap items{{known, 1}};
    DrawingSheet sheet;
    // The 18 characters are 29.25 wide, so the note covers x from 0 to 29.25 and y from 9 to 11.5.
    sheet.layers.push_back({"NOTES", {de::Text{{0, 9}, "A WIDE NOTE ACROSS", 2.5, 0, TextRole::Auto}}});
    // Items already on the sheet are obstacles even though this call did not draw them, so layers
    // drawn earlier influence where balloons land.
    ASSERT_TRUE(render_annotation_layers(sheet, page_views(), {da::Balloon{{0, 0}, known, std::nullopt, std::nullopt}},
                                         &items, true, 1));
    const std::vector<DrawingEntity> got = layer_entities(sheet, "BALLOONS");
    ASSERT_EQ(got.size(), 3u);
    // 45° and 90° lie on the note; 135° is free.
    const double c = 12 / std::numbers::sqrt2;
    // The balloon at 135° reaches no further right than -4.49 and so clears the note, which starts
    // at 0. The one at 90° would cover -4 to 4 and run into it.
    EXPECT_EQ(got[1], rounded(DrawingEntity(de::Circle{{-c, c}, 4})));
}

}  // namespace
}  // namespace cad
