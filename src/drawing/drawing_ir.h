#pragma once
// The records of a drawing document as a `.caddraw` file holds them: the document and its sheet
// pages, the views with their definitions, the layered sheet geometry, the shading of shaded
// views, dimensions, the bill of materials, the title block and the model a sheet was made from.
// They are plain values (copying a document copies everything; identifiers are the only links
// between views); each is described once in file_io/drawing_ir_json.h, and the generic JSON
// layer writes and reads them. The annotations of a sheet are the records of
// document/annotations.h and the BOM rows those of document/bom.h.
//
// Member defaults are what a file without the member reads as, unless a description states
// another default. Sheet lengths are millimetres; sheet angles are radians, model directions
// are 3-vectors in model coordinates.

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/annotations.h"
#include "document/bom.h"
#include "document/document.h"
#include "geometry/profile.h"

namespace cad {

// ---- sheet geometry ----

// A sheet point: lower left of the paper is the origin, y points up.
struct Point2 {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point2&, const Point2&) = default;
};

// The tone class of a shaded face; also the fill of a filled polyline.
enum class FaceTone : std::uint8_t { Top, Side, End, Hole };

// Which text style the writers use; Auto leaves it to the layer.
enum class TextRole : std::uint8_t { Auto, Note, Dimension, Label };

namespace drawing_entity {
struct Line {
    Point2 start;
    Point2 end;
    friend bool operator==(const Line&, const Line&) = default;
};
struct Arc {
    Point2 center;
    double radius = 0;
    double start_angle = 0;
    double end_angle = 0;
    bool clockwise = false;  // runs from start to end clockwise
    friend bool operator==(const Arc&, const Arc&) = default;
};
struct Circle {
    Point2 center;
    double radius = 0;
    friend bool operator==(const Circle&, const Circle&) = default;
};
// Several loops may share one record: loop k runs from the k-th start to the next; the first
// loop starts at 0, which is not listed. A filled face is one closed, filled polyline whose
// loops are its boundary loops.
struct Polyline {
    std::vector<Point2> points;
    bool closed = false;
    std::optional<FaceTone> fill;
    std::vector<std::uint64_t> loop_starts;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};
struct Text {
    Point2 position;  // the anchor: lower left of the text
    std::string value;
    double height = 0;
    double rotation = 0;
    TextRole role = TextRole::Auto;
    friend bool operator==(const Text&, const Text&) = default;
};
}  // namespace drawing_entity

// `DrawingEntity`, not `Entity`: the sketch has its own entity type.
using DrawingEntity = std::variant<drawing_entity::Line, drawing_entity::Arc, drawing_entity::Circle,
                                   drawing_entity::Polyline, drawing_entity::Text>;

struct Layer {
    std::string name;
    std::vector<DrawingEntity> entities;  // in drawing order
    friend bool operator==(const Layer&, const Layer&) = default;
};

struct DrawingSheet {
    std::vector<Layer> layers;  // in drawing order
    friend bool operator==(const DrawingSheet&, const DrawingSheet&) = default;
};

// ---- views ----

// A view's identifier, unique within its page; view definitions name other views by it.
using ViewId = std::uint64_t;

struct ViewEdge {
    std::vector<Point2> points{};                   // the polyline on the sheet
    bool visible = false;                           // false: a hidden edge
    std::optional<std::uint64_t> source_edge_id{};  // the model edge it was projected from
    std::optional<ComponentId> component{};         // the assembly component it belongs to
    friend bool operator==(const ViewEdge&, const ViewEdge&) = default;
};

namespace model_view_orientation {
struct Front {
    friend bool operator==(const Front&, const Front&) = default;
};
struct Back {
    friend bool operator==(const Back&, const Back&) = default;
};
struct Left {
    friend bool operator==(const Left&, const Left&) = default;
};
struct Right {
    friend bool operator==(const Right&, const Right&) = default;
};
struct Top {
    friend bool operator==(const Top&, const Top&) = default;
};
struct Bottom {
    friend bool operator==(const Bottom&, const Bottom&) = default;
};
struct Isometric {
    friend bool operator==(const Isometric&, const Isometric&) = default;
};
struct Dimetric {
    friend bool operator==(const Dimetric&, const Dimetric&) = default;
};
struct Trimetric {
    friend bool operator==(const Trimetric&, const Trimetric&) = default;
};
// The live camera's orientation when the view was made.
struct Current {
    friend bool operator==(const Current&, const Current&) = default;
};
// A saved view of the model, by name.
struct Named {
    std::string name;
    friend bool operator==(const Named&, const Named&) = default;
};
}  // namespace model_view_orientation

using ModelViewOrientation =
    std::variant<model_view_orientation::Front, model_view_orientation::Back, model_view_orientation::Left,
                 model_view_orientation::Right, model_view_orientation::Top, model_view_orientation::Bottom,
                 model_view_orientation::Isometric, model_view_orientation::Dimetric, model_view_orientation::Trimetric,
                 model_view_orientation::Current, model_view_orientation::Named>;

struct ModelViewSpec {
    ModelViewOrientation orientation;
    Vec3 right{1, 0, 0};  // the model direction that maps to +x on the sheet
    Vec3 sight{0, 1, 0};  // from the eye into the model
    std::optional<double> custom_scale;
    friend bool operator==(const ModelViewSpec&, const ModelViewSpec&) = default;
};

// The side of the parent view on which a projected view lies.
enum class ProjectionSide : std::uint8_t { Up, Down, Left, Right, Diagonal };

struct ProjectedViewSpec {
    ViewId parent = 0;
    ProjectionSide direction = ProjectionSide::Up;
    friend bool operator==(const ProjectedViewSpec&, const ProjectedViewSpec&) = default;
};

struct AuxiliaryViewSpec {
    ViewId parent = 0;
    std::uint64_t edge_index = 0;  // the parent's edge the view is projected along
    Vec3 edge_direction{1, 0, 0};  // that edge's direction in the model
    friend bool operator==(const AuxiliaryViewSpec&, const AuxiliaryViewSpec&) = default;
};

struct DetailViewSpec {
    ViewId parent_view = 0;
    Point2 center;      // of the detail circle on the parent
    double radius = 0;  // of the detail circle
    double scale = 1;
    char32_t label = U'A';
    Point2 placement;  // where the detail view sits on the sheet
    friend bool operator==(const DetailViewSpec&, const DetailViewSpec&) = default;
};

struct SectionLineSpec {
    ViewId parent = 0;
    Vec3 right{1, 0, 0};
    friend bool operator==(const SectionLineSpec&, const SectionLineSpec&) = default;
};

struct SectionViewSpec {
    Plane plane;
    double hatch_spacing = 0;
    double hatch_angle = 0;
    Point2 placement;
    std::vector<SectionStep> segments;  // the steps of a stepped section line
    std::optional<SectionLineSpec> line;
    friend bool operator==(const SectionViewSpec&, const SectionViewSpec&) = default;
};

enum class BreakAxis : std::uint8_t { Horizontal, Vertical };
enum class BreakStyle : std::uint8_t { Straight, Zigzag };

struct BrokenViewSpec {
    BreakAxis axis = BreakAxis::Horizontal;
    std::vector<std::pair<double, double>> breaks;
    double gap = 0;
    BreakStyle style = BreakStyle::Straight;
    friend bool operator==(const BrokenViewSpec&, const BrokenViewSpec&) = default;
};

struct FlatPatternViewSpec {
    ViewId view_id = 0;
    Point2 origin;
    double scale = 1;
    friend bool operator==(const FlatPatternViewSpec&, const FlatPatternViewSpec&) = default;
};

// At most one definition of each kind says how the view was made; the edges are the last
// result of replaying them.
struct DrawingView {
    ViewId id = 0;
    std::string name;
    std::vector<ViewEdge> edges{};  // sheet millimetres
    double scale = 1;
    bool exploded = false;
    std::optional<DetailViewSpec> detail{};
    std::optional<SectionViewSpec> section{};
    std::optional<BrokenViewSpec> broken{};
    std::optional<ProjectedViewSpec> projected{};
    std::optional<AuxiliaryViewSpec> auxiliary{};
    std::optional<ModelViewSpec> model_view{};
    friend bool operator==(const DrawingView&, const DrawingView&) = default;
};

// Maps keyed by it are ordered (and written) in this order.
enum class StandardViewOrientation : std::uint8_t { Front, Top, Right, Isometric };

// LegacyMirrored: right x up points along the sight; Eye: against it (a camera frame).
enum class ViewFrames : std::uint8_t { LegacyMirrored, Eye };

// The fixed rectangle one standard view must fit into.
struct StandardViewCell {
    Point2 origin;
    double max_width = 0;
    double max_height = 0;
    friend bool operator==(const StandardViewCell&, const StandardViewCell&) = default;
};

struct StandardViewLayout {
    std::map<StandardViewOrientation, StandardViewCell> cells;
    double scale = 1;  // the common scale of the standard views
    friend bool operator==(const StandardViewLayout&, const StandardViewLayout&) = default;
};

struct StandardViews {
    std::map<StandardViewOrientation, ViewId> views;
    StandardViewLayout layout;
    std::map<StandardViewOrientation, Point2> model_min;  // model units
    ViewFrames frames = ViewFrames::LegacyMirrored;
    friend bool operator==(const StandardViews&, const StandardViews&) = default;
};

// ---- shading of shaded views ----

struct FaceFill {
    std::vector<std::vector<Vec2>> loops;  // the region's boundary loops
    FaceTone tone = FaceTone::Top;
    double depth = 0;
    std::uint64_t face = 0;
    friend bool operator==(const FaceFill&, const FaceFill&) = default;
};

struct ViewShading {
    ViewId view = 0;
    bool shaded = false;
    std::vector<FaceFill> fills;
    // The box of the view's hidden-line projection, its two corners; kept as two points, the
    // form the drawing file stores, rather than four loose numbers.
    std::array<Vec2, 2> hlr_bounds{};
    friend bool operator==(const ViewShading&, const ViewShading&) = default;
};

// ---- dimensions ----

// One point of one projected edge of one view of the same page.
struct EdgePoint {
    ViewId view = 0;          // the view's id, not its index
    std::uint64_t edge = 0;   // index into the view's edges
    std::uint64_t point = 0;  // index into the edge's points, or kEdgeCentre
    friend bool operator==(const EdgePoint&, const EdgePoint&) = default;
};

// As an EdgePoint's `point`: the centre of the circle through the edge's points.
inline constexpr std::uint64_t kEdgeCentre = std::numeric_limits<std::uint64_t>::max();

enum class OverallAxis : std::uint8_t { Width, Height };
enum class BaselineAxis : std::uint8_t { Horizontal, Vertical, Aligned };
enum class OrdinateAxis : std::uint8_t { X, Y };

namespace dimension_kind {
struct Linear {
    EdgePoint a, b;
    friend bool operator==(const Linear&, const Linear&) = default;
};
struct Horizontal {
    EdgePoint a, b;
    friend bool operator==(const Horizontal&, const Horizontal&) = default;
};
struct Vertical {
    EdgePoint a, b;
    friend bool operator==(const Vertical&, const Vertical&) = default;
};
struct Radial {
    EdgePoint edge;
    friend bool operator==(const Radial&, const Radial&) = default;
};
struct Diameter {
    EdgePoint edge;
    friend bool operator==(const Diameter&, const Diameter&) = default;
};
struct Angular {
    EdgePoint a, b;
    friend bool operator==(const Angular&, const Angular&) = default;
};
// The orientation is the standard-view cell the dimension was made for; it is only shown.
struct Overall {
    ViewId view = 0;
    StandardViewOrientation orientation = StandardViewOrientation::Front;
    OverallAxis axis = OverallAxis::Width;
    friend bool operator==(const Overall&, const Overall&) = default;
};
struct Baseline {
    EdgePoint origin;
    std::vector<EdgePoint> targets;
    BaselineAxis axis = BaselineAxis::Horizontal;
    double spacing = 0;  // between the stacked dimension lines
    friend bool operator==(const Baseline&, const Baseline&) = default;
};
struct Ordinate {
    EdgePoint origin;
    std::vector<EdgePoint> targets;
    OrdinateAxis axis = OrdinateAxis::X;
    friend bool operator==(const Ordinate&, const Ordinate&) = default;
};
struct Chained {
    EdgePoint origin;
    std::vector<EdgePoint> targets;
    BaselineAxis axis = BaselineAxis::Horizontal;
    friend bool operator==(const Chained&, const Chained&) = default;
};
}  // namespace dimension_kind

using DimensionKind =
    std::variant<dimension_kind::Linear, dimension_kind::Horizontal, dimension_kind::Vertical, dimension_kind::Radial,
                 dimension_kind::Diameter, dimension_kind::Angular, dimension_kind::Overall, dimension_kind::Baseline,
                 dimension_kind::Ordinate, dimension_kind::Chained>;

// Deviations and limits in millimetres.
namespace dimension_tolerance {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Symmetric {
    double value = 0;
    friend bool operator==(const Symmetric&, const Symmetric&) = default;
};
struct Bilateral {
    double upper = 0;
    double lower = 0;
    friend bool operator==(const Bilateral&, const Bilateral&) = default;
};
struct Limit {
    double upper = 0;
    double lower = 0;
    friend bool operator==(const Limit&, const Limit&) = default;
};
struct Fit {
    std::string designation;  // a tolerance class such as H7
    friend bool operator==(const Fit&, const Fit&) = default;
};
}  // namespace dimension_tolerance

using DimensionTolerance =
    std::variant<dimension_tolerance::None, dimension_tolerance::Symmetric, dimension_tolerance::Bilateral,
                 dimension_tolerance::Limit, dimension_tolerance::Fit>;

// Holds no coordinates of its own: its value and picture come from the current view edges.
struct Dimension {
    DimensionKind kind;
    double offset = 0;  // of the dimension line from what it measures; the sign picks the side
    DimensionTolerance tolerance{};
    std::uint8_t precision = 0;                         // decimals; 0 means automatic
    bool whole_number = false;                          // exactly `precision` decimals even when it is 0
    std::optional<std::string> unresolved{};            // why an attachment was lost in a view refresh
    std::vector<std::uint64_t> unresolved_endpoints{};  // endpoint indices to pick again
    friend bool operator==(const Dimension&, const Dimension&) = default;
};

// ---- page records ----

// Paper sizes in millimetres: A4 297 x 210, A3 420 x 297, ANSI A 279.4 x 215.9, ANSI B
// 431.8 x 279.4 (landscape; portrait swaps them).
enum class SheetFormat : std::uint8_t {
    A4Landscape,
    A4Portrait,
    A3Landscape,
    A3Portrait,
    AnsiALandscape,
    AnsiAPortrait,
    AnsiBLandscape,
    AnsiBPortrait
};
enum class SheetFormatStyle : std::uint8_t { Legacy, Engineering };
enum class ProjectionConvention : std::uint8_t { ThirdAngle, FirstAngle };

struct PdfPageOptions {
    std::optional<SheetFormat> format;  // none: the page's own format
    double scale = 1.0;                 // paper millimetres per model millimetre
    friend bool operator==(const PdfPageOptions&, const PdfPageOptions&) = default;
};

// The twelve title-block texts; `scale` is the text shown, not a number.
struct TitleBlock {
    std::string project;
    std::string part;
    std::string author;
    std::string date;
    std::string scale;
    std::string drawing_number;
    std::string description;
    std::string revision;
    std::string material;
    std::string finish;
    std::string tolerances;
    std::string general_notes;
    friend bool operator==(const TitleBlock&, const TitleBlock&) = default;
};

// The first five texts as given, the other seven empty (the export of a model as a sheet).
TitleBlock title_block_from_texts(std::string project, std::string part, std::string author, std::string date,
                                  std::string scale);
// Scale "1:1" whatever the sheet's scale, the other seven texts empty (the flat-pattern sheet).
TitleBlock title_block_full_scale(std::string project, std::string part, std::string author, std::string date);

// ---- hole table: one row per hole position with a tag, a position from a datum and a size text --

// One hole position found in a part, in the coordinates of the hole's sketch or of a view.
struct HoleTableHole {
    std::string size;
    Point2 center;
    friend bool operator==(const HoleTableHole&, const HoleTableHole&) = default;
};

struct HoleTableRow {
    std::string tag;  // "A1", "A2", ... by row number
    std::string size;
    Point2 center;    // where the tag is written
    Point2 position;  // the hole from the datum: the X and Y columns
    friend bool operator==(const HoleTableRow&, const HoleTableRow&) = default;
};

struct HoleTable {
    std::vector<HoleTableRow> rows;
    std::uint64_t reference = 0;  // the caller's; carried unchanged
    Point2 datum;
    friend bool operator==(const HoleTable&, const HoleTable&) = default;
};

// The hole table of a page: its rows with the tags beside the holes of one view, and where its
// title stands on the sheet (the header and the rows go down from it).
struct DrawingHoleTable {
    HoleTable table;
    ViewId view;
    Point2 origin;
    friend bool operator==(const DrawingHoleTable&, const DrawingHoleTable&) = default;
};

enum class BomSource : std::uint8_t { Assembly, Part };

struct DrawingBom {
    std::vector<BomRow> rows;
    std::map<ComponentId, std::uint64_t> component_items{};  // item number per assembly component
    std::optional<Point2> origin{};  // none: no table is drawn (balloons still find their items)
    BomSource source = BomSource::Assembly;
    friend bool operator==(const DrawingBom&, const DrawingBom&) = default;
};

struct DrawingPartDependency {
    std::filesystem::path path;
    std::string fingerprint;
    friend bool operator==(const DrawingPartDependency&, const DrawingPartDependency&) = default;
};

// What a sheet was made from, with the fingerprints taken then; a later fingerprint that differs
// marks the sheet stale.
namespace drawing_source {
struct Part {
    std::filesystem::path path;
    std::string fingerprint;
    friend bool operator==(const Part&, const Part&) = default;
};
struct Assembly {
    std::filesystem::path path;
    std::string fingerprint;
    std::vector<DrawingPartDependency> parts;  // one per part file the assembly uses
    bool complete = false;
    friend bool operator==(const Assembly&, const Assembly&) = default;
};
}  // namespace drawing_source

using DrawingSource = std::variant<drawing_source::Part, drawing_source::Assembly>;

// Everything drawn on one sheet of paper. The stored sheet geometry is the projected views by
// layer; the printed sheet is composed from the whole page.
//
// Its copies, moves, destruction and comparison are compiled once (drawing_ir*.cpp): written by
// the compiler they instantiate every record of the page in every unit that copies, assigns or
// drops a page or a document. Members are set one by one (it is no aggregate).
struct DrawingSheetPage {
    DrawingSheetPage();
    DrawingSheetPage(const DrawingSheetPage&);
    DrawingSheetPage(DrawingSheetPage&&) noexcept;
    ~DrawingSheetPage();
    DrawingSheetPage& operator=(const DrawingSheetPage&);
    DrawingSheetPage& operator=(DrawingSheetPage&&) noexcept;

    std::string name;
    SheetFormat format = SheetFormat::A4Landscape;
    SheetFormatStyle format_style = SheetFormatStyle::Legacy;
    PdfPageOptions pdf_options;
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    TitleBlock title_block;
    std::vector<RevisionRow> revision_table;
    std::vector<Dimension> dimensions;
    DrawingAnnotations annotations;
    std::optional<DrawingBom> bom;
    bool source_stale = false;  // the source changed since the views were made
    std::optional<DrawingSource> source;
    std::optional<std::map<std::string, std::string>> source_properties;  // resolve "$PRP:" texts
    std::optional<StandardViews> standard_views;
    ProjectionConvention projection_convention = ProjectionConvention::ThirdAngle;
    std::vector<ViewShading> view_shading;
    std::optional<FlatPatternViewSpec> flat_pattern_view;
    std::map<ViewId, Point2> view_origins;
    std::optional<DrawingHoleTable> hole_table;  // last: an array form keeps the older positions
    friend bool operator==(const DrawingSheetPage&, const DrawingSheetPage&);
};

// The version a build of this program writes at most, and holds in memory after reading.
inline constexpr std::uint32_t kDrawingFormatVersion = 4;

// Always at least one page, and `active_sheet` below the page count, once the file layer
// accepted it.
// Special members out of line, as the page's.
struct DrawingDocument {
    DrawingDocument();
    DrawingDocument(const DrawingDocument&);
    DrawingDocument(DrawingDocument&&) noexcept;
    ~DrawingDocument();
    DrawingDocument& operator=(const DrawingDocument&);
    DrawingDocument& operator=(DrawingDocument&&) noexcept;

    std::uint32_t format_version = kDrawingFormatVersion;
    std::vector<DrawingSheetPage> sheets;
    std::uint64_t active_sheet = 0;
    friend bool operator==(const DrawingDocument&, const DrawingDocument&);
};

}  // namespace cad
