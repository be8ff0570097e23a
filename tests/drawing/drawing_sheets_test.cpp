// Operations on drawing records: the new drawing, choosing and removing sheets (the active page
// kept), the part BOM row and its refresh, title-block references resolved, orientation labels
// and bases (the up vector of both frame conventions), and the dimension bookkeeping and
// validation that every dimension operation runs first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "support/dimension_records.h"

namespace cad {
namespace {

namespace o = model_view_orientation;
namespace k = dimension_kind;
namespace tol = dimension_tolerance;

TEST(DrawingPages, NewDrawingHasOneDefaultPage) {
    const DrawingDocument d = new_drawing_document();
    EXPECT_EQ(d.format_version, 4u);
    EXPECT_EQ(d.active_sheet, 0u);
    ASSERT_EQ(d.sheets.size(), 1u);
    const DrawingSheetPage& p = d.sheets[0];
    EXPECT_EQ(p.name, "Sheet1");
    EXPECT_EQ(p.format, SheetFormat::A4Landscape);
    EXPECT_EQ(p.format_style, SheetFormatStyle::Legacy);
    EXPECT_EQ(p.pdf_options, (PdfPageOptions{std::nullopt, 1.0}));
    EXPECT_EQ(p.title_block, TitleBlock{});
    EXPECT_EQ(p.projection_convention, ProjectionConvention::ThirdAngle);
    EXPECT_TRUE(p.sheet.layers.empty() && p.views.empty() && p.dimensions.empty());
    EXPECT_FALSE(p.bom || p.source || p.source_properties || p.standard_views || p.flat_pattern_view);
    EXPECT_FALSE(p.source_stale);
}

// Builds a document whose pages differ only in name, so a test can tell by name which page an
// index means after a removal. The active index is stored unchecked, so callers must pass one
// below the number of names.
DrawingDocument pages(std::initializer_list<const char*> names, std::uint64_t active) {
    DrawingDocument d;
    for (const char* name : names) {
        DrawingSheetPage page;
        page.name = name;
        d.sheets.push_back(std::move(page));
    }
    d.active_sheet = active;
    return d;
}

TEST(DrawingPages, SelectAndRemoveKeepTheActivePage) {
    DrawingDocument d = pages({"A", "B", "C"}, 2);
    auto bad = select_sheet(d, 3);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(bad.error().to_string(), "drawing sheet index out of range");
    EXPECT_EQ(d.active_sheet, 2u);

    // Removing a page before the active one shifts C from index 2 to index 1, so the active index
    // has to drop by one to stay on the same page.
    auto removed = remove_sheet(d, 0);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name, "A");
    EXPECT_EQ(d.active_sheet, 1u);
    EXPECT_EQ(d.sheets[d.active_sheet].name, "C");

    EXPECT_FALSE(remove_sheet(d, 2));  // out of range
    removed = remove_sheet(d, 1);      // the active page goes: the last one is active
    ASSERT_TRUE(removed);
    EXPECT_EQ(d.active_sheet, 0u);
    EXPECT_FALSE(remove_sheet(d, 0));  // never the only page
    EXPECT_EQ(d.sheets.size(), 1u);

    ASSERT_TRUE(select_sheet(d, 0));
    // A fresh document with its first page active: C lies behind that page, so removing it needs
    // no shift.
    d = pages({"A", "B", "C"}, 0);
    ASSERT_TRUE(remove_sheet(d, 2));
    EXPECT_EQ(d.active_sheet, 0u);
    ASSERT_TRUE(select_sheet(d, 1));
    EXPECT_EQ(d.active_sheet, 1u);
}

TEST(PartBom, RowFromPathAndProperties) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> properties;
        std::optional<std::filesystem::path> path;
        const char* stem;
        const char* name;
        const char* description;
    };
    // The rows pin the order of fallbacks. The stem comes from PartNo, then the file's stem, then
    // Title, then the word Part: with PartNo P-100 and bracket.cadpart it is P-100, and with only
    // the Title Plate it is Plate. The component name takes Title first, so the P-100 part is
    // named Bracket. Property names match by exact case, and a blank value counts as absent.
    const Case cases[] = {
        {"nothing", {}, std::nullopt, "Part", "Part", ""},
        {"path only", {}, "/work/bracket.cadpart", "bracket", "bracket", ""},
        {"part number and title",
         {{"PartNo", "  P-100 "}, {"Title", "Bracket"}},
         "/w/bracket.cadpart",
         "P-100",
         "Bracket",
         ""},
        {"blank title", {{"Title", "   "}}, "bracket.cadpart", "bracket", "bracket", ""},
        {"names are exact", {{"title", "Bracket"}, {"partno", "X"}}, "bracket.cadpart", "bracket", "bracket", ""},
        {"title without path", {{"Title", "Plate"}}, std::nullopt, "Plate", "Plate", ""},
        {"part number without path", {{"PartNo", "P-7"}}, std::nullopt, "P-7", "P-7", ""},
        {"blank stem", {}, "/w/ .cadpart", "Part", "Part", ""},
        {"description trimmed", {{"Description", " steel plate "}}, "plate.cadpart", "plate", "plate", "steel plate"},
    };
    for (const Case& c : cases) {
        const BomRow row = part_bom_row(c.properties, c.path);
        EXPECT_EQ(row.part_file_stem, c.stem) << c.what;
        EXPECT_EQ(row.component_name, c.name) << c.what;
        // The map must hold exactly this one entry: a missing Description still gives the
        // DESCRIPTION column, with an empty text.
        EXPECT_EQ(row.column_values, (PropertyMap{{"DESCRIPTION", c.description}})) << c.what;
        EXPECT_EQ(row.index, 1u);
        EXPECT_EQ(row.quantity, 1u);
        EXPECT_EQ(row.resolved_part_path, c.path.value_or(std::filesystem::path())) << c.what;
        EXPECT_FALSE(row.configuration);
        EXPECT_TRUE(row.custom_properties.empty());
    }
    // The single row is wrapped in a table that is marked as a part BOM, the mark that
    // refresh_part_bom goes by.
    const DrawingBom bom = part_drawing_bom({}, "/w/plate.cadpart", Point2{5, 6});
    EXPECT_EQ(bom.source, BomSource::Part);
    EXPECT_EQ(bom.origin, (Point2{5, 6}));
    ASSERT_EQ(bom.rows.size(), 1u);
    EXPECT_EQ(bom.rows[0].part_file_stem, "plate");
    EXPECT_TRUE(bom.component_items.empty());
}

TEST(PartBom, RefreshRebuildsOnlyPartBoms) {
    DrawingSheetPage page;
    // The page is drawn from an assembly while its BOM is marked Part. The refresh goes by the
    // BOM's own source, so this page is rebuilt even though its model is a .cadasm file.
    page.source = drawing_source::Assembly{"/w/frame.cadasm", "f", {}, true};
    page.source_properties = std::map<std::string, std::string>{{"Title", "Frame"}};
    // The table starts with a default row and a component item, so the checks below show that the
    // refresh replaces the one and drops the other.
    page.bom = DrawingBom{{BomRow{}}, {{ComponentId{}, 3}}, std::nullopt, BomSource::Part};
    refresh_part_bom(page);
    ASSERT_EQ(page.bom->rows.size(), 1u);
    EXPECT_EQ(page.bom->rows[0].component_name, "Frame");
    EXPECT_EQ(page.bom->rows[0].part_file_stem, "frame");  // the path of either source variant
    EXPECT_TRUE(page.bom->component_items.empty());

    // With neither path nor properties the refresh does not keep the old row; it falls back to the
    // default Part.
    page.source.reset();
    page.source_properties.reset();
    refresh_part_bom(page);
    EXPECT_EQ(page.bom->rows[0].part_file_stem, "Part");

    DrawingSheetPage assembly_bom;
    assembly_bom.bom = DrawingBom{{BomRow{}, BomRow{}}, {{ComponentId{}, 3}}, std::nullopt, BomSource::Assembly};
    const DrawingSheetPage before = assembly_bom;
    refresh_part_bom(assembly_bom);
    EXPECT_EQ(assembly_bom, before);
    DrawingSheetPage no_bom;
    refresh_part_bom(no_bom);
    EXPECT_FALSE(no_bom.bom);
}

TEST(TitleBlocks, ReferencesResolvedOnlyWithProperties) {
    const TitleBlock defaults = default_model_title_block();
    EXPECT_EQ(defaults.scale, "1:1");
    EXPECT_EQ(defaults.part, "$PRP:Title");
    EXPECT_EQ(defaults.drawing_number, "$PRP:PartNo");
    EXPECT_EQ(defaults.general_notes, "$PRP:GeneralNotes");

    const std::map<std::string, std::string> properties{{"Material", "S235"}, {"Title", "Bracket"}};
    // The name after the $PRP: prefix is the key into the properties: $PRP:Title finds Bracket.
    // The result is a separate block, so the defaults keep their references for the page below.
    const TitleBlock resolved = resolve_title_block(defaults, properties);
    EXPECT_EQ(resolved.material, "S235");
    EXPECT_EQ(resolved.part, "Bracket");
    EXPECT_EQ(resolved.finish, "");    // no such property
    EXPECT_EQ(resolved.scale, "1:1");  // not a reference

    DrawingSheetPage page;
    page.title_block = defaults;
    // Unset properties mean no lookup at all: the references come back as written, unlike finish
    // above, which is emptied because a map exists but lacks its name.
    EXPECT_EQ(title_block_texts(page), defaults);
    page.source_properties = properties;
    EXPECT_EQ(title_block_texts(page), resolved);
}

// The DXF's title block stands where the PDF prints it: 90 x 30 paper millimetres in the strip
// under the drawing, right-aligned to it, in sheet units at the page's scale.
TEST(TitleBlocks, TheLayerOfTheTitleBlockSitsUnderTheDrawing) {
    namespace de = drawing_entity;
    const DrawingSheet sheet{{Layer{"VISIBLE", {de::Line{{0, 0}, {400, 100}}}}}};
    TitleBlock texts;
    texts.part = "plate";
    texts.scale = "1:2";
    // At scale 0.5 one paper millimetre is 2 sheet units, so the 90 by 30 block measures 180 by
    // 60. It is placed from the extent of the sheet's one line, whose lower edge is at y 0.
    const Layer layer = title_block_layer(sheet, texts, 0.5);
    EXPECT_EQ(layer.name, "TITLE_BLOCK");
    double lo_x = INFINITY, lo_y = INFINITY, hi_x = -INFINITY, hi_y = -INFINITY;
    std::vector<std::string> words;
    for (const DrawingEntity& entity : layer.entities) {
        if (const auto* line = std::get_if<de::Line>(&entity)) {
            for (const Point2& p : {line->start, line->end}) {
                lo_x = std::min(lo_x, p.x), lo_y = std::min(lo_y, p.y);
                hi_x = std::max(hi_x, p.x), hi_y = std::max(hi_y, p.y);
            }
        } else if (const auto* text = std::get_if<de::Text>(&entity)) {
            words.push_back(text->value);
        }
    }
    // The drawing is 200 paper mm wide at 1:2: the block's 90 mm end at its right edge.
    EXPECT_DOUBLE_EQ(lo_x, 400 - 180);
    EXPECT_DOUBLE_EQ(hi_x, 400);
    // The top edge lies at -20, a gap of 10 paper millimetres under the drawing, and the height of
    // 60 units below it gives -80.
    EXPECT_DOUBLE_EQ(lo_y, -80);
    EXPECT_DOUBLE_EQ(hi_y, -20);
    // Entity order matters here. A label is followed by its value when there is one: PART by
    // plate, SCALE by 1:2. The empty project, author and date add no text of their own.
    EXPECT_EQ(words, (std::vector<std::string>{"PROJECT", "PART", "plate", "AUTHOR", "DATE", "SCALE", "1:2"}));
}

TEST(ViewOrientations, LabelsAndBases) {
    EXPECT_EQ(orientation_label(o::Front{}), "Front");
    EXPECT_EQ(orientation_label(o::Trimetric{}), "Trimetric");
    EXPECT_EQ(orientation_label(o::Current{}), "Current");
    EXPECT_EQ(orientation_label(o::Named{"Detail A "}), "Detail A ");

    // The pair is the right direction, then the line of sight. Front looks along +y with +x to the
    // right; Left looks along +x, from the negative x side, with -y to the right.
    EXPECT_EQ(model_view_basis(o::Front{}), (ModelViewBasis{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(model_view_basis(o::Left{}), (ModelViewBasis{{0, -1, 0}, {1, 0, 0}}));
    // These two have no fixed directions. The loop below dereferences the optional without a test,
    // which holds only while the list fixed contains neither.
    EXPECT_EQ(model_view_basis(o::Named{"x"}), std::nullopt);
    EXPECT_EQ(model_view_basis(o::Current{}), std::nullopt);
    // Every fixed basis is orthonormal.
    const ModelViewOrientation fixed[] = {o::Front{},  o::Back{},      o::Left{},     o::Right{},    o::Top{},
                                          o::Bottom{}, o::Isometric{}, o::Dimetric{}, o::Trimetric{}};
    for (const ModelViewOrientation& orientation : fixed) {
        const ModelViewBasis b = *model_view_basis(orientation);
        // Rounded components such as 1 / sqrt(2) make an exact test too strict; 1e-15 allows a few
        // units in the last place.
        EXPECT_NEAR(norm(b.right), 1, 1e-15) << orientation_label(orientation);
        EXPECT_NEAR(norm(b.sight), 1, 1e-15) << orientation_label(orientation);
        EXPECT_NEAR(dot(b.right, b.sight), 0, 1e-15) << orientation_label(orientation);
    }

    struct Case {
        ViewFrames frames;
        StandardViewOrientation orientation;
        Vec3 up;
    };
    // Among these views the conventions differ only for Top: up is +y in the eye frames and -y in
    // the mirrored ones. Front and Right have +z up in both.
    const Case ups[] = {
        {ViewFrames::Eye, StandardViewOrientation::Front, {0, 0, 1}},
        {ViewFrames::Eye, StandardViewOrientation::Top, {0, 1, 0}},
        {ViewFrames::Eye, StandardViewOrientation::Right, {0, 0, 1}},
        {ViewFrames::LegacyMirrored, StandardViewOrientation::Front, {0, 0, 1}},
        {ViewFrames::LegacyMirrored, StandardViewOrientation::Top, {0, -1, 0}},
        {ViewFrames::LegacyMirrored, StandardViewOrientation::Right, {0, 0, 1}},
    };
    for (const Case& c : ups) {
        EXPECT_EQ(standard_view_basis(c.frames, c.orientation).up, c.up) << int(c.frames) << int(c.orientation);
    }
    for (ViewFrames frames : {ViewFrames::Eye, ViewFrames::LegacyMirrored}) {
        const StandardViewBasis iso = standard_view_basis(frames, StandardViewOrientation::Isometric);
        // The sign tells the two conventions apart. In a true view right cross up points back at
        // the viewer, against the sight, giving -1: for right +x, up +z and sight +y the cross
        // product is -y. A mirrored frame gives +1.
        const double handed = dot(cross(iso.right, iso.up), iso.sight);
        EXPECT_NEAR(handed, frames == ViewFrames::Eye ? -1 : 1, 1e-15);
    }
    // The comparison is exact. 0.7071067811865475 is what 1 / sqrt(2) gives in doubles, while
    // sqrt(0.5) ends in 6, so a changed formula can fail here although the mathematics is equal.
    EXPECT_EQ(standard_view_basis(ViewFrames::LegacyMirrored, StandardViewOrientation::Isometric).right,
              (Vec3{0.7071067811865475, -0.7071067811865475, 0}));

    std::vector<DrawingView> views{DrawingView{.id = 1}};
    push_view(views, DrawingView{.id = 7, .name = "Front"});
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].id, 7u);
}

EdgePoint at(ViewId view, std::uint64_t edge, std::uint64_t point) { return EdgePoint{view, edge, point}; }

TEST(DimensionRecords, EndpointsAndUnresolvedIndices) {
    // The order is the origin first, then the targets as stored. The indices in
    // unresolved_endpoints count along this list, so index 1 below is the first target.
    const k::Baseline baseline{at(1, 0, 0), {at(1, 1, 0), at(1, 2, 1)}, BaselineAxis::Horizontal, 5};
    EXPECT_EQ(dimension_endpoints(baseline), (std::vector<EdgePoint>{at(1, 0, 0), at(1, 1, 0), at(1, 2, 1)}));
    EXPECT_EQ(dimension_endpoints(k::Angular{at(2, 0, 1), at(2, 3, 0)}),
              (std::vector<EdgePoint>{at(2, 0, 1), at(2, 3, 0)}));
    EXPECT_EQ(dimension_endpoints(k::Radial{at(1, 3, kEdgeCentre)}), (std::vector<EdgePoint>{at(1, 3, kEdgeCentre)}));
    EXPECT_TRUE(dimension_endpoints(k::Overall{}).empty());

    Dimension d{.kind = baseline, .offset = 5};
    d.unresolved = "edge lost";
    // There are three endpoints, so 5 matches none and is dropped while 1 is kept.
    d.unresolved_endpoints = {5, 1};
    EXPECT_EQ(unresolved_endpoint_indices(d), (std::vector<std::uint64_t>{1}));
    // With no usable index left, all endpoints count as unresolved, so a lost reference is not
    // reported as nothing.
    d.unresolved_endpoints = {7};
    EXPECT_EQ(unresolved_endpoint_indices(d), (std::vector<std::uint64_t>{0, 1, 2}));
    d.unresolved_endpoints = {2, 0};
    EXPECT_EQ(unresolved_endpoint_indices(d), (std::vector<std::uint64_t>{2, 0}));
    // Overall has no endpoints, so index 0 is out of range too, and the fallback to all endpoints
    // is an empty list.
    EXPECT_TRUE(unresolved_endpoint_indices(Dimension{.kind = k::Overall{}, .unresolved_endpoints = {0}}).empty());

    clear_unresolved(d);
    EXPECT_FALSE(d.unresolved);
    EXPECT_TRUE(d.unresolved_endpoints.empty());
}

TEST(DimensionRecords, FitDesignation) {
    EXPECT_EQ(fit_designation(tol::Fit{" H7 "}), "H7");
    EXPECT_EQ(fit_designation(tol::Fit{"  "}), std::nullopt);
    EXPECT_EQ(fit_designation(tol::Symmetric{0.1}), std::nullopt);
    EXPECT_EQ(fit_designation(tol::None{}), std::nullopt);

    Dimension d{.kind = k::Diameter{}, .tolerance = tol::Symmetric{0.1}};
    // This edits a copy and leaves d on its symmetric tolerance, while set_fit_designation below
    // changes d itself. Both replace the symmetric tolerance as a whole.
    const Dimension copy = with_fit_designation(d, "g6");
    EXPECT_EQ(d.tolerance, DimensionTolerance(tol::Symmetric{0.1}));
    EXPECT_EQ(copy.tolerance, DimensionTolerance(tol::Fit{"g6"}));
    set_fit_designation(d, "H7");
    EXPECT_EQ(d.tolerance, DimensionTolerance(tol::Fit{"H7"}));
}

TEST(DimensionRecords, Validation) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        DimensionKind kind;
        std::optional<std::string> error;
    };
    // Some kinds break two rules, and the rows fix which message wins. Empty targets come before a
    // spacing of 0, and a target in another view before a repeat: the chained row holding at(2, 0,
    // 0) and the origin again reports the view. A point is a repeat only if view, edge and point
    // all match.
    const Case cases[] = {
        {"linear in one view", k::Linear{at(1, 0, 0), at(1, 1, 1)}, std::nullopt},
        {"linear across views", k::Linear{at(1, 0, 0), at(2, 0, 0)},
         "Dimension: choose both endpoints in the same view"},
        {"angular across views", k::Angular{at(1, 0, 0), at(2, 0, 0)},
         "Dimension: choose both endpoints in the same view"},
        {"radial", k::Radial{at(9, 9, kEdgeCentre)}, std::nullopt},
        {"overall", k::Overall{}, std::nullopt},
        {"baseline", k::Baseline{at(1, 0, 0), {at(1, 1, 0), at(1, 2, 0)}, BaselineAxis::Vertical, 7}, std::nullopt},
        {"baseline spacing 0", k::Baseline{at(1, 0, 0), {at(1, 1, 0)}, BaselineAxis::Vertical, 0},
         "Baseline dimension: spacing must be finite and positive"},
        {"baseline spacing NaN", k::Baseline{at(1, 0, 0), {at(1, 1, 0)}, BaselineAxis::Vertical, nan},
         "Baseline dimension: spacing must be finite and positive"},
        {"baseline set checked before spacing", k::Baseline{at(1, 0, 0), {}, BaselineAxis::Vertical, 0},
         "Baseline dimension: choose at least one target"},
        {"ordinate without targets", k::Ordinate{at(1, 0, 0), {}, OrdinateAxis::X},
         "Ordinate dimension: choose at least one target"},
        {"chained repeat", k::Chained{at(1, 0, 0), {at(1, 1, 0), at(1, 1, 0)}, BaselineAxis::Horizontal},
         "Chained dimension: targets must be distinct from each other and the origin"},
        {"target repeats the origin", k::Ordinate{at(1, 0, 0), {at(1, 0, 0)}, OrdinateAxis::Y},
         "Ordinate dimension: targets must be distinct from each other and the origin"},
        {"other view before repetition", k::Chained{at(1, 0, 0), {at(2, 0, 0), at(1, 0, 0)}, BaselineAxis::Horizontal},
         "Chained dimension: choose every target in the origin's view"},
        {"same point, other view, reported as the view", k::Ordinate{at(1, 0, 0), {at(3, 0, 0)}, OrdinateAxis::X},
         "Ordinate dimension: choose every target in the origin's view"},
    };
    for (const Case& c : cases) {
        auto checked = validate_dimension_kind(c.kind);
        if (c.error) {
            ASSERT_FALSE(checked) << c.what;
            EXPECT_EQ(checked.error(), *c.error) << c.what;
        } else {
            EXPECT_TRUE(checked) << c.what << ": " << (checked ? "" : checked.error());
        }
    }
}

}  // namespace
}  // namespace cad
