/*
 * Tells the generic JSON layer, at compile time, how drawing and annotation values look in a file,
 * and declares the two parsers that start from a text. Records and enumerations are described by
 * overloads found through their json::Tag, variants by specialisations of Description; a nested
 * value takes its form from the description of its own type. One parser reads just enough to learn
 * the version and whether sheets exist, the other builds the whole document. The codec
 * declarations at the end must be visible before a use that would instantiate the generic codec
 * for the same type.
 */
#pragma once
// File forms of the drawing records (file_io/drawing_ir.h) and of the annotation records they
// hold (document/annotations.h): one description per record, from which the generic JSON layer
// writes the pretty file text, builds the value twin and reads with positioned errors. Every
// member is written in declaration order except where a rule below leaves it out; a left-out
// member reads back as it was, so a written document reads back equal.
//
// The biggest records have their codecs compiled once each, by family (sheet geometry, views,
// dimensions, annotations, pages, the document: drawing_ir_json_*.cpp); everything else that
// writes or reads a drawing goes through them. The drawing file layer adds the envelope rules
// (versions, checks after reading) on top of the document codec and the version probe here.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "document/bom.h"
#include "document/revision_row_json.h"
#include "drawing/drawing_ir.h"
#include "geometry/reference_json.h"
#include "json/codec.h"
#include "json/describe.h"
#include "json/error.h"
#include "json/forwarding_codec.h"

namespace cad {

// ---- annotation records ----

template <int = 0>
constexpr auto json_description(json::Tag<DrawingPoint>) {
    using namespace json;
    // The defaulted int parameter, here and below, makes the function a template: its body is
    // instantiated only where the description is asked for, and a call needs no template argument.
    return record<DrawingPoint>("DrawingPoint", required("x", &DrawingPoint::x), required("y", &DrawingPoint::y));
}

template <int = 0>
constexpr auto json_description(json::Tag<DrawingEdgeRef>) {
    using namespace json;
    // Both numbers are required, so half a reference fails the read instead of pointing at some
    // default edge.
    return record<DrawingEdgeRef>("DrawingEdgeRef", required("view", &DrawingEdgeRef::view),
                                  required("edge", &DrawingEdgeRef::edge));
}

template <int = 0>
constexpr auto json_description(json::Tag<DrawingNoteLeader>) {
    using namespace json;
    // A leader is stored whole or not at all: the note that owns it may have none, but one that is
    // present needs both its anchor and its point.
    return record<DrawingNoteLeader>("DrawingNoteLeader", required("anchor", &DrawingNoteLeader::anchor),
                                     required("point", &DrawingNoteLeader::point));
}

template <int = 0>
constexpr auto json_description(json::Tag<SurfaceFinishSymbol>) {
    // The spellings come from the TypeNames table and not from literals here, so a change to that
    // table changes what the file holds and what it accepts.
    return json::enumeration<SurfaceFinishSymbol>(TypeNames<SurfaceFinishSymbol>::type_name,
                                                  TypeNames<SurfaceFinishSymbol>::names);
}

template <int = 0>
constexpr auto json_description(json::Tag<WeldSymbolType>) {
    // As with the surface finish symbols, the file's words are those of the TypeNames table;
    // renaming an entry there makes files with the old word unreadable through this description.
    return json::enumeration<WeldSymbolType>(TypeNames<WeldSymbolType>::type_name, TypeNames<WeldSymbolType>::names);
}

// Absent values are written as null: these two records never leave a member out.
template <int = 0>
constexpr auto json_description(json::Tag<SurfaceFinishRequirement>) {
    using namespace json;
    using R = SurfaceFinishRequirement;
    return record<R>("SurfaceFinishRequirement", required("symbol", &R::symbol),
                     optional_defaulted("roughness", &R::roughness), optional_defaulted("machining", &R::machining),
                     optional_defaulted("lay", &R::lay));
}

template <int = 0>
constexpr auto json_description(json::Tag<WeldSymbolData>) {
    using namespace json;
    using W = WeldSymbolData;
    // The two flags may be missing from a text, but they have no omit rule, so a written symbol
    // states them even when they are false.
    return record<W>("WeldSymbolData", required("symbol", &W::symbol), optional_defaulted("size", &W::size),
                     optional_defaulted("length", &W::length), optional_defaulted("pitch", &W::pitch),
                     optional_defaulted("tail", &W::tail), defaulted("all_around", &W::all_around),
                     defaulted("field_weld", &W::field_weld));
}

template <int = 0>
constexpr auto json_description(json::Tag<DrawingAnnotations>) {
    using namespace json;
    // The list sits in a record of its own, so in a page the key appears twice, one inside the
    // other: the page's "annotations" is an object whose "annotations" member holds the entries.
    return record<DrawingAnnotations>("DrawingAnnotations", defaulted("annotations", &DrawingAnnotations::annotations));
}

// ---- sheet geometry ----

template <int = 0>
constexpr auto json_description(json::Tag<Point2>) {
    using namespace json;
    // The struct starts both coordinates at 0, but the file may not rely on that: {"x": 5} is
    // refused and does not read as (5, 0).
    return record<Point2>("Point2", required("x", &Point2::x), required("y", &Point2::y));
}

template <int = 0>
constexpr auto json_description(json::Tag<FaceTone>) {
    // Names are paired with enumerators by position, here and in the enumerations below: "End" is
    // third and so means FaceTone::End. Reordering the enum without this list would silently
    // exchange tones in existing files.
    return json::enumeration<FaceTone>("FaceTone", "Top", "Side", "End", "Hole");
}

template <int = 0>
constexpr auto json_description(json::Tag<TextRole>) {
    // A text entity with the role Auto is written without its role, yet the name must stay in the
    // list: it holds the first position, and a file may still spell it out.
    return json::enumeration<TextRole>("TextRole", "Auto", "Note", "Dimension", "Label");
}

}  // namespace cad

// The entity records sit in their own namespace, where argument-dependent lookup finds these.
namespace cad::drawing_entity {

template <int = 0>
constexpr auto json_description(json::Tag<Line>) {
    using namespace json;
    // The points stay in order, start before end, and equality compares them that way: the same
    // segment written from the other end reads as a different Line.
    return record<Line>("Line", required("start", &Line::start), required("end", &Line::end));
}

template <int = 0>
constexpr auto json_description(json::Tag<Arc>) {
    using namespace json;
    // The direction is required because the angles alone do not fix the arc: from 0 to pi/2 is a
    // quarter circle counter-clockwise but three quarters of one clockwise. A silent default could
    // draw the wrong part.
    return record<Arc>("Arc", required("center", &Arc::center), required("radius", &Arc::radius),
                       required("start_angle", &Arc::start_angle), required("end_angle", &Arc::end_angle),
                       required("clockwise", &Arc::clockwise));
}

template <int = 0>
constexpr auto json_description(json::Tag<Circle>) {
    using namespace json;
    return record<Circle>("Circle", required("center", &Circle::center), required("radius", &Circle::radius));
}

// Without fill and loops a polyline has exactly `points` and `closed`.
template <int = 0>
constexpr auto json_description(json::Tag<Polyline>) {
    using namespace json;
    // A face with a four-point outline and a three-point hole has seven points and `loop_starts`
    // [4]: loop 0 is points 0 to 3, loop 1 is points 4 to 6. With a single loop the list is empty
    // and left out, which reads back as the same empty list.
    return record<Polyline>("Polyline", required("points", &Polyline::points), required("closed", &Polyline::closed),
                            optional_defaulted("fill", &Polyline::fill).omit_when(is_none),
                            defaulted("loop_starts", &Polyline::loop_starts).omit_when(is_empty));
}

template <int = 0>
constexpr auto json_description(json::Tag<Text>) {
    using namespace json;
    // Leaving out Auto loses nothing because Auto is also the member's default in the struct. The
    // two must stay the same value, or texts without a role would read back changed.
    return record<Text>("Text", required("position", &Text::position), required("value", &Text::value),
                        required("height", &Text::height), required("rotation", &Text::rotation),
                        defaulted("role", &Text::role).omit_when(equals<TextRole::Auto>));
}

}  // namespace cad::drawing_entity

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<Layer>) {
    using namespace json;
    // Entities are kept as a sequence whose order is the drawing order, so a writer must not sort
    // or group them by kind. An empty layer still has its `entities` key.
    return record<Layer>("Layer", required("name", &Layer::name), required("entities", &Layer::entities));
}

template <int = 0>
constexpr auto json_description(json::Tag<DrawingSheet>) {
    using namespace json;
    // A sheet without layers is still written as an object with an empty `layers` list; a sheet
    // object without the key is an error.
    return record<DrawingSheet>("DrawingSheet", required("layers", &DrawingSheet::layers));
}

// ---- views ----

template <int = 0>
constexpr auto json_description(json::Tag<ViewEdge>) {
    using namespace json;
    // The two optional members differ when absent: `source_edge_id` has no omit rule and is
    // written as null, while `component` disappears. An edge with neither therefore has exactly
    // three keys, the last of them null.
    return record<ViewEdge>("ViewEdge", required("points", &ViewEdge::points), required("visible", &ViewEdge::visible),
                            optional_defaulted("source_edge_id", &ViewEdge::source_edge_id),
                            optional_defaulted("component", &ViewEdge::component).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<ModelViewSpec>) {
    using namespace json;
    using M = ModelViewSpec;
    // The dvec3 argument picks the file form of these vectors at the member. Other Vec3 members in
    // this header name it too, and a new one has to do the same to be stored alike.
    return record<M>("ModelViewSpec", required("orientation", &M::orientation), required("right", &M::right, dvec3),
                     required("sight", &M::sight, dvec3),
                     optional_defaulted("custom_scale", &M::custom_scale).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<ProjectionSide>) {
    // The names are sides of the parent view on the sheet. They share words such as "Left" and
    // "Right" with the model view orientations, but the two lists are separate and a value of one
    // is not converted to the other.
    return json::enumeration<ProjectionSide>("ProjectionSide", "Up", "Down", "Left", "Right", "Diagonal");
}

template <int = 0>
constexpr auto json_description(json::Tag<ProjectedViewSpec>) {
    using namespace json;
    // Reading checks the shape only: `parent` has to be a view number, but whether the page has a
    // view with that id is not decided here.
    return record<ProjectedViewSpec>("ProjectedViewSpec", required("parent", &ProjectedViewSpec::parent),
                                     required("direction", &ProjectedViewSpec::direction));
}

template <int = 0>
constexpr auto json_description(json::Tag<AuxiliaryViewSpec>) {
    using namespace json;
    using A = AuxiliaryViewSpec;
    // The direction is stored beside the index and not derived from it on reading, so code that
    // changes `edge_index` has to set `edge_direction` as well.
    return record<A>("AuxiliaryViewSpec", required("parent", &A::parent), required("edge_index", &A::edge_index),
                     required("edge_direction", &A::edge_direction, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<DetailViewSpec>) {
    using namespace json;
    using D = DetailViewSpec;
    // The key is `parent_view`, not `parent` as in the projected, auxiliary and section line
    // records; code that walks all links between views has to look for both. `center` lies on the
    // parent view, `placement` on the sheet.
    return record<D>("DetailViewSpec", required("parent_view", &D::parent_view), required("center", &D::center),
                     required("radius", &D::radius), required("scale", &D::scale), required("label", &D::label),
                     required("placement", &D::placement));
}

template <int = 0>
constexpr auto json_description(json::Tag<SectionLineSpec>) {
    using namespace json;
    // This record is present only when the section view has a `line`; once it is, both the parent
    // and the direction are needed.
    return record<SectionLineSpec>("SectionLineSpec", required("parent", &SectionLineSpec::parent),
                                   required("right", &SectionLineSpec::right, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<SectionViewSpec>) {
    using namespace json;
    using S = SectionViewSpec;
    // A section without steps still writes an empty `segments` list, and a text without that key
    // reads the same way. `line` on the other hand is left out when absent, so its missing key
    // means that no section line record was stored.
    return record<S>("SectionViewSpec", required("plane", &S::plane), required("hatch_spacing", &S::hatch_spacing),
                     required("hatch_angle", &S::hatch_angle), required("placement", &S::placement),
                     defaulted("segments", &S::segments), optional_defaulted("line", &S::line).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<BreakAxis>) {
    return json::enumeration<BreakAxis>("BreakAxis", "Horizontal", "Vertical");
}

template <int = 0>
constexpr auto json_description(json::Tag<BreakStyle>) {
    // "Straight" is the struct's default, but a broken view requires its style, so that default is
    // never filled in for a missing key.
    return json::enumeration<BreakStyle>("BreakStyle", "Straight", "Zigzag");
}

template <int = 0>
constexpr auto json_description(json::Tag<BrokenViewSpec>) {
    using namespace json;
    using B = BrokenViewSpec;
    // All four members are required, so there is no short form: a broken view with no breaks still
    // writes an empty `breaks` list. Each break is a pair of numbers whose order is kept as
    // stored; nothing here sorts or merges them.
    return record<B>("BrokenViewSpec", required("axis", &B::axis), required("breaks", &B::breaks),
                     required("gap", &B::gap), required("style", &B::style));
}

template <int = 0>
constexpr auto json_description(json::Tag<FlatPatternViewSpec>) {
    using namespace json;
    using F = FlatPatternViewSpec;
    // The flat pattern is tied to its view by `view_id` and repeats an origin and a scale of its
    // own. They are separate values from the scale held in the view, so changing one in memory
    // leaves the other as it was.
    return record<F>("FlatPatternViewSpec", required("view_id", &F::view_id), required("origin", &F::origin),
                     required("scale", &F::scale));
}

// A view without definitions has exactly its first five members.
template <int = 0>
constexpr auto json_description(json::Tag<DrawingView>) {
    using namespace json;
    using V = DrawingView;
    // Each kind of definition has its own key, so several can stand together, for example `broken`
    // beside `model_view`. A view that has only a parent projection writes the first five members
    // and then `projected`. `exploded` has no omit rule, so false is written too.
    return record<V>("DrawingView", required("id", &V::id), required("name", &V::name), required("edges", &V::edges),
                     required("scale", &V::scale), defaulted("exploded", &V::exploded),
                     optional_defaulted("detail", &V::detail).omit_when(is_none),
                     optional_defaulted("section", &V::section).omit_when(is_none),
                     optional_defaulted("broken", &V::broken).omit_when(is_none),
                     optional_defaulted("projected", &V::projected).omit_when(is_none),
                     optional_defaulted("auxiliary", &V::auxiliary).omit_when(is_none),
                     optional_defaulted("model_view", &V::model_view).omit_when(is_none));
}

// Keys of maps: written and ordered Front, Top, Right, Isometric; any other key is refused.
template <int = 0>
constexpr auto json_description(json::Tag<StandardViewOrientation>) {
    // The same four names also serve as plain values, in the `orientation` of an Overall
    // dimension. Renaming one affects both the map keys and those dimensions.
    return json::enumeration<StandardViewOrientation>("StandardViewOrientation", "Front", "Top", "Right", "Isometric");
}

template <int = 0>
constexpr auto json_description(json::Tag<ViewFrames>) {
    // "LegacyMirrored" is accepted when a file spells it out, although the standard views record
    // leaves that value out when writing.
    return json::enumeration<ViewFrames>("ViewFrames", "LegacyMirrored", "Eye");
}

template <int = 0>
constexpr auto json_description(json::Tag<StandardViewCell>) {
    using namespace json;
    using C = StandardViewCell;
    // Both limits are required, since the struct's own default of 0 would describe a cell into
    // which no view of any size fits.
    return record<C>("StandardViewCell", required("origin", &C::origin), required("max_width", &C::max_width),
                     required("max_height", &C::max_height));
}

template <int = 0>
constexpr auto json_description(json::Tag<StandardViewLayout>) {
    using namespace json;
    // `cells` has at most four entries, one for each orientation, and may have fewer. The scale is
    // stored once here because the standard views share it, not once for each cell.
    return record<StandardViewLayout>("StandardViewLayout", required("cells", &StandardViewLayout::cells),
                                      required("scale", &StandardViewLayout::scale));
}

// A page stored before view frames existed reads as LegacyMirrored, so that value is not written.
template <int = 0>
constexpr auto json_description(json::Tag<StandardViews>) {
    using namespace json;
    using S = StandardViews;
    // The omit rule relies on the struct's initialiser: a missing `frames` takes the member's
    // default. Changing that default to Eye would turn every stored page without the key from
    // mirrored frames into eye frames.
    return record<S>("StandardViews", required("views", &S::views), required("layout", &S::layout),
                     defaulted("model_min", &S::model_min).omit_when(is_empty),
                     defaulted("frames", &S::frames).omit_when(equals<ViewFrames::LegacyMirrored>));
}

// ---- shading ----

template <int = 0>
constexpr auto json_description(json::Tag<FaceFill>) {
    using namespace json;
    // `face` is the one member a text may lack, and it then reads as 0, the same as a stored 0;
    // the two cannot be told apart afterwards.
    return record<FaceFill>("FaceFill", required("loops", &FaceFill::loops), required("tone", &FaceFill::tone),
                            required("depth", &FaceFill::depth), defaulted("face", &FaceFill::face));
}

template <int = 0>
constexpr auto json_description(json::Tag<ViewShading>) {
    using namespace json;
    using S = ViewShading;
    // The bounds are required even for a view that is not shaded, whereas `shaded` and `fills` may
    // be missing and then read as false and empty. The two corners are stored as an array of
    // exactly two points.
    return record<S>("ViewShading", required("view", &S::view), defaulted("shaded", &S::shaded),
                     defaulted("fills", &S::fills), required("hlr_bounds", &S::hlr_bounds));
}

// ---- dimensions ----

template <int = 0>
constexpr auto json_description(json::Tag<EdgePoint>) {
    using namespace json;
    // `point` may hold kEdgeCentre, which is 18446744073709551615. That is far above 2^53, where a
    // double stops holding every integer, so the value has to stay a 64-bit unsigned integer all
    // the way; rounded through a double it would no longer match the marker.
    return record<EdgePoint>("EdgePoint", required("view", &EdgePoint::view), required("edge", &EdgePoint::edge),
                             required("point", &EdgePoint::point));
}

template <int = 0>
constexpr auto json_description(json::Tag<OverallAxis>) {
    // These words occur only inside an Overall dimension, which measures a whole view and so needs
    // an axis in place of two edge points.
    return json::enumeration<OverallAxis>("OverallAxis", "Width", "Height");
}

template <int = 0>
constexpr auto json_description(json::Tag<BaselineAxis>) {
    // Baseline and Chained dimensions share this list, so a name added or changed here applies to
    // both kinds.
    return json::enumeration<BaselineAxis>("BaselineAxis", "Horizontal", "Vertical", "Aligned");
}

template <int = 0>
constexpr auto json_description(json::Tag<OrdinateAxis>) {
    // Ordinate dimensions have their own axis type with the names "X" and "Y"; "Horizontal" and
    // "Vertical" from the list above are refused there.
    return json::enumeration<OrdinateAxis>("OrdinateAxis", "X", "Y");
}

// A sound dimension without whole-number display has its first four members only.
template <int = 0>
constexpr auto json_description(json::Tag<Dimension>) {
    using namespace json;
    using D = Dimension;
    // `precision` 0 has two meanings that `whole_number` separates: without the flag it is
    // automatic, with it the value is shown with no decimals. Leaving out a false flag keeps the
    // automatic meaning. `unresolved` and `unresolved_endpoints` have separate omit rules, so
    // either can appear without the other.
    return record<D>("Dimension", required("kind", &D::kind), required("offset", &D::offset),
                     defaulted("tolerance", &D::tolerance), defaulted("precision", &D::precision),
                     defaulted("whole_number", &D::whole_number).omit_when(equals<false>),
                     optional_defaulted("unresolved", &D::unresolved).omit_when(is_none),
                     defaulted("unresolved_endpoints", &D::unresolved_endpoints).omit_when(is_empty));
}

// ---- page records ----

template <int = 0>
constexpr auto json_description(json::Tag<SheetFormat>) {
    // The file holds only the name of the format; paper width and height are not stored with it.
    // The eight names follow the enum, landscape before portrait for each size.
    return json::enumeration<SheetFormat>("SheetFormat", "A4Landscape", "A4Portrait", "A3Landscape", "A3Portrait",
                                          "AnsiALandscape", "AnsiAPortrait", "AnsiBLandscape", "AnsiBPortrait");
}

template <int = 0>
constexpr auto json_description(json::Tag<SheetFormatStyle>) {
    // Legacy is the page's default, so a page without `format_style` reads as Legacy and keeps
    // that look; a saved page states its style either way.
    return json::enumeration<SheetFormatStyle>("SheetFormatStyle", "Legacy", "Engineering");
}

template <int = 0>
constexpr auto json_description(json::Tag<ProjectionConvention>) {
    // A page without the key reads as ThirdAngle through the member's default. Unlike the frames
    // of the standard views, the value is written even when it is that default.
    return json::enumeration<ProjectionConvention>("ProjectionConvention", "ThirdAngle", "FirstAngle");
}

// `format` may be left out of an object, but an array form holds both values.
template <int = 0>
constexpr auto json_description(json::Tag<PdfPageOptions>) {
    using namespace json;
    // [null, 0.5] is the array form for the page's own format at half size; [0.5] alone is too
    // short. In an object {"scale": 0.5} says the same.
    return record<PdfPageOptions>("PdfPageOptions", optional("format", &PdfPageOptions::format),
                                  required("scale", &PdfPageOptions::scale));
}

// Older builds wrote only the first five texts.
template <int = 0>
constexpr auto json_description(json::Tag<TitleBlock>) {
    using namespace json;
    using T = TitleBlock;
    // An old block of five texts reads with the other seven empty and is written back with all
    // twelve, because the seven have no omit rule. Saving such a file therefore lengthens its text
    // without changing what it means.
    return record<T>("TitleBlock", required("project", &T::project), required("part", &T::part),
                     required("author", &T::author), required("date", &T::date), required("scale", &T::scale),
                     defaulted("drawing_number", &T::drawing_number), defaulted("description", &T::description),
                     defaulted("revision", &T::revision), defaulted("material", &T::material),
                     defaulted("finish", &T::finish), defaulted("tolerances", &T::tolerances),
                     defaulted("general_notes", &T::general_notes));
}

template <int = 0>
constexpr auto json_description(json::Tag<BomSource>) {
    // Assembly comes first and is also the default in the BOM record, which leaves it out when
    // writing; "Part" is the value that appears in a file.
    return json::enumeration<BomSource>("BomSource", "Assembly", "Part");
}

// An array form holds `origin` (null when absent) to reach `source`.
template <int = 0>
constexpr auto json_description(json::Tag<DrawingBom>) {
    using namespace json;
    using B = DrawingBom;
    // `component_items` is required even when no component has an item number, so such a BOM
    // carries an empty map. A missing `source` means Assembly; the omit rule and the struct's
    // default have to name the same value for this to read back unchanged.
    return record<B>("DrawingBom", required("rows", &B::rows), required("component_items", &B::component_items),
                     optional("origin", &B::origin),
                     defaulted("source", &B::source).omit_when(equals<BomSource::Assembly>));
}

template <int = 0>
constexpr auto json_description(json::Tag<HoleTableHole>) {
    using namespace json;
    // A found hole has only its size and centre; the tag and the position from the datum are added
    // by the row record below.
    return record<HoleTableHole>("HoleTableHole", required("size", &HoleTableHole::size),
                                 required("center", &HoleTableHole::center));
}
template <int = 0>
constexpr auto json_description(json::Tag<HoleTableRow>) {
    using namespace json;
    // The two points have the same form but different uses: `center` places the tag, `position`
    // fills the X and Y columns. The position is stored and not worked out from the datum on
    // reading, so moving the datum means updating each row as well.
    return record<HoleTableRow>("HoleTableRow", required("tag", &HoleTableRow::tag),
                                required("size", &HoleTableRow::size), required("center", &HoleTableRow::center),
                                required("position", &HoleTableRow::position));
}
template <int = 0>
constexpr auto json_description(json::Tag<HoleTable>) {
    using namespace json;
    // `reference` and `datum` belong to the table as a whole and are required even when `rows` is
    // empty.
    return record<HoleTable>("HoleTable", required("rows", &HoleTable::rows),
                             required("reference", &HoleTable::reference), required("datum", &HoleTable::datum));
}
template <int = 0>
constexpr auto json_description(json::Tag<DrawingHoleTable>) {
    using namespace json;
    using H = DrawingHoleTable;
    // The struct gives `view` no initial value of its own, so there is nothing sensible for a
    // missing key to fall back on. `origin` is a place on the sheet, apart from the datum inside
    // `table`.
    return record<H>("DrawingHoleTable", required("table", &H::table), required("view", &H::view),
                     required("origin", &H::origin));
}

template <int = 0>
constexpr auto json_description(json::Tag<DrawingPartDependency>) {
    using namespace json;
    // A dependency without a fingerprint is refused: with only a path, a later check would have
    // nothing to compare the part file against.
    return record<DrawingPartDependency>("DrawingPartDependency", required("path", &DrawingPartDependency::path),
                                         required("fingerprint", &DrawingPartDependency::fingerprint));
}

// Written with every member but the six that a page leaves out while absent or empty.
template <int = 0>
constexpr auto json_description(json::Tag<DrawingSheetPage>) {
    using namespace json;
    using P = DrawingSheetPage;
    // A page must have its name, format, sheet, views and title block; everything else may be
    // missing. `bom` and `source` have no omit rule and are written as null when absent. New
    // members belong after `hole_table`, because an array form finds its values by position and an
    // insertion further up would shift those of stored pages.
    return record<P>("DrawingSheetPage", required("name", &P::name), required("format", &P::format),
                     defaulted("format_style", &P::format_style), defaulted("pdf_options", &P::pdf_options),
                     required("sheet", &P::sheet), required("views", &P::views),
                     required("title_block", &P::title_block), defaulted("revision_table", &P::revision_table),
                     defaulted("dimensions", &P::dimensions), defaulted("annotations", &P::annotations),
                     optional_defaulted("bom", &P::bom), defaulted("source_stale", &P::source_stale),
                     optional_defaulted("source", &P::source),
                     optional_defaulted("source_properties", &P::source_properties).omit_when(is_none),
                     optional_defaulted("standard_views", &P::standard_views).omit_when(is_none),
                     defaulted("projection_convention", &P::projection_convention),
                     defaulted("view_shading", &P::view_shading).omit_when(is_empty),
                     optional_defaulted("flat_pattern_view", &P::flat_pattern_view).omit_when(is_none),
                     defaulted("view_origins", &P::view_origins).omit_when(is_empty),
                     optional_defaulted("hole_table", &P::hole_table).omit_when(is_none));
}

// A file without a version is a version 1 file; the reader does not test the range.
template <int = 0>
constexpr auto json_description(json::Tag<DrawingDocument>) {
    using namespace json;
    using D = DrawingDocument;
    // The fallback of 1 is spelled out because the struct starts at kDrawingFormatVersion, now 4:
    // with a plain default, a file without a version would claim to be version 4. A missing
    // `active_sheet` reads as 0, the first page.
    return record<D>("DrawingDocument", defaulted_to("format_version", &D::format_version, 1u),
                     required("sheets", &D::sheets), defaulted("active_sheet", &D::active_sheet));
}

// The version probe of a drawing text: the version, and whether the text has sheets (a part or
// an assembly file has none), without building anything. The sheets are skipped, their syntax
// checked.
struct DrawingEnvelope {
    // Optional, with no fallback of 1, so that a text without a version can still be told from one
    // that says 1.
    std::optional<std::uint32_t> format_version;
    // Keeps whether the member was there and whether it was null, which is all the probe needs; no
    // page is built for it.
    json::SkippedValue sheets;
    friend bool operator==(const DrawingEnvelope&, const DrawingEnvelope&) = default;
};

template <int = 0>
constexpr auto json_description(json::Tag<DrawingEnvelope>) {
    using namespace json;
    // Neither member is required, so an object with no version and no sheets still reads, and the
    // probe then reports both as missing. Failing here would turn a file of another kind into a
    // read error.
    return record<DrawingEnvelope>("DrawingEnvelope",
                                   optional_defaulted("format_version", &DrawingEnvelope::format_version),
                                   defaulted("sheets", &DrawingEnvelope::sheets));
}

// What remains of the envelope for callers: the version as found and one flag in place of the
// skipped value, so they need not know how the JSON layer represents skipping.
struct DrawingVersionProbe {
    // Empty when the text gives no version; the document reader turns the same text into version
    // 1.
    std::optional<std::uint32_t> format_version;
    bool has_sheets = false;  // a `sheets` member that is not null
    friend bool operator==(const DrawingVersionProbe&, const DrawingVersionProbe&) = default;
};

// Reads a whole text as a drawing envelope; the reader's error (with its position) on failure.
std::expected<DrawingVersionProbe, json::JsonReadError> parse_drawing_version_probe(std::string_view text);

// Reads a whole text as a drawing document, nothing but whitespace after it. The version is kept
// as read (1 when absent); checks beyond the record rules are the file layer's.
std::expected<DrawingDocument, json::JsonReadError> parse_drawing_document(std::string_view text,
                                                                           std::size_t* defaulted = nullptr);

}  // namespace cad

// Variant types over alternatives in nested namespaces: argument-dependent lookup does not reach
// `cad` from them, so their descriptions are specialisations.
namespace cad::json {

template <>
struct Description<DrawingAnnotation> {
    // The lambda is called on the spot, still at compile time; it is there so that a short
    // namespace alias can be declared before the description is built.
    static constexpr auto value = [] {
        namespace a = drawing_annotation;
        // Each alternative is stored under its tag, so kinds with equal members remain distinct:
        // CenterMark and Centerline state `suppressed` even when false. A note without a leader
        // writes it as null, but leaves `leader_unresolved` out when there is none. The tags are
        // what files hold, so renaming one breaks existing drawings.
        return variant_of<DrawingAnnotation>(
            "DrawingAnnotation",
            struct_variant("Note", required("position", &a::Note::position), required("text", &a::Note::text),
                           required("height", &a::Note::height), required("rotation", &a::Note::rotation),
                           optional_defaulted("leader", &a::Note::leader),
                           optional_defaulted("leader_unresolved", &a::Note::leader_unresolved).omit_when(is_none)),
            struct_variant("Balloon", required("position", &a::Balloon::position),
                           required("component", &a::Balloon::component),
                           optional_defaulted("bubble", &a::Balloon::bubble).omit_when(is_none),
                           optional_defaulted("view", &a::Balloon::view).omit_when(is_none)),
            struct_variant("CenterMark", required("edge", &a::CenterMark::edge), required("size", &a::CenterMark::size),
                           defaulted("suppressed", &a::CenterMark::suppressed),
                           optional_defaulted("unresolved", &a::CenterMark::unresolved).omit_when(is_none)),
            struct_variant("Centerline", required("first", &a::Centerline::first),
                           required("second", &a::Centerline::second),
                           defaulted("suppressed", &a::Centerline::suppressed),
                           optional_defaulted("unresolved", &a::Centerline::unresolved).omit_when(is_none)),
            // The callout text is stored under "specification", the file's own key, which the
            // member's name does not follow. Drawings saved for a while under "callout" are read
            // by the drawing file's reader (file_io/drawing_file_callout_key.h).
            struct_variant("HoleCallout", required("position", &a::HoleCallout::position),
                           required("anchor", &a::HoleCallout::anchor), required("feature", &a::HoleCallout::feature),
                           required("specification", &a::HoleCallout::callout_text)),
            struct_variant("FeatureControlFrame", required("position", &a::FeatureControlFrame::position),
                           required("anchor", &a::FeatureControlFrame::anchor),
                           required("segments", &a::FeatureControlFrame::segments)),
            struct_variant("DatumFeature", required("position", &a::DatumFeature::position),
                           required("anchor", &a::DatumFeature::anchor), required("datum", &a::DatumFeature::datum)),
            struct_variant("SurfaceFinish", required("position", &a::SurfaceFinish::position),
                           required("anchor", &a::SurfaceFinish::anchor),
                           required("requirement", &a::SurfaceFinish::requirement)),
            struct_variant("WeldSymbol", required("position", &a::WeldSymbol::position),
                           required("anchor", &a::WeldSymbol::anchor), required("data", &a::WeldSymbol::data)));
    }();
};

// Each entity is a one-key object holding the record of its own name.
template <>
struct Description<DrawingEntity> {
    // A circle is stored as {"Circle": {"center": {"x": 10, "y": 5}, "radius": 3}}. The tags carry
    // no type, so they are matched with the alternatives of the std::variant by position; both
    // lists have to change together.
    static constexpr auto value = variant_of<DrawingEntity>("Entity", newtype("Line"), newtype("Arc"),
                                                            newtype("Circle"), newtype("Polyline"), newtype("Text"));
};

template <>
struct Description<ModelViewOrientation> {
    // The fixed orientations have no data and are plain strings such as "Front". Named passes its
    // `name` member directly, so it reads {"Named": "Lid open"} and not an object inside an
    // object.
    static constexpr auto value = variant_of<ModelViewOrientation>(
        "ModelViewOrientation", unit("Front"), unit("Back"), unit("Left"), unit("Right"), unit("Top"), unit("Bottom"),
        unit("Isometric"), unit("Dimetric"), unit("Trimetric"), unit("Current"),
        newtype("Named", &model_view_orientation::Named::name));
};

template <>
struct Description<DimensionKind> {
    // Built in a called lambda, as for the annotations, to give the long namespace a local alias.
    static constexpr auto value = [] {
        namespace k = dimension_kind;
        // Linear, Horizontal, Vertical and Angular all hold just `a` and `b`, and Radial and
        // Diameter just `edge`; only the tag tells them apart, so it cannot be inferred from the
        // members. Likewise a Baseline differs from a Chained dimension in its tag and in
        // `spacing`, which Baseline requires.
        return variant_of<DimensionKind>(
            "DimensionKind", struct_variant("Linear", required("a", &k::Linear::a), required("b", &k::Linear::b)),
            struct_variant("Horizontal", required("a", &k::Horizontal::a), required("b", &k::Horizontal::b)),
            struct_variant("Vertical", required("a", &k::Vertical::a), required("b", &k::Vertical::b)),
            struct_variant("Radial", required("edge", &k::Radial::edge)),
            struct_variant("Diameter", required("edge", &k::Diameter::edge)),
            struct_variant("Angular", required("a", &k::Angular::a), required("b", &k::Angular::b)),
            struct_variant("Overall", required("view", &k::Overall::view),
                           required("orientation", &k::Overall::orientation), required("axis", &k::Overall::axis)),
            struct_variant("Baseline", required("origin", &k::Baseline::origin),
                           required("targets", &k::Baseline::targets), required("axis", &k::Baseline::axis),
                           required("spacing", &k::Baseline::spacing)),
            struct_variant("Ordinate", required("origin", &k::Ordinate::origin),
                           required("targets", &k::Ordinate::targets), required("axis", &k::Ordinate::axis)),
            struct_variant("Chained", required("origin", &k::Chained::origin),
                           required("targets", &k::Chained::targets), required("axis", &k::Chained::axis)));
    }();
};

// No tolerance is the plain string "None".
template <>
struct Description<DimensionTolerance> {
    static constexpr auto value = [] {
        namespace t = dimension_tolerance;
        // Bilateral and Limit have the same two numbers with different meanings: 20.1 and 19.9
        // under "Limit" are the permitted sizes themselves, while under "Bilateral" they would be
        // deviations from the measured value. Nothing here checks that `upper` is above `lower`.
        return variant_of<DimensionTolerance>(
            "DimensionTolerance", unit("None"), struct_variant("Symmetric", required("value", &t::Symmetric::value)),
            struct_variant("Bilateral", required("upper", &t::Bilateral::upper),
                           required("lower", &t::Bilateral::lower)),
            struct_variant("Limit", required("upper", &t::Limit::upper), required("lower", &t::Limit::lower)),
            struct_variant("Fit", required("designation", &t::Fit::designation)));
    }();
};

template <>
struct Description<DrawingSource> {
    static constexpr auto value = [] {
        namespace s = drawing_source;
        // An assembly also lists its part files, each with its own fingerprint, so a change in one
        // part can be noticed while the assembly file stays the same. `complete` is required
        // although the struct has a default, so a text has to say whether the list is whole.
        return variant_of<DrawingSource>(
            "DrawingSource",
            struct_variant("Part", required("path", &s::Part::path), required("fingerprint", &s::Part::fingerprint)),
            struct_variant("Assembly", required("path", &s::Assembly::path),
                           required("fingerprint", &s::Assembly::fingerprint), required("parts", &s::Assembly::parts),
                           required("complete", &s::Assembly::complete)));
    }();
};

// The records and variants compiled once each (drawing_ir_json_*.cpp), so that the codec of the
// whole document is not instantiated in every caller: the six families, and the parts of them that
// callers (the drawing file layer, the interface's reports, the file-form tests) read or write on
// their own. A part shared by two families is compiled once instead of in both.
//
// Their bodies forward to the generic codec under this tag (drawing_ir_json_codec.h); a variant's
// codec also names the generic one, whose spellings and alternatives the description checks read
// (only named: using its members here would instantiate it in every includer).
struct DrawingCodecBody {};

// Replaces the default codec of a variant by three declarations whose bodies are compiled
// elsewhere, once. `Generic` carries the DrawingCodecBody tag in place of Auto; forwarding under
// Auto would select this same specialisation again and never reach the generic code.
#define CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(T)                         \
    template <>                                                          \
    struct Codec<T, Auto> {                                              \
        using Generic = Codec<T, DrawingCodecBody>;                      \
        static bool write(PrettyJsonWriter& w, const T& v);              \
        static bool value(const T& v, JsonValue& out, ValueContext& cx); \
        static bool read(JsonReader& r, T& v);                           \
    };

// Each line needs one matching definition in a source file; without it, a caller compiles but
// fails to link. Types not listed, such as Point2, Layer or StandardViewCell, still work: their
// codecs are instantiated from the descriptions above wherever they are used. A type added here
// must not have had its default codec instantiated earlier, since a specialisation has to be
// declared before such a use.
CAD_JSON_OUT_OF_LINE_CODEC(DrawingSheet)
CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(DrawingEntity)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingView)
CAD_JSON_OUT_OF_LINE_CODEC(ViewEdge)
CAD_JSON_OUT_OF_LINE_CODEC(ModelViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(ProjectedViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(AuxiliaryViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(DetailViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(SectionLineSpec)
CAD_JSON_OUT_OF_LINE_CODEC(SectionViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(BrokenViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(FlatPatternViewSpec)
CAD_JSON_OUT_OF_LINE_CODEC(Dimension)
CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(DimensionKind)
CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(DimensionTolerance)
CAD_JSON_OUT_OF_LINE_CODEC(EdgePoint)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingAnnotations)
CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(DrawingAnnotation)
CAD_JSON_OUT_OF_LINE_CODEC(SurfaceFinishRequirement)
CAD_JSON_OUT_OF_LINE_CODEC(WeldSymbolData)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingSheetPage)
CAD_JSON_OUT_OF_LINE_CODEC(TitleBlock)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingBom)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingHoleTable)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingPartDependency)
CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC(DrawingSource)
CAD_JSON_OUT_OF_LINE_CODEC(StandardViews)
CAD_JSON_OUT_OF_LINE_CODEC(ViewShading)
CAD_JSON_OUT_OF_LINE_CODEC(FaceFill)
CAD_JSON_OUT_OF_LINE_CODEC(PdfPageOptions)
CAD_JSON_OUT_OF_LINE_CODEC(DrawingDocument)

#undef CAD_DRAWING_OUT_OF_LINE_VARIANT_CODEC

}  // namespace cad::json
