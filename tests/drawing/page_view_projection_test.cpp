// New views on a drawing page from hidden-line projections:
// - a model view of a real L part through the kernel's projection: centred on the placement, its
//   edges written twice (line work and view edges), hidden ones on "HIDDEN", and no shape left
//   behind by the projection, also when the kernel fails;
// - the model view's placement arithmetic, identifiers (0 on an empty page, one above the largest
//   whatever the kind, exhausted) and every refusal, each leaving the page as it was;
// - projected and auxiliary views beside their parent: the first candidate on each side at sheet
//   scales 1 and 2, the free-room search, their definitions, and every refusal;
// - a section view placed and cut again after the model grew: anchor, label and lower-left corner
//   kept, old edges, nearby hatch and label replaced, other views' hatch kept; the refusals of
//   the re-cut;
// - the flat-pattern view of a developed plate and of hand-made patterns: layers moved and
//   appended, the label, the profile's edges (33-point circles, no edge for arcs), id 1 on an empty
//   page, and every refusal;
// - the projectors through the drawing's view placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../geometry/fixtures.h"
#include "drawing/flat_pattern_sheet.h"
#include "drawing/page_view_projection.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"
#include "support/develop_plate.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::CountingKernel;
using cad::test::kInf;
using cad::test::kNaN;
// No id lies one above this value, so a page holding a view with it can take no further view. The
// exhausted cases below are built on that.
constexpr ViewId kMaxId = std::numeric_limits<ViewId>::max();

// Gives the first layer with this name, or null when there is none. Names can repeat on a sheet,
// as two flat patterns on one page show, and the later layers are then never found here. The
// pointer goes into sheet.layers, so look the layer up again after a call that may add one.
const Layer* layer_named(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& layer : sheet.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// A basis that add_model_view accepts: the page's horizontal runs along x and the view looks along
// +y, so z is the page's vertical. Tests that need another orientation overwrite right or sight
// and keep the two perpendicular, unless they want the refusal.
ModelViewSpec front_definition() {
    ModelViewSpec definition;
    definition.orientation = model_view_orientation::Front{};
    definition.right = {1, 0, 0};
    definition.sight = {0, 1, 0};
    return definition;
}

// An L-shaped profile 40 wide and 30 high, 10 thick in both legs, extruded 8 along z.
ShapeHandle l_part(GeometryKernel& kernel) {
    using L = CurveSeg::Line;
    const std::vector<Vec2> p{{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {0, 30}};
    Contour contour;
    // The modulo joins the last point (0, 30) back to (0, 0), which closes the contour; without it
    // the profile would stay open.
    for (std::size_t i = 0; i < p.size(); ++i) contour.segments.push_back(L{p[i], p[(i + 1) % p.size()]});
    // The caller owns the handle and has to release it on the kernel that made it.
    return cad::test::ok(kernel.extrude(cad::test::profile_of({contour}), cad::test::distance(8)));
}

// Builds a view directly, without a placement function: its edges are all visible and nothing is
// written to a sheet's layers. The points matter because the box of a parent or of a view in the
// way is taken from them; with an empty list the view serves only to occupy an id.
DrawingView view_with_edges(ViewId id, std::vector<std::vector<Point2>> edges) {
    DrawingView view;
    view.id = id;
    view.name = "V" + std::to_string(id);
    for (auto& points : edges) view.edges.push_back(ViewEdge{std::move(points), true, std::nullopt, std::nullopt});
    return view;
}

// ---- model views ----

TEST(PageViewProjection, ModelViewOfARealPartCentredOnThePlacement) {
    // The part is made on the inner kernel and the projection runs through the counting wrapper.
    // The wrapper therefore counts only what the projection itself creates, and the part does not
    // disturb the check for zero live shapes.
    auto inner = std::make_shared<OcctKernel>();
    CountingKernel kernel(inner);
    const ShapeHandle part = l_part(*inner);
    const std::vector<ShapeHandle> shapes{part};
    // Looking along +x the horizontal leg's end hides the upright leg's inner face: hidden lines.
    ModelViewSpec definition = front_definition();
    // With y to the right and the view along x, the page shows the 30 mm of y across and the 8 mm
    // extrusion along z upwards; the 40 mm leg runs in depth.
    definition.right = {0, 1, 0};
    definition.sight = {1, 0, 0};
    const auto projection = model_view_projection(kernel, shapes, definition);
    ASSERT_TRUE(projection) << projection.error().to_string();
    EXPECT_EQ(kernel.calls("hlr_project_many"), 1u);
    EXPECT_EQ(kernel.live_shapes(), 0u);
    ASSERT_FALSE(projection->empty());
    // Guards the fixture: without a hidden polyline the HIDDEN half of the checks below would pass
    // without testing anything.
    ASSERT_TRUE(std::ranges::any_of(*projection, &HlrPolyline::hidden)) << "the fixture needs hidden edges";

    // The page starts with a layer of its own holding one entity, so that a placement which
    // reorders, replaces or clears existing layers shows up.
    DrawingSheet sheet{{Layer{"NOTES", {de::Text{}}}}};
    std::vector<DrawingView> views;
    const auto placed = add_model_view(sheet, views, "Model 1", *projection, 2.0, definition, {150, 100});
    ASSERT_TRUE(placed) << placed.error().to_string();
    // An empty page gives a model view the id 0, while a flat-pattern view starts at 1.
    EXPECT_EQ(placed->id, 0u);
    ASSERT_EQ(views.size(), 1u);
    const DrawingView& view = views[0];
    EXPECT_EQ(view.name, "Model 1");
    EXPECT_EQ(view.scale, 2.0);
    EXPECT_EQ(view.model_view, definition);
    // The definition that is set tells what kind of view this is, so a model view must carry none
    // of the others.
    EXPECT_FALSE(view.projected || view.auxiliary || view.section || view.detail || view.broken);

    // The box of the placed edges is centred on the placement, twice the size of the projection.
    double lo_x = kInf, hi_x = -kInf, lo_y = kInf, hi_y = -kInf;
    // The comma operators make the four updates one statement, so both loops do without braces.
    // The bounds start at opposite infinities, and the first point replaces them all.
    for (const ViewEdge& e : view.edges)
        for (const Point2& p : e.points)
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y),
            hi_y = std::max(hi_y, p.y);
    EXPECT_NEAR((lo_x + hi_x) / 2, 150, 1e-9);
    EXPECT_NEAR((lo_y + hi_y) / 2, 100, 1e-9);
    // The size is compared more loosely than the centre: the extent comes from the kernel's
    // projection, while the centring is plain arithmetic on those same points.
    EXPECT_NEAR(hi_x - lo_x, 2 * 30, 1e-6);  // the L's 30 mm across y
    EXPECT_NEAR(hi_y - lo_y, 2 * 8, 1e-6);   // and its 8 mm thickness

    // Each projected polyline once as line work and once as an edge, in order, by visibility; the
    // new layers come after the page's own.
    ASSERT_EQ(sheet.layers.size(), 3u);
    EXPECT_EQ(sheet.layers[0], (Layer{"NOTES", {de::Text{}}}));
    const Layer* visible = layer_named(sheet, "VISIBLE");
    const Layer* hidden = layer_named(sheet, "HIDDEN");
    ASSERT_TRUE(visible && hidden);
    // Each layer has its own counter, because the view's edges keep the projection's mixed order
    // while each layer holds only its own kind, in that same order.
    std::size_t v = 0, h = 0;
    ASSERT_EQ(view.edges.size(), projection->size());
    for (std::size_t i = 0; i < projection->size(); ++i) {
        const ViewEdge& edge = view.edges[i];
        EXPECT_EQ(edge.visible, !(*projection)[i].hidden);
        EXPECT_FALSE(edge.source_edge_id || edge.component);
        const Layer& layer = edge.visible ? *visible : *hidden;
        // The reference picks the counter that belongs to the layer chosen above; the k++ below
        // moves on only that one.
        std::size_t& k = edge.visible ? v : h;
        ASSERT_LT(k, layer.entities.size());
        EXPECT_EQ(layer.entities[k++], DrawingEntity(de::Polyline{edge.points, false, std::nullopt, {}}));
        const Vec2& first = (*projection)[i].points.front();
        // The returned origin is the shift applied after scaling, not the placement: a placed
        // point is 2 * projected + origin. The two agree only when the projection's box is centred
        // on (0, 0), as in the next test.
        EXPECT_EQ(edge.points.front(), (Point2{2 * first[0] + placed->origin.x, 2 * first[1] + placed->origin.y}));
    }
    // Both counters must end at the size of their layer; otherwise a layer holds line work that
    // belongs to no edge of the view.
    EXPECT_EQ(v, visible->entities.size());
    EXPECT_EQ(h, hidden->entities.size());

    // A kernel failure comes back as it is, and leaves no shape behind either.
    kernel.fail_next("hlr_project_many", KernelError::operation_failed("no view"));
    // The call meets the failure queued on the wrapper just above. The error text has no "model
    // view:" prefix, which shows that the kernel's error is handed on unchanged.
    const auto failed = model_view_projection(kernel, shapes, definition);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "operation failed: no view");
    EXPECT_EQ(kernel.live_shapes(), 0u);
    // Released on the inner kernel, which made it; the wrapper never handed this shape out.
    inner->release_shape(part);
}

TEST(PageViewProjection, ModelViewPlacementArithmeticAndIdentifiers) {
    // Finite points span (-5, -1) to (5, 1); a NaN point is dropped from its polyline.
    const std::vector<HlrPolyline> projection{{{{-5, -1}, {kNaN, 3}, {5, 1}}, false}, {{{0, -1}, {0, 1}}, true}};
    // The sheet and the views start empty here, so the id is 0 and the only layers are those the
    // placement adds.
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    const auto placed = add_model_view(sheet, views, "A", projection, 2, front_definition(), {100, 80});
    ASSERT_TRUE(placed);
    // The finite box is centred on (0, 0), so the origin equals the placement. Had the NaN point
    // counted, its y of 3 would have raised the box and moved the centre.
    EXPECT_EQ(*placed, (ModelViewPlacement{0, {100, 80}}));
    // Scaled by 2 and shifted by (100, 80): (-5, -1) becomes (90, 78) and (5, 1) becomes (110,
    // 82). The dropped middle point leaves one straight edge between its neighbours.
    EXPECT_EQ(views[0].edges[0].points, (std::vector<Point2>{{90, 78}, {110, 82}}));
    EXPECT_EQ(views[0].edges[1], (ViewEdge{{{100, 78}, {100, 82}}, false, std::nullopt, std::nullopt}));
    EXPECT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "HIDDEN");

    // One above the largest id on the page, whatever kind of view holds it.
    std::vector<DrawingView> mixed{view_with_edges(0, {}), view_with_edges(7, {}), view_with_edges(3, {})};
    mixed[1].section = SectionViewSpec{};
    mixed[2].detail = DetailViewSpec{};
    // The ids are 0, 7 and 3, so the answer 8 can come neither from the number of views, nor from
    // the last view's id, nor from model views alone.
    EXPECT_EQ(add_model_view(sheet, mixed, "B", projection, 1, front_definition(), {0, 0})->id, 8u);

    std::vector<DrawingView> full{view_with_edges(kMaxId, {})};
    // Copied only now, because the two placements above have already drawn on this sheet.
    const DrawingSheet before = sheet;
    EXPECT_EQ(add_model_view(sheet, full, "C", projection, 1, front_definition(), {0, 0}).error().to_string(),
              "model view: view identifiers exhausted");
    EXPECT_EQ(sheet, before);
    EXPECT_EQ(full.size(), 1u);
}

TEST(PageViewProjection, ModelViewRefusalsLeaveThePageAsItWas) {
    const std::vector<HlrPolyline> good{{{{0, 0}, {10, 5}}, false}};
    // Varies the sight alone while right stays (1, 0, 0), so the sight's x component directly
    // measures how far the two are from perpendicular.
    auto with_sight = [](Vec3 sight) {
        ModelViewSpec definition = front_definition();
        definition.right = {1, 0, 0};
        definition.sight = sight;
        return definition;
    };
    // One call to add_model_view together with the full text of the refusal expected from it.
    struct Case {
        std::string name;
        std::vector<HlrPolyline> projection;
        double scale;
        ModelViewSpec definition;
        Point2 placement;
        std::string message;  // empty: accepted
    };
    const std::string scale = "model view: scale must be finite and positive";
    const std::string invalid = "model view: invalid name or placement";
    const std::string basis = "model view: the orientation is not a valid view basis";
    // Some accepted cases mark where a refusal begins. The smallest positive double still counts
    // as a positive scale. A sight leaning 0.000001 towards right passes and 0.00001 does not; a
    // length of 2 passes and 0.7 does not. "No geometry" means that no finite point is left, "no
    // drawable edges" that no polyline keeps two of them. In the last case 1e300 * 1e10 goes
    // beyond the range of a double.
    const std::vector<Case> cases{
        {"A", good, 0, front_definition(), {0, 0}, scale},
        {"A", good, -1, front_definition(), {0, 0}, scale},
        {"A", good, kNaN, front_definition(), {0, 0}, scale},
        {"A", good, kInf, front_definition(), {0, 0}, scale},
        {"A", good, std::numeric_limits<double>::denorm_min(), front_definition(), {0, 0}, ""},
        {"   ", good, 1, front_definition(), {0, 0}, invalid},
        {"\xE2\x80\x83", good, 1, front_definition(), {0, 0}, invalid},  // an em space only
        {"A\tB", good, 1, front_definition(), {0, 0}, invalid},
        {"A\xC2\x85"
         "B",
         good,
         1,
         front_definition(),
         {0, 0},
         invalid},  // U+0085
        {"A\x7F", good, 1, front_definition(), {0, 0}, invalid},
        {" Front ", good, 1, front_definition(), {0, 0}, ""},
        {"A", good, 1, front_definition(), {kInf, 0}, invalid},
        {"A", good, 1, front_definition(), {0, kNaN}, invalid},
        {"A", good, 1, with_sight({0, 0.7, 0}), {0, 0}, basis},
        {"A", good, 1, with_sight({0.000001, 1, 0}), {0, 0}, ""},
        {"A", good, 1, with_sight({0.00001, 1, 0}), {0, 0}, basis},
        {"A", good, 1, with_sight({0, kNaN, 1}), {0, 0}, basis},
        {"A", good, 1, with_sight({0, 0, 2}), {0, 0}, ""},  // need not be unit length
        {"A",
         {{{{kNaN, 0}, {1, kNaN}}, false}},
         1,
         front_definition(),
         {0, 0},
         "model view: the model projects no geometry"},
        {"A", {}, 1, front_definition(), {0, 0}, "model view: the model projects no geometry"},
        {"A",
         {{{{0, 0}, {kNaN, 1}}, false}, {{{5, 5}, {kInf, 1}}, true}},
         1,
         front_definition(),
         {0, 0},
         "model view: the model projects no drawable edges"},
        {"A",
         {{{{1e300, 0}, {1.5e300, 1}}, false}},
         1e10,
         front_definition(),
         {0, 0},
         "model view: placement overflowed"},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh page, so an accepted case cannot hide what a later refusal
        // leaves behind. The NOTES layer and view 2 are there to notice changes to existing
        // content.
        DrawingSheet sheet{{Layer{"NOTES", {}}}};
        std::vector<DrawingView> views{view_with_edges(2, {})};
        const DrawingSheet sheet_before = sheet;
        const auto views_before = views;
        const auto placed = add_model_view(sheet, views, c.name, c.projection, c.scale, c.definition, c.placement);
        // An accepted case only has to add its view; the continue skips the comparison with the
        // earlier page, which would fail here. The error in the message is read only when the
        // expectation fails.
        if (c.message.empty()) {
            EXPECT_TRUE(placed) << c.name << ": " << placed.error().to_string();
            EXPECT_EQ(views.size(), 2u);
            continue;
        }
        ASSERT_FALSE(placed) << c.name;
        EXPECT_EQ(placed.error().to_string(), c.message) << c.name;
        // The layers and the views are compared separately, because a placement writes to both and
        // a refusal must come before either write.
        EXPECT_EQ(sheet, sheet_before) << c.message;
        EXPECT_EQ(views, views_before) << c.message;
    }
}

// ---- views beside a parent ----

TEST(PageViewProjection, ProjectedViewsStartOnePaperGapBesideTheParent) {
    // Parent box (0, 0) to (40, 20); the projection's box (-5, -3) to (5, 3), 10 x 6.
    const std::vector<HlrPolyline> projection{{{{-5, -3}, {5, 3}}, false}, {{{-5, 3}, {5, -3}}, true}};
    // One side and sheet scale, with the point where the centre of the new view's box must lie.
    struct Case {
        ProjectionSide side;
        double sheet_scale;
        Point2 centre;
    };
    // The gap above or below the parent is 31.9 / sheet scale, beside it 36.4 / sheet scale, and
    // at least 20. Scale 2 gives 15.95 and scale 4 gives 9.1, so both become 20, while scale 0.5
    // gives 63.8. The gap lies between the two boxes, so half the new view's size is added: 3
    // vertically, 5 horizontally. The diagonal view uses 36.4 in both directions.
    const std::vector<Case> cases{
        {ProjectionSide::Up, 1, {20, 20 + 31.9 + 3}},
        {ProjectionSide::Up, 2, {20, 20 + 20 + 3}},  // never less than 20
        {ProjectionSide::Up, 0.5, {20, 20 + 63.8 + 3}},
        {ProjectionSide::Down, 1, {20, 0 - 31.9 - 3}},
        {ProjectionSide::Left, 1, {0 - 36.4 - 5, 10}},
        {ProjectionSide::Right, 1, {40 + 36.4 + 5, 10}},
        {ProjectionSide::Right, 4, {40 + 20 + 5, 10}},
        {ProjectionSide::Diagonal, 1, {40 + 36.4 + 5, 20 + 36.4 + 3}},
    };
    for (const Case& c : cases) {
        DrawingSheet sheet;
        // The parent has the id 4 although it is the first in the list, so mixing up an id and an
        // index would show.
        std::vector<DrawingView> views{view_with_edges(4, {{{0, 0}, {40, 20}}})};
        // The scale of 1.5 is only recorded in the view: the edges below still lie 5 and 3 from
        // the centre, not 7.5 and 4.5. The caller must hand over a projection that already has its
        // final size.
        const auto id = add_projected_view(sheet, views, "", projection, 1.5, 4, c.side, c.sheet_scale);
        ASSERT_TRUE(id) << id.error().to_string();
        EXPECT_EQ(*id, 5u);
        ASSERT_EQ(views.size(), 2u);
        const DrawingView& view = views[1];
        EXPECT_EQ(view.name, "") << "the name is taken as it is";
        EXPECT_EQ(view.scale, 1.5);
        EXPECT_EQ(view.projected, (ProjectedViewSpec{4, c.side}));
        EXPECT_FALSE(view.auxiliary || view.model_view);
        ASSERT_EQ(view.edges.size(), 2u);
        EXPECT_NEAR(view.edges[0].points[0].x, c.centre.x - 5, 1e-9) << int(c.side) << " at " << c.sheet_scale;
        EXPECT_NEAR(view.edges[0].points[0].y, c.centre.y - 3, 1e-9) << int(c.side) << " at " << c.sheet_scale;
        EXPECT_FALSE(view.edges[1].visible);
        ASSERT_EQ(sheet.layers.size(), 2u);
        // The visible polyline is the only entity on the first layer, and the hidden one goes to a
        // layer of its own.
        EXPECT_EQ(sheet.layers[0].entities,
                  (std::vector<DrawingEntity>{de::Polyline{view.edges[0].points, false, std::nullopt, {}}}));
        EXPECT_EQ(sheet.layers[1].name, "HIDDEN");
    }
}

// Covers the search for free room. The first candidate above the parent is the box (15, 51.9) to
// (25, 57.9), and view 2 crosses it at y = 54.9.
TEST(PageViewProjection, AViewInTheWayPushesTheNewViewOnByOneStep) {
    const std::vector<HlrPolyline> projection{{{{-5, -3}, {5, 3}}, false}};
    DrawingSheet sheet;
    // A small view right where the first candidate above the parent would go.
    std::vector<DrawingView> views{view_with_edges(1, {{{0, 0}, {40, 20}}}),
                                   view_with_edges(2, {{{19, 54.9}, {21, 54.9}}})};
    // Parent 1, its edge 0 and the direction (0, 0, 1) come back in the view's definition below;
    // the side and the sheet scale only decide where the view goes.
    const auto id = add_auxiliary_view(sheet, views, "VIEW A", projection, 1, 1, 0, {0, 0, 1}, ProjectionSide::Up, 1);
    ASSERT_TRUE(id) << id.error().to_string();
    EXPECT_EQ(*id, 3u);
    const DrawingView& view = views.back();
    // The first centre is 20 + 31.9 + 3 = 54.9. One more step of 31.9 brings it to 86.8, and the
    // lower edge lies 3 below that, at 83.8. The view moves only away from the parent, so x stays
    // at 20 - 5 = 15.
    EXPECT_NEAR(view.edges[0].points[0].y, 54.9 + 31.9 - 3, 1e-9);
    EXPECT_NEAR(view.edges[0].points[0].x, 15, 1e-9);
    EXPECT_EQ(view.auxiliary, (AuxiliaryViewSpec{1, 0, {0, 0, 1}}));
    EXPECT_FALSE(view.projected || view.model_view);
}

// The two functions share their checks but not their message prefix, so most refusals are tried on
// both; the picked edge exists only for auxiliary views.
TEST(PageViewProjection, ViewsBesideAParentRefuseAndLeaveThePageAsItWas) {
    const std::vector<HlrPolyline> good{{{{0, 0}, {4, 4}}, false}};
    // Each polyline keeps a single finite point. That is enough for a box but not for an edge, so
    // the refusal differs from the one for a projection without any finite point.
    const std::vector<HlrPolyline> points_only{{{{0, 0}, {kNaN, 4}}, false}, {{{1, 1}}, true}};
    struct Case {
        bool auxiliary;
        double scale;
        ViewId parent;
        // Index into the parent's edges, used only by auxiliary cases. View 3 has the edges 0 and
        // 1, so 2 is the first index refused. View 6 is asked for its existing edge 0, so that its
        // case gets as far as the missing box.
        std::uint64_t edge;
        std::vector<HlrPolyline> projection;
        std::string message;
    };
    // Views: 3 with two edges, 6 without a finite point, the largest id for the exhausted case.
    const std::vector<Case> cases{
        {true, 0, 3, 0, good, "auxiliary view: scale must be finite and positive"},
        {false, kInf, 3, 0, good, "projected view: scale must be finite and positive"},
        {false, -2, 3, 0, good, "projected view: scale must be finite and positive"},
        {true, 1, 9, 0, good, "auxiliary view: parent view no longer exists"},
        {false, 1, 9, 0, good, "projected view: parent view no longer exists"},
        {true, 1, 3, 2, good, "auxiliary view: picked edge no longer exists"},
        {true, 1, 6, 0, good, "auxiliary view: parent view has no geometry"},
        {false, 1, 6, 0, good, "projected view: parent view has no geometry"},
        {true, 1, 3, 1, {{{{kNaN, 0}}, false}}, "auxiliary view: projection produced no geometry"},
        {false, 1, 3, 0, {}, "projected view: projection produced no geometry"},
        {true, 1, 3, 1, points_only, "auxiliary view: projection produced no visible geometry"},
        {false, 1, 3, 0, points_only, "projected view: projection produced no visible geometry"},
    };
    for (const Case& c : cases) {
        // The layer VISIBLE already exists with one entity, so a refusal that came after drawing
        // had begun would be seen as an addition to it.
        DrawingSheet sheet{{Layer{"VISIBLE", {de::Line{}}}}};
        std::vector<DrawingView> views{view_with_edges(3, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}),
                                       view_with_edges(6, {{{kInf, 0}, {0, -kInf}}})};
        const DrawingSheet sheet_before = sheet;
        const auto views_before = views;
        // The edge index and the direction go only to the auxiliary call; a projected view is tied
        // to its parent by the side alone.
        const auto id = c.auxiliary ? add_auxiliary_view(sheet, views, "V", c.projection, c.scale, c.parent, c.edge,
                                                         {1, 0, 0}, ProjectionSide::Right, 1)
                                    : add_projected_view(sheet, views, "V", c.projection, c.scale, c.parent,
                                                         ProjectionSide::Right, 1);
        ASSERT_FALSE(id) << c.message;
        EXPECT_EQ(id.error().to_string(), c.message);
        EXPECT_EQ(sheet, sheet_before) << c.message;
        EXPECT_EQ(views, views_before) << c.message;
    }

    // The last edge index passes; the ids are used up.
    DrawingSheet sheet;
    std::vector<DrawingView> views{view_with_edges(3, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}})};
    EXPECT_TRUE(add_auxiliary_view(sheet, views, "V", good, 1, 3, 1, {1, 0, 0}, ProjectionSide::Left, 1));
    // Parent, edge and projection are still valid at this point, so the used-up ids are the only
    // reason left for both refusals.
    views.push_back(view_with_edges(kMaxId, {}));
    EXPECT_EQ(
        add_auxiliary_view(sheet, views, "V", good, 1, 3, 1, {1, 0, 0}, ProjectionSide::Left, 1).error().to_string(),
        "auxiliary view: view identifiers exhausted");
    EXPECT_EQ(add_projected_view(sheet, views, "V", good, 1, 3, ProjectionSide::Left, 1).error().to_string(),
              "projected view: view identifiers exhausted");
}

// Runs two placements in a row on real projections: the id returned for the front view becomes the
// parent of the top view. The hand-made boxes above cannot show that the kernel's edges line up as
// well.
TEST(PageViewProjection, ATopViewOfARealPartProjectedAboveItsFrontView) {
    const auto kernel = std::make_shared<OcctKernel>();
    const ShapeHandle part = l_part(*kernel);
    const std::vector<ShapeHandle> shapes{part};
    ModelViewSpec front = front_definition();
    ModelViewSpec top = front_definition();
    // Looking down along -z while right stays x gives both views the same horizontal axis, which
    // is what lets the top view stand exactly over the front view.
    top.sight = {0, 0, -1};
    const auto front_edges = model_view_projection(*kernel, shapes, front);
    auto top_edges = model_view_projection(*kernel, shapes, top);
    ASSERT_TRUE(front_edges && top_edges);

    DrawingSheet sheet;
    std::vector<DrawingView> views;
    const auto parent = add_model_view(sheet, views, "Front", *front_edges, 2, front, {150, 100});
    ASSERT_TRUE(parent);
    // add_model_view scales the projection itself, but add_projected_view takes it as it stands.
    // Without this loop the top view would be 40 wide instead of 80, although the view records
    // scale 2.
    for (HlrPolyline& polyline : *top_edges)
        for (Vec2& p : polyline.points) p = {2 * p[0], 2 * p[1]};  // at the parent's scale
    const auto id = add_projected_view(sheet, views, "Top", *top_edges, 2, parent->id, ProjectionSide::Up, 1);
    ASSERT_TRUE(id) << id.error().to_string();

    // Front spans x 0..40 and z 0..8; top spans x 0..40 and y 0..30, both at scale 2.
    double parent_top = -kInf, lo_x = kInf, lo_y = kInf, hi_x = -kInf;
    for (const ViewEdge& e : views[0].edges)
        for (const Point2& p : e.points) parent_top = std::max(parent_top, p.y);
    for (const ViewEdge& e : views[1].edges)
        for (const Point2& p : e.points)
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y);
    // The front view is 8 * 2 = 16 high and centred on y = 100, so its top lies at 108. The top
    // view's lower edge follows one gap higher, at 108 + 31.9 = 139.9.
    EXPECT_NEAR(parent_top, 100 + 8, 1e-6);
    EXPECT_NEAR(lo_y, parent_top + 31.9, 1e-6);
    EXPECT_NEAR((lo_x + hi_x) / 2, 150, 1e-6) << "centred over its parent";
    EXPECT_NEAR(hi_x - lo_x, 80, 1e-6);
    kernel->release_shape(part);
}

// ---- section views ----

HlrPolyline rectangle(Point2 lo, Point2 hi) {
    // Repeats the first point to close the outline. It starts at the lower-left corner, so
    // points[0] and points[2] of the placed edge are the lower-left and upper-right corners that
    // the tests read.
    return {{{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}}, false};
}
std::vector<std::vector<CapLoop>> rectangle_cap(Point2 lo, Point2 hi) {
    // One group with one loop of four corners. Unlike the polyline above, the loop does not repeat
    // its first point.
    return {{{{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}}};
}

// Counts the lines with both ends inside the box, border included and without any tolerance. Lines
// that only cross the box and entities of other types do not count, so a hatch must lie wholly
// within its view to be found.
std::size_t lines_within(const Layer& layer, Point2 lo, Point2 hi) {
    return std::ranges::count_if(layer.entities, [&](const DrawingEntity& e) {
        const auto* line = std::get_if<de::Line>(&e);
        auto inside = [&](Point2 p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
        return line && inside(line->start) && inside(line->end);
    });
}

TEST(PageViewProjection, ASectionPlacedAndCutAgainKeepsItsCornerIdAndPlace) {
    // Another view far off, with a hatch line of its own that must survive the re-cut.
    DrawingSheet sheet{{Layer{"SECTION_HATCH", {de::Line{{405, 405}, {410, 405}}}}}};
    std::vector<DrawingView> views{view_with_edges(4, {{{400, 400}, {420, 410}}})};
    std::vector<HlrPolyline> first{rectangle({-30, -20}, {30, 20}), {{{0, -20}, {0, 20}}, true}};
    // A section is shifted by its placement as it stands, not centred on it: (-30, -20) goes to
    // (170, 80) and (30, 20) to (230, 120).
    const auto id = add_section_view(sheet, views, "SECTION A-A", first, rectangle_cap({-30, -20}, {30, 20}), 5,
                                     std::numbers::pi / 4, {200, 100}, Plane::xy(), {});
    ASSERT_TRUE(id) << id.error().to_string();
    EXPECT_EQ(*id, 5u);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].scale, 1.0);
    // The stored placement is not the (200, 100) passed in but a point 10 left of and 10 below the
    // corner of the drawn box.
    EXPECT_EQ(views[1].section->placement, (Point2{160, 70}));
    ASSERT_EQ(views[1].edges.size(), 1u) << "a hidden edge is not drawn";
    EXPECT_EQ(views[1].edges[0].points[0], (Point2{170, 80}));
    ASSERT_TRUE(layer_named(sheet, "HIDDEN"));
    // The HIDDEN layer is still created, but the hidden polyline goes neither there nor into the
    // view's edges.
    EXPECT_TRUE(layer_named(sheet, "HIDDEN")->entities.empty());
    // The label stands at the left edge of the box, 7 below its lower side: 80 - 7 = 73.
    const de::Text label{{170, 73}, "SECTION A-A", 3, 0, TextRole::Auto};
    EXPECT_EQ(layer_named(sheet, "NOTES")->entities, (std::vector<DrawingEntity>{label}));
    const std::size_t first_hatch = lines_within(*layer_named(sheet, "SECTION_HATCH"), {170, 80}, {230, 120});
    EXPECT_GT(first_hatch, 0u);
    // The extra one is the far view's line at (405, 405). Any other surplus would mean hatch drawn
    // outside the section's box.
    EXPECT_EQ(layer_named(sheet, "SECTION_HATCH")->entities.size(), first_hatch + 1);

    // The model grew: the new geometry's lower-left corner lands where the old one was.
    const std::vector<HlrPolyline> second{rectangle({-40, -20}, {30, 25})};
    const auto recut =
        recut_section_view(sheet, views, {}, 5, "SECTION A-A", second, rectangle_cap({-40, -20}, {30, 25}), 5,
                           std::numbers::pi / 4, Plane::xy(), {});
    ASSERT_TRUE(recut) << recut.error().to_string();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].id, 4u);
    EXPECT_EQ(views[1].id, 5u);
    EXPECT_EQ(views[1].edges.size(), 1u);
    // The new corner (-40, -20) must land on the old (170, 80), which takes a shift of (210, 100)
    // instead of (200, 100). Reusing the first placement would have put the corner at (160, 80).
    EXPECT_EQ(views[1].edges[0].points[0], (Point2{170, 80})) << "moved by (210, 100)";
    // The growth goes right and up from the kept corner: (30, 25) + (210, 100) = (240, 125).
    EXPECT_EQ(views[1].edges[0].points[2], (Point2{240, 125}));
    EXPECT_EQ(views[1].section->placement, (Point2{160, 70}));
    EXPECT_EQ(layer_named(sheet, "NOTES")->entities, (std::vector<DrawingEntity>{label})) << "one label, in place";
    EXPECT_EQ(layer_named(sheet, "VISIBLE")->entities,
              (std::vector<DrawingEntity>{de::Polyline{views[1].edges[0].points, false, std::nullopt, {}}}))
        << "the old edges are gone";
    // The hatch is the other view's line and exactly what the new cut alone gets.
    DrawingSheet alone;
    // A second, empty page receives the same cut by a plain placement at (210, 100), the shift
    // that the re-cut must have found.
    std::vector<DrawingView> alone_views;
    ASSERT_TRUE(add_section_view(alone, alone_views, "SECTION A-A", second, rectangle_cap({-40, -20}, {30, 25}), 5,
                                 std::numbers::pi / 4, {210, 100}, Plane::xy(), {}));
    // The order matters in this comparison: the old hatch is taken out, the other view's line
    // moves to the front, and the new hatch is appended after it.
    std::vector<DrawingEntity> expected_hatch{de::Line{{405, 405}, {410, 405}}};
    const auto& new_hatch = layer_named(alone, "SECTION_HATCH")->entities;
    expected_hatch.insert(expected_hatch.end(), new_hatch.begin(), new_hatch.end());
    EXPECT_EQ(layer_named(sheet, "SECTION_HATCH")->entities, expected_hatch);
    // With equal counts the test could hardly tell a replaced hatch from one left in place, so the
    // two cuts must differ.
    EXPECT_NE(new_hatch.size(), first_hatch);
}

TEST(PageViewProjection, CuttingASectionAgainLeavesTheLinesOfTheViewsBesideIt) {
    // SECTION A-A spans (170, 80)-(230, 120); B-B stands 5 mm to its right with a hatch at the same
    // angle, C-C 5 mm below it hatched the other way: both lie within 10 mm of A-A's box.
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    // Places the same 60 by 40 rectangle each time, so a view reaches 30 and 20 to each side of
    // the given point. At (265, 100) it starts at x = 235, and at (200, 55) it ends at y = 75,
    // each 5 from A-A's box.
    const auto place = [&](const char* name, Point2 at, double angle) {
        const auto id = add_section_view(sheet, views, name, {{rectangle({-30, -20}, {30, 20})}},
                                         rectangle_cap({-30, -20}, {30, 20}), 5, angle, at, Plane::xy(), {});
        EXPECT_TRUE(id) << id.error().to_string();
    };
    place("SECTION A-A", {200, 100}, std::numbers::pi / 4);
    place("SECTION B-B", {265, 100}, std::numbers::pi / 4);
    place("SECTION C-C", {200, 55}, 3 * std::numbers::pi / 4);
    ASSERT_EQ(views.size(), 3u);
    const auto& hatch = layer_named(sheet, "SECTION_HATCH")->entities;
    // A-A is placed first and its hatch lies wholly in its box, so these lines stand at the front
    // of the layer and their number is also the index where the neighbours' hatch begins.
    const std::size_t own = lines_within(*layer_named(sheet, "SECTION_HATCH"), {170, 80}, {230, 120});
    ASSERT_GT(own, 0u);
    // This has to be a copy: hatch refers to the layer itself, which the re-cut below changes.
    const std::vector<DrawingEntity> neighbours(hatch.begin() + static_cast<std::ptrdiff_t>(own), hatch.end());
    ASSERT_FALSE(neighbours.empty());
    // Guards the fixture: the box widened by 10 on each side must really catch foreign lines, or a
    // re-cut that clears by distance alone would pass as well.
    ASSERT_GT(lines_within(*layer_named(sheet, "SECTION_HATCH"), {160, 70}, {240, 130}), own)
        << "some of the neighbours' hatch lies within 10 mm of A-A's box";
    const std::vector<DrawingEntity> neighbour_edges{de::Polyline{views[1].edges[0].points, false, std::nullopt, {}},
                                                     de::Polyline{views[2].edges[0].points, false, std::nullopt, {}}};

    const std::vector<HlrPolyline> smaller{rectangle({-20, -10}, {20, 10})};
    ASSERT_TRUE(recut_section_view(sheet, views, {}, views[0].id, "SECTION A-A", smaller,
                                   rectangle_cap({-20, -10}, {20, 10}), 5, std::numbers::pi / 4, Plane::xy(), {}));

    // The reference for the new hatch. The corner (-20, -10) has to land on (170, 80) again, so
    // the plain placement goes to (190, 90).
    DrawingSheet alone;
    std::vector<DrawingView> alone_views;
    ASSERT_TRUE(add_section_view(alone, alone_views, "SECTION A-A", smaller, rectangle_cap({-20, -10}, {20, 10}), 5,
                                 std::numbers::pi / 4, {190, 90}, Plane::xy(), {}));
    // A-A's hatch stood first before the re-cut and is appended last after it, so the neighbours
    // now lead. The edges on VISIBLE change their order in the same way.
    std::vector<DrawingEntity> expected_hatch = neighbours;
    const auto& recut_hatch = layer_named(alone, "SECTION_HATCH")->entities;
    expected_hatch.insert(expected_hatch.end(), recut_hatch.begin(), recut_hatch.end());
    EXPECT_EQ(layer_named(sheet, "SECTION_HATCH")->entities, expected_hatch) << "only A-A's own hatch was replaced";
    std::vector<DrawingEntity> expected_edges = neighbour_edges;
    // A-A is still views[0]: the re-cut moves its line work to the end of the layer but keeps the
    // view's place in the list.
    expected_edges.push_back(de::Polyline{views[0].edges[0].points, false, std::nullopt, {}});
    EXPECT_EQ(layer_named(sheet, "VISIBLE")->entities, expected_edges);
    EXPECT_EQ(layer_named(sheet, "NOTES")->entities.size(), 3u) << "each view keeps one label";
}

TEST(PageViewProjection, ASectionThatCannotBeCutAgainLeavesThePageAsItWas) {
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    // The first section on an empty page gets the id 0, which the cases below use to reach it.
    ASSERT_TRUE(add_section_view(sheet, views, "SECTION A-A", {{rectangle({0, 0}, {10, 10})}},
                                 rectangle_cap({0, 0}, {10, 10}), 2, 0, {0, 0}, Plane::xy(), {}));
    views.push_back(view_with_edges(8, {{{50, 50}, {60, 60}}}));
    views.back().name = "SECTION B-B";
    views.back().section = SectionViewSpec{};
    // A section whose cutting line was drawn on a view (here view 0) cannot be given a new cut
    // this way. The refusal names the view by its own name, SECTION B-B, although the call passes
    // SECTION A-A.
    views.back().section->line = SectionLineSpec{0, {1, 0, 0}};
    const std::vector<HlrPolyline> good{rectangle({0, 0}, {20, 20})};
    struct Case {
        ViewId id;
        std::vector<HlrPolyline> projection;
        std::vector<std::vector<CapLoop>> caps;
        std::string message;
    };
    // The last three cases reach section 0 and fail on the new cut itself: no finite point, no cap
    // to hatch, and an edge of zero length. The old line work must still be there after each of
    // them.
    const std::vector<Case> cases{
        {3, good, rectangle_cap({0, 0}, {20, 20}), "The section view no longer exists"},
        {8, good, rectangle_cap({0, 0}, {20, 20}),
         "SECTION B-B's cutting line was drawn on a view; delete it and draw the line again to change its cut"},
        {0, {{{{kNaN, 0}, {1, kNaN}}, false}}, rectangle_cap({0, 0}, {20, 20}), "section view: no projected geometry"},
        {0, good, {}, "section hatch: no cap face groups"},
        {0,
         {{{{0, 0}, {0, 0}}, false}},
         rectangle_cap({0, 0}, {20, 20}),
         "section view: no nondegenerate projected edges"},
    };
    for (const Case& c : cases) {
        // Each case works on copies, so the page built above stays the reference for all the
        // comparisons.
        DrawingSheet page_sheet = sheet;
        std::vector<DrawingView> page_views = views;
        const auto recut = recut_section_view(page_sheet, page_views, {}, c.id, "SECTION A-A", c.projection, c.caps, 2,
                                              0, Plane::xy(), {});
        ASSERT_FALSE(recut) << c.message;
        EXPECT_EQ(recut.error().to_string(), c.message);
        EXPECT_EQ(page_sheet, sheet) << c.message;
        EXPECT_EQ(page_views, views) << c.message;
    }
}

// ---- flat-pattern views ----

FlatPattern rectangle_pattern(double w, double h) {
    // The outline's lower-left corner is (0, 0), so at scale s a point p is drawn at s * p +
    // placement. The first outline_loop_count loops form the outline; a test may append cutouts
    // after them.
    FlatPattern pattern;
    pattern.loops = {FlatLoop{{{0, 0}, {w, 0}, {w, h}, {0, h}}, true}};
    pattern.outline_loop_count = 1;
    return pattern;
}

TEST(PageViewProjection, FlatPatternOfADevelopedPlate) {
    cad::test::DevelopPlate plate;
    plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    const auto pattern = plate.develop();
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    // The same pattern drawn on its own, in its own coordinates, gives the reference for layers,
    // entity order and positions.
    const auto drawn = flat_pattern_drawing(*pattern);
    ASSERT_TRUE(drawn);
    double min_x = kInf, min_y = kInf;
    // The corner that is moved to the placement is the minimum over all loops, and it need not be
    // a point of the pattern.
    for (const FlatLoop& loop : pattern->loops)
        for (const Vec2& p : loop.points) min_x = std::min(min_x, p[0]), min_y = std::min(min_y, p[1]);

    DrawingSheet sheet{{Layer{"TITLE", {}}}};
    std::vector<DrawingView> views;
    const auto id = add_flat_pattern_view(sheet, views, "Flat Pattern", *pattern, 0.5, {20, 40});
    ASSERT_TRUE(id) << id.error().to_string();
    EXPECT_EQ(*id, 1u) << "the first view of an empty page";
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].name, "Flat Pattern");
    EXPECT_EQ(views[0].scale, 0.5);
    EXPECT_FALSE(views[0].model_view || views[0].projected || views[0].auxiliary || views[0].section);

    // The pattern's own layers, moved, after the page's; then the label layer.
    ASSERT_EQ(sheet.layers.size(), 1 + drawn->layers.size() + 1);
    for (std::size_t i = 0; i < drawn->layers.size(); ++i) {
        const Layer& moved = sheet.layers[1 + i];
        ASSERT_EQ(moved.name, drawn->layers[i].name);
        ASSERT_EQ(moved.entities.size(), drawn->layers[i].entities.size());
        // Only lines are compared by position, x at the start and y at the end; entities of other
        // types are covered here by the count alone. The move is 0.5 * (p - min) + placement.
        for (std::size_t k = 0; k < moved.entities.size(); ++k)
            if (const auto* line = std::get_if<de::Line>(&drawn->layers[i].entities[k])) {
                const auto& placed = std::get<de::Line>(moved.entities[k]);
                EXPECT_NEAR(placed.start.x, 0.5 * (line->start.x - min_x) + 20, 1e-9);
                EXPECT_NEAR(placed.end.y, 0.5 * (line->end.y - min_y) + 40, 1e-9);
            }
    }
    // The label is the view's name in capitals, 22 below the placement: 40 - 22 = 18. The offset
    // does not follow the view's scale.
    EXPECT_EQ(sheet.layers.back(),
              (Layer{"VIEW_LABELS", {de::Text{{20, 18}, "FLAT PATTERN", 2.5, 0, TextRole::Auto}}}));

    // The view's edges are the moved profile, its lower-left corner on the placement.
    const Layer& profile = sheet.layers[1];
    ASSERT_EQ(profile.name, "PROFILE");
    // One edge for each profile entity holds here; a profile with arcs has fewer edges, as the
    // next test shows.
    ASSERT_EQ(views[0].edges.size(), profile.entities.size());
    double lo_x = kInf, lo_y = kInf;
    for (const ViewEdge& e : views[0].edges) {
        EXPECT_TRUE(e.visible);
        for (const Point2& p : e.points) lo_x = std::min(lo_x, p.x), lo_y = std::min(lo_y, p.y);
    }
    EXPECT_NEAR(lo_x, 20, 1e-6);
    EXPECT_NEAR(lo_y, 40, 1e-6);

    // Through the drawing's placement, the page records the view.
    DrawingDocument document;
    // The document starts without views, like the page above, so the projector must give the same
    // id 1 and the views can be compared as a whole.
    document.sheets.resize(1);
    PageViewProjectors projectors;
    const auto placed =
        project_flat_pattern_layers(SheetFormatStyle::Legacy, document, 20, 40, *pattern, 0.5, projectors);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(placed->document.sheets[0].flat_pattern_view, (FlatPatternViewSpec{1, {20, 40}, 0.5}));
    EXPECT_EQ(placed->document.sheets[0].views, views);
}

TEST(PageViewProjection, FlatPatternEntitiesMoveAndTheProfileGivesEdges) {
    // The far corner of a 300 x 120 outline at scale 0.5 from (20, 40).
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    // The far corner goes to 300 * 0.5 + 20 = 170 and 120 * 0.5 + 40 = 100.
    ASSERT_TRUE(add_flat_pattern_view(sheet, views, "Flat Pattern", rectangle_pattern(300, 120), 0.5, {20, 40}));
    ASSERT_EQ(views[0].edges.size(), 1u);
    // Searches all the points, so the test does not depend on the corner where the profile starts.
    EXPECT_TRUE(std::ranges::find(views[0].edges[0].points, Point2{170, 100}) != views[0].edges[0].points.end());
    EXPECT_TRUE(std::ranges::find(views[0].edges[0].points, Point2{20, 40}) != views[0].edges[0].points.end());

    // A circle, an arc and a text on a profile the drawing made, placed at scale 2 from the
    // outline's corner (0, 0): the circle is scaled about the origin, gives 33 points; the arc
    // and the text give no edge.
    FlatPattern with_hole = rectangle_pattern(40, 40);
    with_hole.holes.push_back(FlatHole{{10, 10}, 1, 5});
    FlatLoop hole_loop;
    for (int i = 0; i < 64; ++i)
        hole_loop.points.push_back(
            {10 + 5 * std::cos(2 * std::numbers::pi * i / 64), 10 + 5 * std::sin(2 * std::numbers::pi * i / 64)});
    // The hole's loop becomes loop 1, a 64-sided polygon of radius 5 around (10, 10); the slot's
    // becomes loop 2. The indices in cutout_loops depend on this order of appending, with the
    // outline as loop 0.
    with_hole.loops.push_back(hole_loop);
    with_hole.slots.push_back(FlatSlot{{20, 30}, 2, 4, 10, 0});
    // The loop covers only the straight part of the slot, 10 by 4 around (20, 30). The round ends
    // are centred on its short sides at x = 15 and x = 25.
    with_hole.loops.push_back(FlatLoop{{{15, 28}, {25, 28}, {25, 32}, {15, 32}}, true});
    with_hole.cutout_loops = {1, 2};
    DrawingSheet direct;
    std::vector<DrawingView> direct_views;
    const auto id = add_flat_pattern_view(direct, direct_views, "Flat Pattern", with_hole, 2, {0, 0});
    ASSERT_TRUE(id) << id.error().to_string();
    const Layer* profile = layer_named(direct, "PROFILE");
    ASSERT_TRUE(profile);
    const auto circle = std::ranges::find_if(
        profile->entities, [](const DrawingEntity& e) { return std::holds_alternative<de::Circle>(e); });
    ASSERT_NE(circle, profile->entities.end()) << "the hole is drawn as a circle";
    // Scale 2 from the corner (0, 0) takes the centre (10, 10) to (20, 20) and the radius 5 to 10.
    EXPECT_EQ(std::get<de::Circle>(*circle), (de::Circle{{20, 20}, 10}));
    // The number of points identifies the circle's edge: 32 segments with the first point repeated
    // at the end. The polygon's 64 points are not used for it.
    const auto circle_edge =
        std::ranges::find_if(direct_views[0].edges, [](const ViewEdge& e) { return e.points.size() == 33; });
    ASSERT_NE(circle_edge, direct_views[0].edges.end());
    const ViewEdge& edge = *circle_edge;
    // The edge starts at angle 0, at 20 + 10 = 30, and comes back there. Point 8 of 32 is a
    // quarter turn on, at (20, 30), which also shows that it runs counterclockwise.
    EXPECT_NEAR(edge.points.front().x, 30, 1e-12);
    EXPECT_NEAR(edge.points.front().y, 20, 1e-12);
    EXPECT_NEAR(edge.points.back().x, 30, 1e-12);
    EXPECT_NEAR(edge.points.back().y, 20, 1e-12);
    EXPECT_NEAR(edge.points[8].x, 20, 1e-12);
    EXPECT_NEAR(edge.points[8].y, 30, 1e-12);

    // The slot's ends are arcs: moved and scaled, but without an edge of their own.
    std::vector<de::Arc> arcs;
    for (const DrawingEntity& e : profile->entities)
        if (const auto* arc = std::get_if<de::Arc>(&e)) arcs.push_back(*arc);
    ASSERT_EQ(arcs.size(), 2u) << "the slot is drawn as a stadium";
    // The centre (25, 30) and the radius 2 are doubled to (50, 60) and 4, while the angle stays as
    // it was, since the placement only scales and shifts.
    EXPECT_EQ(arcs[0].center, (Point2{50, 60}));
    EXPECT_EQ(arcs[0].radius, 4);
    EXPECT_EQ(arcs[0].start_angle, -std::numbers::pi / 2);
    // The two arcs are the only profile entities without an edge; the outline, the circle and the
    // slot's straight sides give one each.
    EXPECT_EQ(direct_views[0].edges.size(), profile->entities.size() - 2);
}

TEST(PageViewProjection, ASecondFlatPatternAddsItsOwnLayersAndSharesTheLabels) {
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    ASSERT_TRUE(add_flat_pattern_view(sheet, views, "Flat Pattern", rectangle_pattern(10, 10), 1, {0, 0}));
    // A view of another kind holds the largest id, so the second pattern gets 7 although the first
    // one has 1.
    views.push_back(view_with_edges(6, {}));
    const auto second =
        add_flat_pattern_view(sheet, views, "Blech \xC3\xA4\xC3\x9F x", rectangle_pattern(10, 10), 1, {50, 60});
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 7u);
    EXPECT_EQ(views.back().name, "Blech \xC3\xA4\xC3\x9F x");
    std::vector<std::string> names;
    for (const Layer& layer : sheet.layers) names.push_back(layer.name);
    // The second pattern does not draw on the first one's PROFILE, BEND and NOTES but appends
    // layers of the same names; only VIEW_LABELS is reused. A lookup by name therefore finds the
    // first pattern's layers only.
    EXPECT_EQ(names, (std::vector<std::string>{"PROFILE", "BEND", "NOTES", "VIEW_LABELS", "PROFILE", "BEND", "NOTES"}));
    // Only ASCII letters become capitals: the final x turns into X, while the UTF-8 bytes of the
    // other letters stay as they are. The view itself keeps the name as given.
    EXPECT_EQ(sheet.layers[3].entities,
              (std::vector<DrawingEntity>{de::Text{{0, -22}, "FLAT PATTERN", 2.5, 0, TextRole::Auto},
                                          de::Text{{50, 38}, "BLECH \xC3\xA4\xC3\x9F X", 2.5, 0, TextRole::Auto}}));
}

TEST(PageViewProjection, FlatPatternRefusalsLeaveThePageAsItWas) {
    FlatPattern two_points;
    two_points.loops = {FlatLoop{{{0, 0}, {1, 0}}, true}};
    two_points.outline_loop_count = 1;
    // A pattern left at its defaults, without loops. It is refused for its contour roles, not for
    // its points.
    FlatPattern no_outline;
    FlatPattern infinite_point = rectangle_pattern(10, 10);
    infinite_point.loops[0].points[2] = {kInf, 10};
    struct Case {
        FlatPattern pattern;
        double scale;
        Point2 placement;
        std::string message;
    };
    const std::string scale = "flat-pattern view: scale must be finite and positive";
    const std::string placement = "flat-pattern view: placement must be finite";
    // The view checks scale and placement itself, under its own prefix; the last three cases have
    // valid values for both, so the pattern is the only thing left to refuse.
    const std::vector<Case> cases{
        {rectangle_pattern(10, 10), 0, {0, 0}, scale},
        {rectangle_pattern(10, 10), -0.5, {0, 0}, scale},
        {rectangle_pattern(10, 10), kNaN, {0, 0}, scale},
        {rectangle_pattern(10, 10), kInf, {0, 0}, scale},
        {rectangle_pattern(10, 10), 1, {kNaN, 0}, placement},
        {rectangle_pattern(10, 10), 1, {0, -kInf}, placement},
        // The drawing's own refusals come back as they are; it refuses every outline without
        // finite points before the view could.
        {two_points, 1, {0, 0}, "flat pattern requires finite closed contours"},
        {infinite_point, 1, {0, 0}, "flat pattern requires finite closed contours"},
        {no_outline, 1, {0, 0}, "flat pattern contour roles are invalid"},
    };
    for (const Case& c : cases) {
        // The label layer already exists and is empty, so a label written before the refusal would
        // show.
        DrawingSheet sheet{{Layer{"VIEW_LABELS", {}}}};
        std::vector<DrawingView> views{view_with_edges(4, {})};
        const DrawingSheet sheet_before = sheet;
        const auto views_before = views;
        const auto id = add_flat_pattern_view(sheet, views, "Flat Pattern", c.pattern, c.scale, c.placement);
        ASSERT_FALSE(id) << c.message;
        EXPECT_EQ(id.error().to_string(), c.message);
        EXPECT_EQ(sheet, sheet_before) << c.message;
        EXPECT_EQ(views, views_before) << c.message;
    }
    DrawingSheet sheet;
    std::vector<DrawingView> views{view_with_edges(kMaxId, {})};
    EXPECT_EQ(
        add_flat_pattern_view(sheet, views, "Flat Pattern", rectangle_pattern(10, 10), 1, {0, 0}).error().to_string(),
        "flat-pattern view: view identifiers exhausted");
    // With no layer there to begin with, this shows that the ids are checked before anything is
    // drawn.
    EXPECT_TRUE(sheet.layers.empty());
}

// ---- through the drawing's view placement ----

TEST(PageViewProjection, ProjectorsOfTheViewPlacement) {
    DrawingDocument document;
    document.sheets.resize(1);
    // An existing view with the id 2 makes the expected id 3, so the default of an empty page
    // cannot pass for it.
    document.sheets[0].views.push_back(view_with_edges(2, {{{0, 0}, {1, 0}}}));
    PageViewProjectors projectors;
    std::optional<ViewId> slot;
    ModelViewPlacementRequest request;
    request.name = "Model 1";
    request.source = {{{{-5, -1}, {5, 1}}, false}};
    request.scale = 2;
    request.view = front_definition();
    // The placement writes the new view's id through this pointer, so slot has to outlive the
    // call.
    request.placed_id = &slot;
    const auto placed = project_model_view_layers(SheetFormatStyle::Legacy, document, 100, 80, request, projectors);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(slot, 3u);
    // The origins are kept by view id, not by position in the list. The request's box is centred
    // on (0, 0), so the origin equals the placement (100, 80).
    EXPECT_EQ(placed->document.sheets[0].view_origins.at(3), (Point2{100, 80}));

    // The request is reused with one bad value. The page view's own message comes back as a plain
    // string behind the prefix that the drawing's placement adds.
    request.scale = 0;
    EXPECT_EQ(project_model_view_layers(SheetFormatStyle::Legacy, document, 100, 80, request, projectors).error(),
              "Model View placement failed: model view: scale must be finite and positive");

    SectionPlacementRequest section;
    // The surrounding spaces are dropped on this path, as the stored name below shows;
    // add_projected_view, in contrast, takes its name as it is.
    section.name = " SECTION A-A ";
    section.hatch_spacing = 2;
    section.projected_edges = {HlrPolyline{{{0, 0}, {10, 0}, {10, 10}}, false}};
    section.cut_regions = {{{{0, 0}, {10, 0}, {10, 10}}}};
    section.plane = Plane::xy();
    const auto cut = project_section_layers(SheetFormatStyle::Legacy, document, 50, 60, section, projectors);
    ASSERT_TRUE(cut) << cut.error();
    const DrawingSheetPage& page = cut->document.sheets[0];
    EXPECT_EQ(page.views.back().name, "SECTION A-A");
    // The request above sets no hatch angle, so the 45 degrees come from the placement.
    EXPECT_EQ(page.views.back().section->hatch_angle, std::numbers::pi / 4);
    // The section is shifted and not centred: its point (0, 0) lands on (50, 60), which is also
    // recorded as the view's origin.
    EXPECT_EQ(page.views.back().edges[0].points[0], (Point2{50, 60}));
    EXPECT_EQ(page.view_origins.at(page.views.back().id), (Point2{50, 60}));
    // Without cut regions there is nothing to hatch, and the section is refused although its edges
    // could be drawn.
    section.cut_regions.clear();
    EXPECT_EQ(project_section_layers(SheetFormatStyle::Legacy, document, 50, 60, section, projectors).error(),
              "Section placement failed: section hatch: no cap face groups");
}

}  // namespace
}  // namespace cad
