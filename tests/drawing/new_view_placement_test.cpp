// Placing a projected view on the active sheet, through a recording projector:
// - what each operation hands its projector: the active page's layers and views, the section name
//   trimmed only by the section command, the hatch angle (45 degrees or the request's), the
//   segments (none for a click-placed section), the model view's definition and the flat pattern's
//   name "Flat Pattern";
// - what each records: the origin (overwritten in place for an id that has one), the model
//   view's origin and id slot, the click-placed section's cutting-line link (none when the new
//   view has no section), the flat-pattern record without an origin entry;
// - the other sheets, the active index and the format version stay as they were;
// - failures: the three texts, the caller's document and id slot untouched;
// - an Engineering page that no longer composes still comes back, with fits_paper false.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "drawing/new_view_placement.h"

namespace cad {
namespace {

struct SectionCall {
    std::string name;
    std::size_t edges = 0, regions = 0;
    double hatch_spacing = 0, hatch_angle = 0, x = 0, y = 0;
    Plane plane;
    std::vector<SectionStep> segments;
    std::size_t views_seen = 0, layers_seen = 0;
};

// Appends a view with the next id (and a section record when asked), records what it was given,
// or fails with `failure`.
struct RecordingProjectors : ViewProjectors {
    std::optional<CadError> failure;
    ViewId next_id = 7;
    bool with_section = true;
    std::vector<SectionCall> sections;
    std::vector<std::string> names;
    std::optional<ModelViewSpec> view;
    double scale = 0;

    std::expected<ViewId, CadError> add(DrawingSheet& sheet, std::vector<DrawingView>& views, const std::string& name) {
        if (failure) return std::unexpected(*failure);
        names.push_back(name);
        DrawingView v;
        v.id = next_id;
        v.name = name;
        views.push_back(v);
        sheet.layers.push_back(Layer{"VISIBLE", {}});
        return next_id;
    }

    std::expected<ViewId, CadError> section(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                            const std::string& name, std::span<const HlrPolyline> edges,
                                            std::span<const std::vector<CapLoop>> regions, double spacing, double angle,
                                            double x, double y, const Plane& plane,
                                            std::span<const SectionStep> segments) override {
        sections.push_back({name,
                            edges.size(),
                            regions.size(),
                            spacing,
                            angle,
                            x,
                            y,
                            plane,
                            {segments.begin(), segments.end()},
                            views.size(),
                            sheet.layers.size()});
        auto id = add(sheet, views, name);
        if (id && with_section) views.back().section = SectionViewSpec{};
        return id;
    }
    std::expected<ModelViewPlacement, CadError> model_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                           const std::string& name, std::span<const HlrPolyline>,
                                                           double s, const ModelViewSpec& given, double x,
                                                           double y) override {
        view = given;
        scale = s;
        auto id = add(sheet, views, name);
        if (!id) return std::unexpected(id.error());
        return ModelViewPlacement{*id, {x - 1, y + 1}};
    }
    std::expected<ViewId, CadError> flat_pattern(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 const std::string& name, const FlatPattern&, double s, double,
                                                 double) override {
        scale = s;
        return add(sheet, views, name);
    }
};

// Two sheets; the second is active, holds views 5 and 3, and still has an origin for a view 7.
DrawingDocument two_sheets() {
    DrawingDocument d;
    d.format_version = 3;
    d.sheets.resize(2);
    d.sheets[0].name = "Sheet1";
    d.sheets[0].views.push_back(DrawingView{});
    d.sheets[1].name = "Sheet2";
    d.sheets[1].views.resize(2);
    d.sheets[1].views[0].id = 5;
    d.sheets[1].views[1].id = 3;
    d.sheets[1].view_origins = {{3, {0, 0}}, {7, {1, 2}}};
    d.active_sheet = 1;
    return d;
}

SectionPlacementRequest section_request() {
    SectionPlacementRequest r;
    r.hatch_spacing = 2.5;
    r.hatch_angle = 0.3;
    r.name = "  SECTION B-B \t";
    r.segments = {{0, 0}, {10, 5}};
    r.projected_edges = {HlrPolyline{{{0, 0}, {1, 1}}, false}};
    r.cut_regions.resize(2);
    r.plane.origin = {0, 0, 4};
    r.line = SectionLineSpec{1, {0, 1, 0}};
    return r;
}

TEST(DrawingViewPlacement, SectionsByCommandAndByClick) {
    // A fresh drawing's page is in the Legacy style.
    const SheetFormatStyle style = SheetFormatStyle::Legacy;
    const DrawingDocument document = two_sheets();
    RecordingProjectors p;

    const auto command = project_section_layers(style, document, 50, 60, section_request(), p);
    ASSERT_TRUE(command) << command.error();
    const auto click = project_placed_view_layers(style, document, 70, 80, section_request(), p);
    ASSERT_TRUE(click) << click.error();

    ASSERT_EQ(p.sections.size(), 2u);
    const SectionCall& a = p.sections[0];
    EXPECT_EQ(a.name, "SECTION B-B");
    EXPECT_EQ(a.hatch_spacing, 2.5);
    EXPECT_DOUBLE_EQ(a.hatch_angle, std::numbers::pi / 4);
    EXPECT_EQ(a.segments.size(), 2u);
    EXPECT_EQ((std::pair{a.edges, a.regions}), (std::pair<std::size_t, std::size_t>{1, 2}));
    EXPECT_EQ(a.plane.origin, (Vec3{0, 0, 4}));
    EXPECT_EQ((std::pair{a.views_seen, a.layers_seen}), (std::pair<std::size_t, std::size_t>{2, 0}))
        << "the active page's lists";
    const SectionCall& b = p.sections[1];
    EXPECT_EQ(b.name, "  SECTION B-B \t");
    EXPECT_EQ(b.hatch_angle, 0.3);
    EXPECT_TRUE(b.segments.empty());
    EXPECT_EQ((std::pair{b.x, b.y}), (std::pair{70.0, 80.0}));

    for (const auto* placed : {&*command, &*click}) {
        const DrawingDocument& out = placed->document;
        EXPECT_TRUE(placed->fits_paper);
        EXPECT_EQ(out.active_sheet, 1u);
        EXPECT_EQ(out.format_version, 3u);
        EXPECT_EQ(out.sheets[0], document.sheets[0]);
        EXPECT_EQ(out.sheets[1].views.size(), 3u);
        EXPECT_EQ(out.sheets[1].view_origins.size(), 2u) << "the origin of view 7 is overwritten in place";
    }
    EXPECT_EQ(command->document.sheets[1].view_origins.at(7), (Point2{50, 60}));
    EXPECT_EQ(click->document.sheets[1].view_origins.at(7), (Point2{70, 80}));
    // Only the click-placed section takes the cutting-line link.
    EXPECT_FALSE(command->document.sheets[1].views[2].section->line);
    EXPECT_EQ(click->document.sheets[1].views[2].section->line, (SectionLineSpec{1, {0, 1, 0}}));
    EXPECT_FALSE(click->document.sheets[1].views[0].section);

    // A new view without a section record: no link, still an origin.
    p.with_section = false;
    p.next_id = 9;
    const auto bare = project_placed_view_layers(style, document, 5, 6, section_request(), p);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->document.sheets[1].views.back().section);
    EXPECT_EQ(bare->document.sheets[1].view_origins.at(9), (Point2{5, 6}));
}

TEST(DrawingViewPlacement, ModelViewAndFlatPattern) {
    // A fresh drawing's page is in the Legacy style.
    const SheetFormatStyle style = SheetFormatStyle::Legacy;
    const DrawingDocument document = two_sheets();
    RecordingProjectors p;
    p.next_id = 12;

    std::optional<ViewId> slot;
    ModelViewPlacementRequest request;
    request.name = " Front ";
    request.scale = 0.5;
    request.view.orientation = model_view_orientation::Named{"Saved 1"};
    request.view.custom_scale = 0.5;
    request.placed_id = &slot;
    const auto model = project_model_view_layers(style, document, 100, 50, request, p);
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(slot, 12u);
    EXPECT_EQ(p.names.back(), " Front ");
    EXPECT_EQ(p.view, request.view);
    EXPECT_EQ(p.scale, 0.5);
    EXPECT_EQ(model->document.sheets[1].view_origins.at(12), (Point2{99, 51})) << "the projector's origin";

    const auto flat = project_flat_pattern_layers(style, document, 30, 40, FlatPattern{}, 2.0, p);
    ASSERT_TRUE(flat) << flat.error();
    EXPECT_EQ(p.names.back(), "Flat Pattern");
    EXPECT_EQ(p.scale, 2.0);
    EXPECT_EQ(flat->document.sheets[1].flat_pattern_view, (FlatPatternViewSpec{12, {30, 40}, 2.0}));
    EXPECT_EQ(flat->document.sheets[1].view_origins, document.sheets[1].view_origins);
}

TEST(DrawingViewPlacement, FailuresLeaveEverythingAsItWas) {
    // A fresh drawing's page is in the Legacy style.
    const SheetFormatStyle style = SheetFormatStyle::Legacy;
    const DrawingDocument document = two_sheets();
    RecordingProjectors p;
    p.failure = CadError::other("model view: scale must be finite and positive");

    std::optional<ViewId> slot;
    ModelViewPlacementRequest request;
    request.placed_id = &slot;
    const auto model = project_model_view_layers(style, document, 0, 0, request, p);
    EXPECT_EQ(model.error(), "Model View placement failed: model view: scale must be finite and positive");
    EXPECT_FALSE(slot);
    slot = 4;
    EXPECT_FALSE(project_model_view_layers(style, document, 0, 0, request, p));
    EXPECT_EQ(slot, 4u);

    p.failure = CadError::other("no cut faces");
    EXPECT_EQ(project_section_layers(style, document, 0, 0, section_request(), p).error(),
              "Section placement failed: no cut faces");
    EXPECT_EQ(project_placed_view_layers(style, document, 0, 0, section_request(), p).error(),
              "Section placement failed: no cut faces");
    p.failure = CadError::other("flat-pattern view: placement must be finite");
    EXPECT_EQ(project_flat_pattern_layers(style, document, 0, 0, FlatPattern{}, 1, p).error(),
              "Flat Pattern placement failed: flat-pattern view: placement must be finite");
    EXPECT_EQ(document, two_sheets());
}

TEST(DrawingViewPlacement, AnEngineeringPageThatNoLongerFitsStillComesBack) {
    const SheetFormatStyle style = SheetFormatStyle::Engineering;
    DrawingDocument document = two_sheets();
    document.sheets[1].format_style = SheetFormatStyle::Engineering;
    document.sheets[1].format = SheetFormat::A4Landscape;
    document.sheets[1].pdf_options.format = SheetFormat::A4Landscape;
    document.sheets[1].title_block.revision = "A REVISION TEXT FAR TOO LONG FOR ITS CELL";
    RecordingProjectors p;
    const auto placed = project_section_layers(style, document, 50, 60, section_request(), p);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_FALSE(placed->fits_paper);
    EXPECT_EQ(placed->document.sheets[1].views.size(), 3u);

    document.sheets[1].title_block.revision = "B";
    const auto fits = project_section_layers(style, document, 50, 60, section_request(), p);
    ASSERT_TRUE(fits);
    EXPECT_TRUE(fits->fits_paper);
}

}  // namespace
}  // namespace cad
