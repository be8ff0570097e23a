/*
 * Builds one fixed drawing document from literals, with no input and no shared state, so repeated
 * calls give equal values. Four builders make the geometry, views, dimensions and annotations, and
 * sample_drawing() puts their results on its first page and adds the page-level records itself.
 * The parts are tied together by plain numbers: view ids 2, 7, 3, 12 and 13 come back in
 * dimensions, standard views, shading and origins. Changing an id in one builder therefore means
 * changing it in the others too.
 */
#include "sample_drawing.h"

namespace cad::test {

DrawingSheet sample_sheet_geometry() {
    namespace e = drawing_entity;
    DrawingSheet sheet;
    Layer visible{"VISIBLE", {}};
    visible.entities.push_back(e::Line{{0, 0}, {10.5, -2}});
    // The angle is written to 17 significant digits, enough to give back the same double; a codec
    // that prints fewer digits changes it.
    visible.entities.push_back(e::Arc{{10, 10}, 5, 0, 1.5707963267948966, true});
    visible.entities.push_back(e::Circle{{3, 4}, 0.1});
    // An open polyline with no tone and an empty index list, the counterpart of the closed, toned
    // one in the next layer.
    visible.entities.push_back(e::Polyline{{{0, 0}, {1, 0}, {1, 1}}, false, std::nullopt, {}});
    Layer shading{"FACE_SHADING", {}};
    // Seven points in one list: 0 to 3 are the outer square and 4 to 6 a triangle inside it. The
    // trailing {4} equals the index at which the triangle starts, so it has to change if points
    // are added to the square.
    shading.entities.push_back(
        e::Polyline{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}}, true, FaceTone::Hole, {4}});
    Layer notes{"NOTES", {}};
    // The quotes need escaping in a quoted text format, and Ø takes two bytes in UTF-8, so both
    // escaping and encoding are exercised.
    notes.entities.push_back(e::Text{{5, 6}, "Ø 10 \"deep\"", 2.5, 0.25, TextRole::Auto});
    notes.entities.push_back(e::Text{{7, 8}, "A-A", 3.5, 0, TextRole::Label});
    // The last layer has no entities; it has to survive as an empty layer and not be dropped.
    sheet.layers = {visible, shading, notes, Layer{"EMPTY", {}}};
    return sheet;
}

// The ids are neither consecutive nor in ascending order, so code that takes a view's position for
// its id, or sorts the views, gives a different result.
std::vector<DrawingView> sample_views() {
    std::vector<DrawingView> views;

    DrawingView front;
    front.id = 2;
    front.name = "Front";
    front.scale = 0.5;
    front.edges.push_back(ViewEdge{{{0, 0}, {20, 0}}, true, 7, std::nullopt});
    front.edges.push_back(ViewEdge{{{0, 0}, {0, 10}, {0.1, 0.2}}, false, std::nullopt, fixed_id<ComponentId>(0xc1, 1)});
    // An edge without points, carrying the largest 64-bit value. A double has 53 bits of
    // precision, so passing this number through one would round it to 2^64.
    front.edges.push_back(ViewEdge{{}, true, std::numeric_limits<std::uint64_t>::max(), std::nullopt});
    // The last field is empty here and 2.0 in the "Saved" view below, which covers both states of
    // the optional.
    front.model_view = ModelViewSpec{model_view_orientation::Front{}, {1, 0, 0}, {0, 1, 0}, std::nullopt};
    views.push_back(front);

    DrawingView iso;
    iso.id = 7;
    iso.name = "Saved";
    iso.exploded = true;
    iso.model_view = ModelViewSpec{model_view_orientation::Named{"My view"},
                                   {0.7071067811865475, 0.7071067811865475, 0},
                                   {-0.5773502691896258, 0.5773502691896258, -0.5773502691896258},
                                   2.0};
    views.push_back(iso);

    DrawingView projected;
    projected.id = 3;
    projected.name = "Top";
    // Both specs are set on the same view and both name view 2, so a codec cannot treat them as
    // alternatives.
    projected.projected = ProjectedViewSpec{2, ProjectionSide::Diagonal};
    projected.auxiliary = AuxiliaryViewSpec{2, 1, {0, 0.6, 0.8}};
    views.push_back(projected);

    DrawingView detail;
    detail.id = 12;
    detail.name = "Detail Ä";
    detail.scale = 4;
    // The label is a single char32_t code point, not a string; Ä lies outside ASCII and needs two
    // bytes in UTF-8.
    detail.detail = DetailViewSpec{2, {5, 5}, 3, 4, U'Ä', {150, 40}};
    detail.broken = BrokenViewSpec{BreakAxis::Vertical, {{1, 2}, {3.5, 4}}, 5, BreakStyle::Zigzag};
    views.push_back(detail);

    DrawingView section;
    section.id = 13;
    section.name = "Section A-A";
    // The steps differ in both numbers and the second has a negative one, so a swapped order or a
    // lost sign shows.
    section.section = SectionViewSpec{Plane{{0, 0, 5}, {1, 0, 0}, {0, 0, 1}},
                                      2.5,
                                      0.7853981633974483,
                                      {200, 100},
                                      {SectionStep{1, 2}, SectionStep{3, -4}},
                                      SectionLineSpec{2, {1, 0, 0}}};
    views.push_back(section);
    return views;
}

std::vector<Dimension> sample_dimensions() {
    namespace k = dimension_kind;
    namespace t = dimension_tolerance;
    // All three points refer to view 2. The centre uses kEdgeCentre where a and b hold the
    // ordinary point indices 0 and 1, so the special index has to be kept distinct.
    const EdgePoint a{2, 0, 0}, b{2, 0, 1}, centre{2, 1, kEdgeCentre};
    std::vector<Dimension> dims;
    dims.push_back(Dimension{k::Linear{a, b}, 10, t::None{}, 0, false, std::nullopt, {}});
    dims.push_back(Dimension{k::Horizontal{a, b}, -5, t::Symmetric{0.1}, 2, true, std::nullopt, {}});
    dims.push_back(Dimension{k::Vertical{a, b}, 5, t::Bilateral{0.2, -0.1}, 255, false, std::nullopt, {}});
    dims.push_back(Dimension{k::Radial{centre}, 3, t::Limit{10.1, 9.9}, 1, false, "edge 1 is gone", {0}});
    // The spaces around H7 are part of the value; trimming the text would change it.
    dims.push_back(Dimension{k::Diameter{centre}, 3, t::Fit{" H7 "}, 0, false, std::nullopt, {}});
    dims.push_back(Dimension{k::Angular{a, b}, 8, t::None{}, 0, false, std::nullopt, {}});
    // Refers to view 13, the section view, by its id and not by its position in the list.
    dims.push_back(Dimension{k::Overall{13, StandardViewOrientation::Isometric, OverallAxis::Height},
                             12,
                             t::None{},
                             0,
                             false,
                             std::nullopt,
                             {}});
    // The Baseline, Ordinate and Chained dimensions hold two, zero and one further points in turn,
    // so the empty list is covered as well.
    dims.push_back(
        Dimension{k::Baseline{a, {b, centre}, BaselineAxis::Aligned, 7}, 4, t::None{}, 0, false, "lost", {0, 2, 9}});
    dims.push_back(Dimension{k::Ordinate{a, {}, OrdinateAxis::Y}, 4, t::None{}, 0, false, std::nullopt, {}});
    dims.push_back(Dimension{k::Chained{a, {b}, BaselineAxis::Vertical}, 4, t::None{}, 0, false, std::nullopt, {}});
    return dims;
}

DrawingAnnotations sample_annotations() {
    namespace an = drawing_annotation;
    DrawingAnnotations all;
    all.annotations.push_back(an::Note{{1, 2}, "NOTE:\n1. deburr", 3.5, 0, std::nullopt, std::nullopt});
    all.annotations.push_back(
        an::Note{{3, 4}, "see", 2.5, 0.5, DrawingNoteLeader{{2, 1}, kEdgeCentre}, std::string("leader lost")});
    all.annotations.push_back(an::Balloon{{5, 6}, fixed_id<ComponentId>(0xc1, 1), std::nullopt, std::nullopt});
    // Sets the two optionals that the balloon before it leaves empty, and uses another component
    // id.
    all.annotations.push_back(an::Balloon{{5, 6}, fixed_id<ComponentId>(0xc2, 2), DrawingPoint{8, 9}, 12});
    all.annotations.push_back(an::CenterMark{{2, 1}, 4, false, std::nullopt});
    all.annotations.push_back(an::Centerline{{2, 0}, {2, 1}, true, std::string("edge gone")});
    all.annotations.push_back(an::HoleCallout{{10, 10}, {12, 8}, fixed_id<FeatureId>(0xf0, 3), "Ø6.6 THRU"});
    all.annotations.push_back(an::FeatureControlFrame{{1, 1}, {2, 2}, {"⌖", "0.05", "A"}});
    // A frame with no cells, next to one with three, keeps the empty list in the sample.
    all.annotations.push_back(an::FeatureControlFrame{{1, 1}, {2, 2}, {}});
    all.annotations.push_back(an::DatumFeature{{3, 3}, {4, 4}, "A"});
    all.annotations.push_back(an::SurfaceFinish{
        {5, 5},
        {6, 6},
        SurfaceFinishRequirement{SurfaceFinishSymbol::MaterialRemovalProhibited, 1.6, "ground", std::nullopt}});
    all.annotations.push_back(an::WeldSymbol{
        {7, 7}, {8, 8}, WeldSymbolData{WeldSymbolType::Seam, std::nullopt, 20, 50, "GMAW", true, false}});
    return all;
}

DrawingDocument sample_drawing() {
    DrawingSheetPage full;
    full.name = "Sheet \"1\"";
    full.format = SheetFormat::AnsiBPortrait;
    full.format_style = SheetFormatStyle::Engineering;
    full.pdf_options = PdfPageOptions{SheetFormat::A3Landscape, 0.5};
    full.sheet = sample_sheet_geometry();
    full.views = sample_views();
    // "$PRP:Title" is kept as typed, although source_properties below has a "Title" entry;
    // replacing it with "Top" would lose the reference.
    full.title_block = TitleBlock{"Proj", "$PRP:Title", "me",    "2026-12-29", "1:2",  "D-1",
                                  "desc", "B",          "Steel", "none",       "±0.1", "1. all edges"};
    // The second row ends in empty strings, which are values of their own and not absent fields.
    full.revision_table = {RevisionRow{"A", "first", "2026-01-01", "X"}, RevisionRow{"B", "second", "", ""}};
    full.dimensions = sample_dimensions();
    full.annotations = sample_annotations();
    DrawingBom bom;
    bom.rows.push_back(BomRow{1,
                              "bracket",
                              "bracket",
                              2,
                              "parts/bracket.cadpart",
                              std::nullopt,
                              {{"Material", "Steel"}},
                              {{"DESCRIPTION", "Bracket"}}});
    bom.rows.push_back(BomRow{2, "pin", "pin", 4, "/abs/pin.cadpart", std::string("Long"), {}, {}});
    // The numbers 2 and 1 match the first fields of the two BOM rows above, so renumbering a row
    // means changing them here.
    bom.component_items = {{fixed_id<ComponentId>(0xa0, 1), 2}, {fixed_id<ComponentId>(0x0f, 2), 1}};
    bom.origin = Point2{300, 20};
    full.bom = bom;
    full.source_stale = true;
    full.source = drawing_source::Assembly{
        "asm/top.cadasm", "f00d", {{"asm/bracket.cadpart", "aa11"}, {"../pin.cadpart", "bb22"}}, true};
    full.source_properties = std::map<std::string, std::string>{{"Title", "Top"}, {"PartNo", "P-1"}};
    StandardViews standard;
    // The orientations map to view ids 7 and 2. The cells below are keyed by Right and Front and
    // model_min by Top, so the three tables cannot be rebuilt from one shared set of keys.
    standard.views = {{StandardViewOrientation::Isometric, 7}, {StandardViewOrientation::Front, 2}};
    standard.layout.cells = {{StandardViewOrientation::Right, StandardViewCell{{200, 50}, 80, 60}},
                             {StandardViewOrientation::Front, StandardViewCell{{50, 50}, 100, 60}}};
    standard.layout.scale = 0.5;
    standard.model_min = {{StandardViewOrientation::Top, Point2{-1, -2}}};
    standard.frames = ViewFrames::Eye;
    full.standard_views = standard;
    full.projection_convention = ProjectionConvention::FirstAngle;
    ViewShading shaded;
    shaded.view = 2;
    shaded.shaded = true;
    shaded.fills.push_back(FaceFill{{{{0, 0}, {1, 0}, {1, 1}}, {}}, FaceTone::Side, -3.5, 4});
    shaded.hlr_bounds = {Vec2{-10, -5}, Vec2{10, 5}};
    // The second entry is unshaded and has no fills but still carries its bounds, so bounds must
    // not depend on the shaded flag.
    full.view_shading = {shaded, ViewShading{3, false, {}, {Vec2{0, 0}, Vec2{1, 1}}}};
    full.flat_pattern_view = FlatPatternViewSpec{12, {30, 40}, 1};
    // As numbers 3 comes before 12, as text "12" comes before "3"; the pair reveals which order a
    // codec uses.
    full.view_origins = {{12, Point2{1, 2}}, {3, Point2{10, 20}}};

    DrawingSheetPage plain;
    plain.name = "Sheet2";
    plain.views.push_back(DrawingView{
        1, "Front", {ViewEdge{{{0, 0}, {1, 1}}, true, std::nullopt, std::nullopt}}, 1, false, {}, {}, {}, {}, {}, {}});
    // A BOM that is present but has no rows must stay distinct from a page without a BOM.
    plain.bom = DrawingBom{{}, {}, std::nullopt, BomSource::Part};
    plain.source = drawing_source::Part{"bracket.cadpart", "0123abcd"};

    DrawingDocument doc;
    doc.sheets = {full, plain};
    // Counted from 0, this is the second of the two pages, so losing the value and falling back to
    // 0 would show.
    doc.active_sheet = 1;
    return doc;
}

}  // namespace cad::test
