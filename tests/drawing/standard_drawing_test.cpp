/*
 * Builds standard drawings from blocks that the OCCT kernel really models and projects, then
 * checks the chosen scale and the marks, centerlines and callouts on the active sheet. The fixture
 * turns a block into projections and cylinders, and a local helper passes them to the library
 * together with the export check that accepts or rejects a scale. Tests may replace the cylinder
 * list or drop a projection before that call, to see what each input decides. Every case starts
 * from a fresh document, so nothing carries over between scales or lists.
 */
#include "drawing/standard_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "drawing/drawing_sheets.h"
#include "drawing/sheet_fit.h"
#include "features/eval_utils.h"
#include "file_io/pdf_export.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"

namespace cad {
namespace {

namespace ann = drawing_annotation;

// A block projected by the real kernel in the four standard orientations, with the cylinders
// its topology shows.
struct ProjectedPart {
    // One projection per orientation in the order front, top, right, isometric. The failure test
    // relies on the isometric one being last.
    StandardViewSource source;
    // Found in the body's topology, not in the projections, so a test can swap the list and keep
    // the views.
    std::vector<ModelCylinder> cylinders;
};

// GoogleTest makes a new fixture object for each test, so each has its own kernel; only the body
// id is shared.
class StandardDrawingOnKernel : public ::testing::Test {
protected:
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();

    // Unwraps a kernel result. A failure is recorded but does not stop the test, which goes on
    // with a default handle. The error text is read only when the check fails, as a successful
    // result has none.
    ShapeHandle ok(KernelResult<ShapeHandle> shape) {
        EXPECT_TRUE(shape) << shape.error().to_string();
        return shape.value_or(ShapeHandle{});
    }

    // A block from the origin to (length, depth, height), drilled through along z at the middle
    // of its top face with radius `hole` (none when 0).
    ProjectedPart block(double length, double depth, double height, double hole) {
        ShapeHandle body =
            ok(kernel->extrude(rectangle_profile(Plane{}, 0, length, 0, depth), ExtrudeParams{.distance = height}));
        if (hole > 0) {
            // The drill starts at z = -1 and is height + 2 long, so for a height of 20 it runs
            // from -1 to 21. Passing both faces by 1 keeps its ends from coinciding with them in
            // the cut.
            ShapeHandle drill =
                ok(kernel->extrude(circle_profile(Plane{.origin = {0, 0, -1}}, {length / 2, depth / 2}, hole),
                                   ExtrudeParams{.distance = height + 2}));
            body = ok(kernel->boolean(body, drill, BooleanOp::Cut));
        }
        ProjectedPart part;
        const std::pair<StandardViewOrientation, const char*> orientations[] = {
            {StandardViewOrientation::Front, "front"},
            {StandardViewOrientation::Top, "top"},
            {StandardViewOrientation::Right, "right"},
            {StandardViewOrientation::Isometric, "iso"},
        };
        for (const auto& [orientation, name] : orientations) {
            const StandardViewBasis basis = standard_view_basis(ViewFrames::Eye, orientation);
            // All four views look from the same origin at the same body and differ only in the
            // basis. A failed projection is recorded and gives a view without edges.
            auto lines = kernel->hlr_project_many({body}, HlrView{{0, 0, 0}, basis.right, basis.sight});
            EXPECT_TRUE(lines) << lines.error().to_string();
            TypedView view;
            view.name = name;
            view.orientation = orientation;
            for (const HlrPolyline& line : lines.value_or(std::vector<HlrPolyline>{})) {
                TypedViewEdge edge;
                edge.hidden = line.hidden;
                // Points are copied at model size; no scale is applied here, since choosing one is
                // the job of the code under test.
                for (const Vec2& p : line.points) edge.points.push_back({p[0], p[1]});
                view.edges.push_back(std::move(edge));
            }
            part.source.projections.push_back(std::move(view));
        }
        auto topology = kernel->topology(body);
        EXPECT_TRUE(topology) << topology.error().to_string();
        // The topology is listed under the shared id, which is how a callout can later be traced
        // back to this body.
        const std::pair<BodyId, TopologyDescription> bodies[] = {{kBody, topology.value_or(TopologyDescription{})}};
        part.cylinders = find_model_cylinders(bodies);
        return part;
    }

    // Generated anew in each run, so tests compare against this constant and not against a
    // literal.
    static inline const BodyId kBody = BodyId::new_id();
};

// A new document whose active sheet has the given format style and is otherwise left at its
// defaults.
DrawingDocument page_state(SheetFormatStyle style) {
    DrawingDocument document = new_drawing_document();
    document.sheets.at(document.active_sheet).format_style = style;
    return document;
}

// Looks up the active sheet on each call, in a mutable and a const form, so the helpers and the
// code under test look at the same page.
DrawingSheetPage& working(DrawingDocument& drawing) { return drawing.sheets.at(drawing.active_sheet); }
const DrawingSheetPage& working(const DrawingDocument& drawing) { return drawing.sheets.at(drawing.active_sheet); }

// A sheet that already has content: a note, a dimension, a scale of its own.
DrawingDocument filled_state(SheetFormatStyle style) {
    DrawingDocument state = page_state(style);
    ann::Note note;
    note.text = "old note";
    working(state).annotations.annotations = {note};
    working(state).dimensions = {Dimension{}};
    // The ladder starts at 1.0 and goes down, so 2 can never be a chosen scale: finding it
    // afterwards means the old value was left in place.
    working(state).pdf_options.scale = 2;
    return state;
}

// Needs a sheet with standard views, so call it only after a drawing was created; an orientation
// without a view throws.
ViewId view_of(const DrawingDocument& state, StandardViewOrientation orientation) {
    return working(state).standard_views->views.at(orientation);
}

// The standard drawing of `source` on the active sheet, the sheet checked as the PDF export
// checks it.
std::expected<double, std::string> create_standard_drawing(DrawingDocument& state, const StandardViewSource& source,
                                                           std::span<const ModelCylinder> cylinders) {
    // The cad:: qualifier names the library's four-argument function, not this helper. The check
    // judges the document it is handed, not `state`, and returns whether that sheet exports at its
    // scale. The result is the chosen scale or an error text.
    return cad::create_standard_drawing(state, source, cylinders, [](const DrawingDocument& d) {
        return sheet_exports_at_its_scale(working(d).format_style, d);
    });
}

// Copies the annotations of one type in sheet order, which the tests rely on when they index the
// result.
template <class T>
std::vector<T> annotations_of(const DrawingDocument& state) {
    std::vector<T> out;
    for (const DrawingAnnotation& a : working(state).annotations.annotations)
        if (const T* t = std::get_if<T>(&a)) out.push_back(*t);
    return out;
}

TEST_F(StandardDrawingOnKernel, LegacySheetTakesTheWholeDrawingAtFullScale) {
    const ProjectedPart part = block(60, 40, 20, 5);
    ASSERT_EQ(part.cylinders.size(), 1u);
    DrawingDocument state = filled_state(SheetFormatStyle::Legacy);

    const auto scale = create_standard_drawing(state, part.source, part.cylinders);
    ASSERT_TRUE(scale) << scale.error();
    EXPECT_EQ(*scale, 1.0);
    EXPECT_EQ(working(state).pdf_options.scale, 1.0);
    ASSERT_TRUE(working(state).standard_views);
    EXPECT_EQ(working(state).views.size(), 4u);

    // The old note and dimension are gone: the defaults replace them.
    EXPECT_TRUE(annotations_of<ann::Note>(state).empty());
    EXPECT_FALSE(working(state).dimensions.empty());
    // A non-empty list alone would also pass with the old dimension still there, so the list is
    // compared with the one it started from.
    EXPECT_NE(working(state).dimensions, std::vector<Dimension>{Dimension{}});

    // Seen end-on from above: one mark, 4 mm wider than the hole.
    const auto marks = annotations_of<ann::CenterMark>(state);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].edge.view, view_of(state, StandardViewOrientation::Top));
    // Diameter 2 * 5 plus 4 mm at scale 1 gives 14.
    EXPECT_NEAR(marks[0].size, 14, 0.05);

    // Seen from the side in the front and right views: a centerline between its two silhouettes.
    const auto lines = annotations_of<ann::Centerline>(state);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first.view, view_of(state, StandardViewOrientation::Front));
    EXPECT_EQ(lines[1].first.view, view_of(state, StandardViewOrientation::Right));
    // Equal edge indexes would mean a line drawn between a silhouette and itself.
    for (const ann::Centerline& line : lines) EXPECT_NE(line.first.edge, line.second.edge);

    const auto callouts = annotations_of<ann::HoleCallout>(state);
    ASSERT_EQ(callouts.size(), 1u);
    EXPECT_EQ(callouts[0].callout_text, "Ø10 THRU");
    // The callout's feature id is built from the bytes of the body's id.
    EXPECT_EQ(callouts[0].feature, FeatureId(kBody.bytes()));
    // The leader starts on the hole's outline, 45 degrees up and to the right.
    const auto& top = *std::find_if(working(state).views.begin(), working(state).views.end(),
                                    [&](const DrawingView& v) { return v.id == marks[0].edge.view; });
    const auto& circle = top.edges.at(marks[0].edge.edge).points;
    // The centre is taken as the mean of the outline's points. If the polyline repeats its first
    // point, the mean is pulled slightly towards it, which the tolerance of 0.3 below has to
    // absorb.
    double cx = 0, cy = 0;
    for (const Point2& p : circle) cx += p.x, cy += p.y;
    cx /= double(circle.size()), cy /= double(circle.size());
    // A radius of 5 at 45 degrees gives about 3.54 both across and up.
    EXPECT_NEAR(callouts[0].anchor.x - cx, 5 * 0.7071067811865476, 0.3);
    EXPECT_NEAR(callouts[0].anchor.y - cy, 5 * 0.7071067811865476, 0.3);
    EXPECT_GT(callouts[0].position.x, callouts[0].anchor.x);
}

// Cylinder lists over the drilled block's views: how holes group, which views mark what.
TEST_F(StandardDrawingOnKernel, CylindersDecideMarksLinesAndCallouts) {
    const ProjectedPart part = block(60, 40, 20, 5);
    ASSERT_EQ(part.cylinders.size(), 1u);
    const ModelCylinder drilled = part.cylinders[0];
    ModelCylinder blind = drilled;
    blind.through = false;
    ModelCylinder counterbore = blind;
    counterbore.radius = 5.5;
    // Keeps the hole's start and direction but stops after 6.4, so it shares the axis and falls
    // into the same group as the blind hole.
    counterbore.end = counterbore.start + normalized(drilled.end - drilled.start) * 6.4;
    ModelCylinder boss = drilled;
    boss.is_hole = false;
    ModelCylinder oblique = drilled;
    // The direction (10, 0, 10) is 45 degrees off the drilled axis, and the table expects no mark,
    // line or callout for it.
    oblique.end = drilled.start + Vec3{10, 0, 10};

    struct Case {
        const char* name;
        std::vector<ModelCylinder> cylinders;
        std::size_t marks;
        std::size_t lines;
        std::vector<std::string> callouts;
    };
    // The views are the same in every row. The counterbore is listed first, yet the text starts
    // with the smaller hole; a boss keeps its mark and lines but gets no callout; a cylinder
    // listed twice counts once.
    const Case cases[] = {
        {"blind", {blind}, 1, 2, {"Ø10 x 20 DEEP"}},
        {"counterbored", {counterbore, blind}, 1, 2, {"Ø10 x 20 DEEP, C'BORE Ø11 x 6.4 DEEP"}},
        {"boss", {boss}, 1, 2, {}},
        {"oblique", {oblique}, 0, 0, {}},
        {"twice", {drilled, drilled}, 1, 2, {"Ø10 THRU"}},
    };
    for (const Case& c : cases) {
        DrawingDocument state = page_state(SheetFormatStyle::Legacy);
        ASSERT_TRUE(create_standard_drawing(state, part.source, c.cylinders)) << c.name;
        EXPECT_EQ(annotations_of<ann::CenterMark>(state).size(), c.marks) << c.name;
        EXPECT_EQ(annotations_of<ann::Centerline>(state).size(), c.lines) << c.name;
        std::vector<std::string> texts;
        for (const ann::HoleCallout& h : annotations_of<ann::HoleCallout>(state)) texts.push_back(h.callout_text);
        // Comparing the whole list checks number, order and wording together, and an empty list
        // means no callout at all.
        EXPECT_EQ(texts, c.callouts) << c.name;
    }
}

// Blocks of growing length on the default engineering paper: each gets the first rung that
// fits, 1:2.5 between 1:2 and 1:5 included.
TEST_F(StandardDrawingOnKernel, EngineeringPaperShrinksTheScaleDownTheLadder) {
    struct Case {
        double length;
        double scale;
    };
    // A result below 1.0 means the larger rungs were turned down: 330 fails at 0.5 and takes 0.4,
    // and 1500 goes past 0.1 to 0.05.
    const Case cases[] = {{60, 1.0}, {250, 0.5}, {330, 0.4}, {500, 0.2}, {1500, 0.05}};
    for (const Case& c : cases) {
        // All sides grow with the length, so only size changes between cases. The hole's radius is
        // length / 50, hence the diameter length / 25 used below.
        const ProjectedPart part = block(c.length, c.length / 3, c.length / 4, c.length / 50);
        DrawingDocument state = filled_state(SheetFormatStyle::Engineering);
        const auto scale = create_standard_drawing(state, part.source, part.cylinders);
        ASSERT_TRUE(scale) << c.length << ": " << scale.error();
        EXPECT_EQ(*scale, c.scale) << c.length;
        EXPECT_EQ(working(state).pdf_options.scale, c.scale) << c.length;
        EXPECT_TRUE(sheet_fits_paper(SheetFormatStyle::Engineering, state)) << c.length;
        // The mark's clearance is 4 mm on paper: more sheet units at a smaller scale.
        const auto marks = annotations_of<ann::CenterMark>(state);
        ASSERT_EQ(marks.size(), 1u) << c.length;
        // For length 250 at 0.5 this is 10 + 4 / 0.5 = 18, within 2 percent of the diameter, 0.2.
        EXPECT_NEAR(marks[0].size, c.length / 25 + 4 / c.scale, 0.02 * c.length / 25) << c.length;
    }
}

// Every rung fails: the sheet is exactly what it was, scale and old annotations included.
TEST_F(StandardDrawingOnKernel, FailureLeavesTheSheetAsItWas) {
    // Even at the last rung, 0.01, the length is still 4000 mm, far beyond an A3 page. Radius 0
    // skips the drilling.
    const ProjectedPart huge = block(400000, 300000, 200000, 0);
    ProjectedPart three_views = block(60, 40, 20, 5);
    // Drops the isometric projection, so this case fails for want of a view although the block
    // itself would fit.
    three_views.source.projections.pop_back();
    const std::pair<const char*, ProjectedPart> cases[] = {{"too large", huge}, {"views fail", three_views}};
    for (const auto& [name, part] : cases) {
        DrawingDocument state = filled_state(SheetFormatStyle::Engineering);
        working(state).pdf_options.format = SheetFormat::A3Portrait;
        // Copied after the format is set and before the call, so the comparison covers the whole
        // page as the call received it.
        const DrawingSheetPage before = working(state);
        const auto scale = create_standard_drawing(state, part.source, part.cylinders);
        ASSERT_FALSE(scale) << name;
        // Both causes end in the same message, so it does not tell a missing view from a part that
        // is too large.
        EXPECT_EQ(scale.error(), "The new drawing does not fit any supported sheet scale with its defaults");
        EXPECT_EQ(working(state), before) << name;
    }
}

}  // namespace
}  // namespace cad
