/*
 * Edits the pages of a drawing document and derives what they show: title texts and a one-row bill
 * of materials from model properties, axis frames for views, checks on dimension records, and a
 * sheet scale that fits. Adding, selecting and removing pages leave active_sheet on an existing
 * page. Title blocks keep their property references, which are resolved on a copy at reading time.
 * The visitors over orientations and dimension kinds end in a static_assert, so a new alternative
 * stops the build until it is handled.
 */
#include "drawing/drawing_sheets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/unicode.h"
#include "cad_core/variant.h"
#include "document/properties.h"
#include "drawing/drawing_geometry.h"
#include "drawing/sheet_fit.h"

namespace cad {

// ---- pages ----

DrawingDocument new_drawing_document() {
    DrawingDocument drawing;
    drawing.format_version = kDrawingFormatVersion;
    DrawingSheetPage page;
    page.name = "Sheet1";
    // The document starts with one page, so that active_sheet 0 is a valid index at once;
    // remove_sheet never takes the last page.
    drawing.sheets.push_back(std::move(page));
    drawing.active_sheet = 0;
    return drawing;
}

// A refused index leaves the selection as it was.
std::expected<void, CadError> select_sheet(DrawingDocument& drawing, std::uint64_t index) {
    if (index >= drawing.sheets.size()) return std::unexpected(CadError::other("drawing sheet index out of range"));
    drawing.active_sheet = index;
    return {};
}

// Takes a page out and hands it to the caller. An index out of range, or a document with a single
// page, gives nothing and changes nothing.
std::optional<DrawingSheetPage> remove_sheet(DrawingDocument& drawing, std::uint64_t index) {
    if (index >= drawing.sheets.size() || drawing.sheets.size() < 2) return std::nullopt;
    DrawingSheetPage removed = std::move(drawing.sheets[index]);
    drawing.sheets.erase(drawing.sheets.begin() + static_cast<std::ptrdiff_t>(index));
    // Pages behind the removed one move down by one, so the index follows its page: with three
    // pages and 2 active, removing 0 makes 1 active, the same page. Removing the active page
    // leaves the index, which then names the page that followed it.
    if (index < drawing.active_sheet) --drawing.active_sheet;
    // Needed when the active page was also the last: with pages 0 to 2 and 2 active, removing 2
    // leaves two pages and the index drops to 1.
    if (drawing.active_sheet >= drawing.sheets.size()) drawing.active_sheet = drawing.sheets.size() - 1;
    return removed;
}

// Rebuilds the row of a part's bill of materials from the page's current source and properties. A
// page without one, or whose rows come from another kind of source, is left alone, and the table's
// origin is kept.
void refresh_part_bom(DrawingSheetPage& page) {
    if (!page.bom || page.bom->source != BomSource::Part) return;
    std::optional<std::filesystem::path> path;
    // The generic lambda works because each kind of source has a path member; a new kind needs one
    // too.
    if (page.source) path = std::visit([](const auto& source) { return source.path; }, *page.source);
    // Missing properties count as an empty map, so the row then falls back to the file stem or
    // "Part".
    page.bom->rows = {part_bom_row(page.source_properties.value_or(std::map<std::string, std::string>{}), path)};
    page.bom->component_items.clear();
}

// ---- title blocks ----

namespace {

// The twelve texts in file order, for walks that treat them alike.
template <class Block, class F>
void each_title_text(Block& block, F&& f) {
    // A text added to TitleBlock belongs in this list too; otherwise resolve_title_block would
    // copy its property reference through unresolved.
    f(block.project);
    f(block.part);
    f(block.author);
    f(block.date);
    f(block.scale);
    f(block.drawing_number);
    f(block.description);
    f(block.revision);
    f(block.material);
    f(block.finish);
    f(block.tolerances);
    f(block.general_notes);
}

}  // namespace

// Each text except the scale is a reference to a model property, not a value: it shows the
// property once resolve_title_block has run. The scale is plain text.
TitleBlock default_model_title_block() {
    TitleBlock t;
    t.project = "$PRP:Project";
    t.part = "$PRP:Title";
    t.author = "$PRP:Author";
    t.date = "$PRP:Date";
    t.scale = "1:1";
    t.drawing_number = "$PRP:PartNo";
    t.description = "$PRP:Description";
    t.revision = "$PRP:Revision";
    t.material = "$PRP:Material";
    t.finish = "$PRP:Finish";
    t.tolerances = "$PRP:Tolerances";
    t.general_notes = "$PRP:GeneralNotes";
    return t;
}

// Works on a copy, so the stored references survive and a later change of the properties shows at
// the next call.
TitleBlock resolve_title_block(const TitleBlock& block, const std::map<std::string, std::string>& properties) {
    TitleBlock out = block;
    each_title_text(out, [&](std::string& text) { text = resolve_property_reference(text, properties); });
    return out;
}

TitleBlock title_block_texts(const DrawingSheetPage& page) {
    // Without source properties the texts come back as stored, references included. An empty
    // property map is a different case and still goes through resolution.
    if (!page.source_properties) return page.title_block;
    return resolve_title_block(page.title_block, *page.source_properties);
}

namespace {

// The box of the sheet's entities as the PDF page measures it: text at its paper height.
struct SheetExtent {
    // The box starts inside out, so the first point added sets all four sides.
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    void add(Point2 p) {
        // One NaN or infinite coordinate drops the whole point, which keeps x and y in step and
        // the box finite.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        min_x = std::min(min_x, p.x), min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x), max_y = std::max(max_y, p.y);
    }
    // Testing x alone is enough, because add changes both axes together.
    [[nodiscard]] bool empty() const { return !(min_x <= max_x); }
};

// Grows the box by one entity. The scale matters only for text, whose height is in paper
// millimetres; the other entities are already in sheet units.
void add_entity(SheetExtent& box, const DrawingEntity& entity, double scale) {
    namespace de = drawing_entity;
    std::visit(Overloaded{
                   [&](const de::Line& l) { box.add(l.start), box.add(l.end); },
                   [&](const de::Circle& c) {
                       box.add({c.center.x - c.radius, c.center.y - c.radius});
                       box.add({c.center.x + c.radius, c.center.y + c.radius});
                   },
                   [&](const de::Arc& a) {
                       // An arc counts as its full circle, so the box can reach beyond the part
                       // that is drawn.
                       box.add({a.center.x - a.radius, a.center.y - a.radius});
                       box.add({a.center.x + a.radius, a.center.y + a.radius});
                   },
                   [&](const de::Polyline& p) {
                       for (const Point2& q : p.points) box.add(q);
                   },
                   [&](const de::Text& t) {
                       // Height 3.5 at scale 0.5 takes 7 sheet units.
                       const double h = t.height / scale;
                       // The width is an estimate of one text height per character: four
                       // characters of height 7 count as 28.
                       const double length = static_cast<double>(text_char_count(t.value)) * h;
                       // u runs along the baseline and n is square to it, so the corners turn with
                       // the text; the rotation is in radians. The box also reaches a quarter of
                       // the height below the baseline.
                       const Point2 u{std::cos(t.rotation), std::sin(t.rotation)}, n{-u.y, u.x};
                       for (double a : {0.0, length})
                           for (double b : {-0.25 * h, h})
                               box.add({t.position.x + a * u.x + b * n.x, t.position.y + a * u.y + b * n.y});
                   },
               },
               entity);
}

}  // namespace

// Draws a title strip of 90 by 30 paper millimetres below the sheet's content. The texts are shown
// as given, so property references have to be resolved first, as title_block_texts does. Every
// layer of the sheet is measured: a strip already in it counts as content and pushes the new one
// further down. The scale is divided by and must not be zero.
Layer title_block_layer(const DrawingSheet& sheet, const TitleBlock& texts, double scale) {
    namespace de = drawing_entity;
    SheetExtent box;
    for (const Layer& layer : sheet.layers)
        for (const DrawingEntity& entity : layer.entities) add_entity(box, entity, scale);
    // An empty sheet is measured as the square from (0, 0) to (1, 1); the infinities of an unused
    // box would otherwise end up in the strip's corner.
    if (box.empty()) box.add({0, 0}), box.add({1, 1});
    // Paper millimetres from the strip's lower left corner to sheet units.
    const double width_mm = std::max(scale * (box.max_x - box.min_x), 90.0);
    // The strip ends flush with the content's right side, or starts at its left side when the
    // content is narrower than 90 on paper. Content from 0 to 200 at scale 0.5 is 100 wide on
    // paper, so the corner is at (100 - 90) / 0.5 = 20 and the strip ends at 20 + 180 = 200. The
    // bottom lies 40 below the content and the strip is 30 high, which leaves a gap of 10.
    const Point2 corner{box.min_x + (width_mm - 90) / scale, box.min_y - 40 / scale};
    const auto at = [&](double x, double y) { return Point2{corner.x + x / scale, corner.y + y / scale}; };
    Layer layer{"TITLE_BLOCK", {}};
    const auto line = [&](Point2 a, Point2 b) { layer.entities.emplace_back(std::in_place_type<de::Line>, a, b); };
    // The frame, the divider between captions and values, and the lines between the rows.
    const Point2 corners[] = {at(0, 0), at(90, 0), at(90, 30), at(0, 30)};
    // The remainder joins the last corner back to the first.
    for (std::size_t i = 0; i < 4; ++i) line(corners[i], corners[(i + 1) % 4]);
    line(at(18, 0), at(18, 30));
    for (double y : {6.0, 12.0, 18.0, 24.0}) line(at(0, y), at(90, y));
    for (std::size_t i = 0; i < kLegacyTitleRows.size(); ++i) {
        // Rows are filled from the bottom up, so the first entry of kLegacyTitleRows is the
        // lowest. The frame has room for five rows of 6.
        const double bottom = 6.0 * static_cast<double>(i);
        // The row's text member is a pointer to a TitleBlock member, so the table decides which
        // text stands beside which caption.
        const std::string& value = texts.*kLegacyTitleRows[i].text;
        layer.entities.push_back(
            de::Text{at(1.5, bottom + 1.4), std::string(kLegacyTitleRows[i].caption), 2.0 / scale, 0, TextRole::Label});
        // An empty value adds no text entity; the caption then stands alone.
        if (!value.empty())
            layer.entities.push_back(de::Text{at(19.5, bottom + 1.2), value, 2.5 / scale, 0, TextRole::Note});
    }
    return layer;
}

// ---- bill of materials of a part drawing ----

namespace {

// A missing property and a blank one both give nothing, so callers can fall back with one test. "
// A-12 " gives "A-12".
std::optional<std::string> trimmed_property(const std::map<std::string, std::string>& properties,
                                            const std::string& name) {
    auto it = properties.find(name);
    if (it == properties.end()) return std::nullopt;
    const std::string_view trimmed = trim_unicode_whitespace(it->second);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace

BomRow part_bom_row(const std::map<std::string, std::string>& properties,
                    const std::optional<std::filesystem::path>& path) {
    std::optional<std::string> stem;
    if (path) {
        std::string text = path->stem().string();
        // A stem that is not valid UTF-8, or is blank, is passed over. Trimming serves only the
        // test: a stem that is kept keeps its spaces. The stem drops the last extension only, so
        // "plate.v2.prt" gives "plate.v2".
        if (valid_utf8_prefix(text) == text.size() && !trim_unicode_whitespace(text).empty()) stem = std::move(text);
    }
    const std::optional<std::string> title = trimmed_property(properties, "Title");
    const std::optional<std::string> part_no = trimmed_property(properties, "PartNo");
    // Stays empty when the property is missing, so the row has a DESCRIPTION column in either
    // case.
    std::string description;
    if (auto it = properties.find("Description"); it != properties.end()) {
        description = std::string(trim_unicode_whitespace(it->second));
    }

    BomRow row;
    row.index = 1;
    row.quantity = 1;
    // The part number comes first, then the file stem, then the title. PartNo "A-12" and Title
    // "Bracket" in file b1.prt give "A-12" here and "Bracket" as the component name; with the file
    // alone both are "b1".
    row.part_file_stem = part_no ? *part_no : stem ? *stem : title ? *title : std::string("Part");
    // Falls back on the field set just above, so the two assignments must stay in this order: with
    // only PartNo "A-12", both become "A-12".
    row.component_name = title ? *title : stem ? *stem : row.part_file_stem;
    row.resolved_part_path = path.value_or(std::filesystem::path());
    row.column_values["DESCRIPTION"] = std::move(description);
    return row;
}

DrawingBom part_drawing_bom(const std::map<std::string, std::string>& properties,
                            const std::optional<std::filesystem::path>& path, std::optional<Point2> origin) {
    DrawingBom bom;
    bom.rows = {part_bom_row(properties, path)};
    bom.origin = origin;
    // This mark is what refresh_part_bom tests before it rebuilds the row.
    bom.source = BomSource::Part;
    return bom;
}

// ---- view orientations ----

namespace {

constexpr double kHalfRoot2 = 0.7071067811865475;   // 1 / sqrt(2)
constexpr double kThirdRoot3 = 0.5773502691896258;  // 1 / sqrt(3)

}  // namespace

std::string orientation_label(const ModelViewOrientation& orientation) {
    namespace o = model_view_orientation;
    return std::visit(
        []<class K>(const K& k) -> std::string {
            // The condition sizeof(K) == 0 in the last branch depends on K, so it fails the build
            // only when some orientation gets that far.
            if constexpr (std::is_same_v<K, o::Front>) return "Front";
            else if constexpr (std::is_same_v<K, o::Back>) return "Back";
            else if constexpr (std::is_same_v<K, o::Left>) return "Left";
            else if constexpr (std::is_same_v<K, o::Right>) return "Right";
            else if constexpr (std::is_same_v<K, o::Top>) return "Top";
            else if constexpr (std::is_same_v<K, o::Bottom>) return "Bottom";
            else if constexpr (std::is_same_v<K, o::Isometric>) return "Isometric";
            else if constexpr (std::is_same_v<K, o::Dimetric>) return "Dimetric";
            else if constexpr (std::is_same_v<K, o::Trimetric>) return "Trimetric";
            else if constexpr (std::is_same_v<K, o::Current>) return "Current";
            else if constexpr (std::is_same_v<K, o::Named>) return k.name;
            else static_assert(sizeof(K) == 0, "every orientation has a label");
        },
        orientation);
}

// Gives the axis pointing right across the view, then the direction of sight, both of unit length
// and square to each other. For front, top, right and isometric these are the right and sight of
// standard_view_basis in the Eye frames, so the two tables have to be kept in step. The current
// and named views have no fixed axes and give nothing.
std::optional<ModelViewBasis> model_view_basis(const ModelViewOrientation& orientation) {
    namespace o = model_view_orientation;
    return std::visit(
        []<class K>(const K&) -> std::optional<ModelViewBasis> {
            if constexpr (std::is_same_v<K, o::Front>) return ModelViewBasis{{1, 0, 0}, {0, 1, 0}};
            else if constexpr (std::is_same_v<K, o::Back>) return ModelViewBasis{{-1, 0, 0}, {0, -1, 0}};
            else if constexpr (std::is_same_v<K, o::Left>) return ModelViewBasis{{0, -1, 0}, {1, 0, 0}};
            else if constexpr (std::is_same_v<K, o::Right>) return ModelViewBasis{{0, 1, 0}, {-1, 0, 0}};
            else if constexpr (std::is_same_v<K, o::Top>) return ModelViewBasis{{1, 0, 0}, {0, 0, -1}};
            else if constexpr (std::is_same_v<K, o::Bottom>) return ModelViewBasis{{1, 0, 0}, {0, 0, 1}};
            else if constexpr (std::is_same_v<K, o::Isometric>)
                return ModelViewBasis{{kHalfRoot2, kHalfRoot2, 0}, {-kThirdRoot3, kThirdRoot3, -kThirdRoot3}};
            else if constexpr (std::is_same_v<K, o::Dimetric>)
                return ModelViewBasis{{0.9354143466934852, 0.3535533905932738, 0},
                                      {-0.33333333333333337, 0.8819171036881969, -0.3333333333333333}};
            else if constexpr (std::is_same_v<K, o::Trimetric>)
                return ModelViewBasis{{0.8870108331782216, 0.4617486132350338, 0},
                                      {-0.3937054134789935, 0.7563010625849395, -0.5224985647159489}};
            else if constexpr (is_one_of<K, o::Current, o::Named>) return std::nullopt;
            else static_assert(sizeof(K) == 0, "every orientation has a basis or none");
        },
        orientation);
}

StandardViewBasis standard_view_basis(ViewFrames frames, StandardViewOrientation orientation) {
    const bool eye = frames == ViewFrames::Eye;
    // An orientation outside the enumerators leaves all axes zero.
    Vec3 right{};
    Vec3 sight{};
    switch (orientation) {
        case StandardViewOrientation::Front:
            right = {1, 0, 0};
            sight = eye ? Vec3{0, 1, 0} : Vec3{0, -1, 0};
            break;
        case StandardViewOrientation::Top:
            right = {1, 0, 0};
            sight = {0, 0, -1};
            break;
        case StandardViewOrientation::Right:
            right = eye ? Vec3{0, 1, 0} : Vec3{0, -1, 0};
            sight = {-1, 0, 0};
            break;
        case StandardViewOrientation::Isometric:
            right = eye ? Vec3{kHalfRoot2, kHalfRoot2, 0} : Vec3{kHalfRoot2, -kHalfRoot2, 0};
            sight =
                eye ? Vec3{-kThirdRoot3, kThirdRoot3, -kThirdRoot3} : Vec3{-kThirdRoot3, -kThirdRoot3, -kThirdRoot3};
            break;
    }
    // The order of the factors follows the frames so that up stays +z for the front view: (1, 0,
    // 0) x (0, 1, 0) and (0, -1, 0) x (1, 0, 0) both give (0, 0, 1). The top view has the same
    // right and sight in both frames, so there up is +y for Eye and -y for the other.
    const Vec3 up = eye ? cross(right, sight) : cross(sight, right);
    return {right, up, sight};
}

// Returns a copy of the view with its right and sight axes set to the Eye frame of the
// orientation, provided its stored sight is the one that orientation has in `frames`. A view
// without a model frame comes back unchanged; a different sight gives nothing. A front view stored
// with sight (0, -1, 0) in the other frames returns with (0, 1, 0).
std::optional<DrawingView> reorient_standard_view(const DrawingView& view, StandardViewOrientation orientation,
                                                  ViewFrames frames) {
    DrawingView out = view;
    if (out.model_view) {
        const Vec3 sight = standard_view_basis(frames, orientation).sight;
        const Vec3 own = out.model_view->sight;
        // Compared axis by axis with room for rounding; the negated test also refuses NaN. Only
        // the sight is compared, and the stored right axis is simply replaced.
        for (std::size_t k = 0; k < 3; ++k)
            if (!(std::abs(own[k] - sight[k]) <= 1e-9)) return std::nullopt;
        const StandardViewBasis eye = standard_view_basis(ViewFrames::Eye, orientation);
        out.model_view->right = eye.right;
        out.model_view->sight = eye.sight;
    }
    return out;
}

void push_view(std::vector<DrawingView>& views, DrawingView view) { views.push_back(std::move(view)); }

// ---- dimension records ----

std::vector<EdgePoint> dimension_endpoints(const DimensionKind& kind) {
    namespace k = dimension_kind;
    // The order matters: unresolved_endpoints holds positions in this list, so for the kinds with
    // targets 0 is the origin and k + 1 is target k. An overall dimension has no picked points and
    // gives an empty list.
    return std::visit(
        []<class K>(const K& d) -> std::vector<EdgePoint> {
            if constexpr (is_one_of<K, k::Linear, k::Horizontal, k::Vertical, k::Angular>) return {d.a, d.b};
            else if constexpr (is_one_of<K, k::Radial, k::Diameter>) return {d.edge};
            else if constexpr (std::is_same_v<K, k::Overall>) return {};
            else if constexpr (is_one_of<K, k::Baseline, k::Ordinate, k::Chained>) {
                std::vector<EdgePoint> out;
                out.reserve(d.targets.size() + 1);
                out.push_back(d.origin);
                out.insert(out.end(), d.targets.begin(), d.targets.end());
                return out;
            } else static_assert(sizeof(K) == 0, "every dimension kind lists its endpoints");
        },
        kind);
}

// Keeps the stored positions that the dimension really has; when none is left, all of them are
// reported. With two endpoints, {1, 5} gives {1}, while {5} or an empty list gives {0, 1}. The
// unresolved field is not read, so a dimension with nothing wrong also gets the full list.
std::vector<std::uint64_t> unresolved_endpoint_indices(const Dimension& dimension) {
    const std::uint64_t count = dimension_endpoints(dimension.kind).size();
    std::vector<std::uint64_t> out;
    for (std::uint64_t i : dimension.unresolved_endpoints) {
        if (i < count) out.push_back(i);
    }
    if (out.empty()) {
        for (std::uint64_t i = 0; i < count; ++i) out.push_back(i);
    }
    return out;
}

// Both fields go together: positions left behind would be reported by unresolved_endpoint_indices
// the next time the dimension loses an edge.
void clear_unresolved(Dimension& dimension) {
    dimension.unresolved.reset();
    dimension.unresolved_endpoints.clear();
}

std::optional<std::string> fit_designation(const DimensionTolerance& tolerance) {
    const auto* fit = std::get_if<dimension_tolerance::Fit>(&tolerance);
    if (!fit) return std::nullopt;
    const std::string_view trimmed = trim_unicode_whitespace(fit->designation);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Replaces whatever tolerance the dimension had. The text is stored as given, because
// fit_designation trims it on reading.
void set_fit_designation(Dimension& dimension, std::string designation) {
    dimension.tolerance = dimension_tolerance::Fit{std::move(designation)};
}

namespace {

// Rules shared by the kinds that measure several targets from one origin. The first broken rule,
// in target order, is reported with the kind in front, as in "Ordinate dimension: choose at least
// one target".
std::expected<void, std::string> check_target_set(std::string_view kind_name, const EdgePoint& origin,
                                                  const std::vector<EdgePoint>& targets) {
    auto fail = [&](std::string_view phrase) {
        return std::unexpected(std::string(kind_name) + " dimension: " + std::string(phrase));
    };
    if (targets.empty()) return fail("choose at least one target");
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const EdgePoint& t = targets[i];
        if (t.view != origin.view) return fail("choose every target in the origin's view");
        // The views are known to be equal here, so edge and point settle it.
        const bool repeats_origin = t.edge == origin.edge && t.point == origin.point;
        // Searches only the targets before this one, since a target would always match itself. In
        // A, B, A the third finds the first and is refused.
        const bool repeats_target = std::find(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(i), t) !=
                                    targets.begin() + static_cast<std::ptrdiff_t>(i);
        if (repeats_origin || repeats_target) return fail("targets must be distinct from each other and the origin");
    }
    return {};
}

}  // namespace

// Judges the record by itself; no views are passed in, so whether the edges still exist is not
// checked here.
std::expected<void, std::string> validate_dimension_kind(const DimensionKind& kind) {
    namespace k = dimension_kind;
    return std::visit(
        []<class K>(const K& d) -> std::expected<void, std::string> {
            if constexpr (is_one_of<K, k::Linear, k::Horizontal, k::Vertical, k::Angular>) {
                if (d.a.view != d.b.view) return std::unexpected("Dimension: choose both endpoints in the same view");
                return {};
            } else if constexpr (is_one_of<K, k::Radial, k::Diameter, k::Overall>) {
                return {};
            } else if constexpr (std::is_same_v<K, k::Baseline>) {
                // Targets come before spacing, so when both are wrong the message is about the
                // targets.
                if (auto set = check_target_set("Baseline", d.origin, d.targets); !set) return set;
                // The finite test is needed beside the sign test, because infinity is greater than
                // 0.
                if (!(std::isfinite(d.spacing) && d.spacing > 0))
                    return std::unexpected("Baseline dimension: spacing must be finite and positive");
                return {};
            } else if constexpr (std::is_same_v<K, k::Ordinate>) {
                return check_target_set("Ordinate", d.origin, d.targets);
            } else if constexpr (std::is_same_v<K, k::Chained>) {
                return check_target_set("Chained", d.origin, d.targets);
            } else static_assert(sizeof(K) == 0, "every dimension kind is validated");
        },
        kind);
}

// Names are compared exactly, so "sheet1" does not clash with "Sheet1". `except` leaves out one
// index, so a sheet can be checked against the others without meeting its own name; without it
// every sheet is compared.
bool sheet_name_taken(const DrawingDocument& drawing, std::string_view name, std::optional<std::size_t> except) {
    for (std::size_t i = 0; i < drawing.sheets.size(); ++i)
        if (i != except && drawing.sheets[i].name == name) return true;
    return false;
}

void add_blank_sheet(DrawingDocument& drawing, const DrawingSheetPage& active) {
    // Starts at the count plus one and steps past names in use: with "Sheet1" and "Sheet3" it
    // tries 3, finds it taken and settles on "Sheet4".
    std::size_t n = drawing.sheets.size() + 1;
    while (sheet_name_taken(drawing, fmt::format("Sheet{}", n))) ++n;

    // A new sheet starts empty on Engineering A4 at 1:1 whatever the active sheet uses; it only
    // inherits what describes the drawing as a whole.
    DrawingSheetPage page;
    page.name = fmt::format("Sheet{}", n);
    page.format = SheetFormat::A4Landscape;
    page.format_style = SheetFormatStyle::Engineering;
    page.pdf_options = PdfPageOptions{std::nullopt, 1.0};
    page.title_block = active.title_block;
    page.source = active.source;
    page.source_properties = active.source_properties;
    page.source_stale = active.source_stale;
    page.projection_convention = active.projection_convention;

    // Adding a page may move all the others in memory, and `active` may refer to one of them, so
    // everything read from it must be copied before this line.
    drawing.sheets.push_back(std::move(page));
    drawing.active_sheet = drawing.sheets.size() - 1;
}

// Takes the document by value, so the scales tried below never reach the caller's drawing.
std::optional<double> engineering_fit_scale(DrawingDocument drawing) {
    // Largest first: the first scale that fits keeps the drawing as big as the paper allows.
    static constexpr double kFitScales[] = {1.0, 0.5, 0.4, 0.2, 0.1, 0.05, 0.02, 0.01};
    if (drawing.active_sheet >= drawing.sheets.size()) return std::nullopt;
    for (const double candidate : kFitScales) {
        // Only the active page's scale varies; the rest of its options take part in the trial as
        // they are.
        drawing.sheets[drawing.active_sheet].pdf_options.scale = candidate;
        if (active_page_composes(drawing)) return candidate;
    }
    return std::nullopt;
}

// Sets the active page's scale to the largest listed one that fits and returns it. On either error
// the page keeps its scale. An active_sheet out of range throws std::out_of_range from at().
std::expected<double, std::string> fit_active_sheet_scale(DrawingDocument& drawing) {
    DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    if (page.format_style != SheetFormatStyle::Engineering)
        return std::unexpected(std::string("Fit sheet scale requires Engineering presentation"));
    // The trials run on a copy, so `page` still refers to the caller's page afterwards.
    const std::optional<double> fitted = engineering_fit_scale(drawing);
    if (!fitted) return std::unexpected(std::string("The drawing does not fit any supported Engineering sheet scale"));
    page.pdf_options.scale = *fitted;
    return *fitted;
}

}  // namespace cad
