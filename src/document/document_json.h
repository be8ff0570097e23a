#pragma once
// File forms of the part document and of the records it holds. A part file's `document` member
// is the Document record; the part fingerprint hashes the value twin of the same record. Every
// member of every record is written, in declaration order, except where a rule below leaves it
// out; those members read back as their reading default, so a written document reads back
// equal.
//
// The Document codec is compiled once (document_json.cpp): every caller that writes, values or
// reads a Document — the part file layer, the feature evaluator's part reader — goes through it.

#include <cstddef>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "document/document.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "document/members.h"
#include "document/revision_row_json.h"
#include "geometry/reference_json.h"
#include "json/codec.h"
#include "json/describe.h"
#include "json/forwarding_codec.h"
#include "sketch/sketch.h"
#include "sketch/sketch_json.h"

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<UnitSystem>) {
    return json::enumeration<UnitSystem>("UnitSystem", kUnitSystemNames);
}

template <int = 0>
constexpr auto json_description(json::Tag<NamedViewProjection>) {
    return json::enumeration<NamedViewProjection>(TypeNames<NamedViewProjection>::type_name,
                                                  TypeNames<NamedViewProjection>::names);
}

template <int = 0>
constexpr auto json_description(json::Tag<DocumentMeta>) {
    using namespace json;
    return record<DocumentMeta>("DocumentMeta", required("name", &DocumentMeta::name),
                                required("description", &DocumentMeta::description));
}

template <int = 0>
constexpr auto json_description(json::Tag<Parameter>) {
    using namespace json;
    return record<Parameter>("Parameter", required("name", &Parameter::name), required("value", &Parameter::value));
}

// The density comes before the colour in files, unlike in the record.
template <int = 0>
constexpr auto json_description(json::Tag<CustomMaterial>) {
    using namespace json;
    return record<CustomMaterial>("CustomMaterial", required("name", &CustomMaterial::name),
                                  required("density_g_cm3", &CustomMaterial::density_g_cm3),
                                  required("color", &CustomMaterial::color));
}

template <int = 0>
constexpr auto json_description(json::Tag<Appearance>) {
    using namespace json;
    return record<Appearance>("Appearance", required("color", &Appearance::color),
                              required("roughness", &Appearance::roughness));
}

template <int = 0>
constexpr auto json_description(json::Tag<Configuration>) {
    using namespace json;
    return record<Configuration>("Configuration", defaulted("suppressed", &Configuration::suppressed),
                                 defaulted("overrides", &Configuration::overrides),
                                 defaulted("global_overrides", &Configuration::global_overrides));
}

// A file without the sheet's relief settings or K-factor gets the usual shop values, not the
// zeros of a blank record.
template <int = 0>
constexpr auto json_description(json::Tag<SheetParams>) {
    using namespace json;
    return record<SheetParams>("SheetParams", required("thickness_mm", &SheetParams::thickness_mm),
                               required("bend_radius_mm", &SheetParams::bend_radius_mm),
                               defaulted_to("k_factor", &SheetParams::k_factor, 0.44),
                               defaulted_to("relief", &SheetParams::relief, Relief::Rect),
                               defaulted_to("relief_width_mm", &SheetParams::relief_width_mm, 1.0),
                               defaulted_to("relief_depth_mm", &SheetParams::relief_depth_mm, 1.0));
}

template <int = 0>
constexpr auto json_description(json::Tag<BendRecord>) {
    using namespace json;
    return record<BendRecord>("BendRecord", required("feature", &BendRecord::feature),
                              required("edge_ref", &BendRecord::edge_ref), required("angle", &BendRecord::angle),
                              required("radius", &BendRecord::radius), required("k_factor", &BendRecord::k_factor),
                              optional_defaulted("allowance_override_mm", &BendRecord::allowance_override_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<GaugeRow>) {
    using namespace json;
    return record<GaugeRow>("GaugeRow", required("gauge", &GaugeRow::gauge),
                            required("thickness_mm", &GaugeRow::thickness_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<BendAllowanceRow>) {
    using namespace json;
    return record<BendAllowanceRow>("BendAllowanceRow", required("thickness_mm", &BendAllowanceRow::thickness_mm),
                                    required("radius_mm", &BendAllowanceRow::radius_mm),
                                    required("angle_min_deg", &BendAllowanceRow::angle_min_deg),
                                    required("angle_max_deg", &BendAllowanceRow::angle_max_deg),
                                    required("allowance_mm", &BendAllowanceRow::allowance_mm),
                                    defaulted("per_degree", &BendAllowanceRow::per_degree));
}

template <int = 0>
constexpr auto json_description(json::Tag<BendDeductionRow>) {
    using namespace json;
    return record<BendDeductionRow>("BendDeductionRow", required("thickness_mm", &BendDeductionRow::thickness_mm),
                                    required("radius_mm", &BendDeductionRow::radius_mm),
                                    required("angle_min_deg", &BendDeductionRow::angle_min_deg),
                                    required("angle_max_deg", &BendDeductionRow::angle_max_deg),
                                    required("deduction_mm", &BendDeductionRow::deduction_mm),
                                    defaulted("per_degree", &BendDeductionRow::per_degree));
}

template <int = 0>
constexpr auto json_description(json::Tag<StandardPlaneVisibility>) {
    using namespace json;
    return record<StandardPlaneVisibility>("StandardPlaneVisibility", defaulted("xy", &StandardPlaneVisibility::xy),
                                           defaulted("yz", &StandardPlaneVisibility::yz),
                                           defaulted("xz", &StandardPlaneVisibility::xz));
}

template <int = 0>
constexpr auto json_description(json::Tag<NamedView>) {
    using namespace json;
    return record<NamedView>("NamedView", required("target", &NamedView::target), required("eye", &NamedView::eye),
                             required("up", &NamedView::up), required("projection", &NamedView::projection),
                             defaulted("fov_y", &NamedView::fov_y));
}

template <int = 0>
constexpr auto json_description(json::Tag<MeshRef>) {
    using namespace json;
    return record<MeshRef>("MeshRef", required("name", &MeshRef::name), required("path", &MeshRef::path),
                           required("visible", &MeshRef::visible));
}

template <int = 0>
constexpr auto json_description(json::Tag<SketchNode>) {
    using namespace json;
    return record<SketchNode>("SketchNode", required("name", &SketchNode::name),
                              required("sketch", &SketchNode::sketch), required("plane", &SketchNode::plane),
                              required("visible", &SketchNode::visible));
}

template <int = 0>
constexpr auto json_description(json::Tag<Sketch3dNode>) {
    using namespace json;
    return record<Sketch3dNode>("Sketch3dNode", required("name", &Sketch3dNode::name),
                                required("sketch", &Sketch3dNode::sketch), required("visible", &Sketch3dNode::visible));
}

// One history entry; its build status is run-time only and starts Dirty when read.
template <int = 0>
constexpr auto json_description(json::Tag<FeatureNode>) {
    using namespace json;
    return record<FeatureNode>("FeatureNode", required("id", &FeatureNode::id), required("name", &FeatureNode::name),
                               required("def", &FeatureNode::def), required("suppressed", &FeatureNode::suppressed));
}

// The standard planes while none is shown, and the feature equations while there are none, are
// the members a Document leaves out: files without them read as before. The feature equations
// came later and are no part of the array form, which keeps its 33 elements.
struct AllPlanesHidden {
    constexpr bool operator()(const StandardPlaneVisibility& v) const { return !v.xy && !v.yz && !v.xz; }
};

template <int = 0>
constexpr auto json_description(json::Tag<Document>) {
    using namespace json;
    using D = Document;
    return record<D>(
        "Document", required("meta", &D::meta), defaulted("units", &D::units),
        defaulted("custom_properties", &D::custom_properties), defaulted("revision_table", &D::revision_table),
        defaulted("material", &D::material), defaulted("custom_materials", &D::custom_materials),
        optional_defaulted("assigned_custom_material", &D::assigned_custom_material),
        required("parameters", &D::parameters), required("sketches", &D::sketches),
        defaulted("sketches_3d", &D::sketches_3d), defaulted("reference_meshes", &D::reference_meshes),
        required("features", &D::features), defaulted("body_names", &D::body_names),
        defaulted("body_visibility", &D::body_visibility), defaulted("datum_visibility", &D::datum_visibility),
        defaulted("standard_plane_visibility", &D::standard_plane_visibility).omit_when(AllPlanesHidden{}),
        defaulted("body_appearances", &D::body_appearances), defaulted("body_materials", &D::body_materials),
        defaulted("body_appearance_overrides", &D::body_appearance_overrides),
        defaulted("sheet_bodies", &D::sheet_bodies), defaulted("surface_bodies", &D::surface_bodies),
        defaulted("curve_bodies", &D::curve_bodies), optional_defaulted("sheet_params", &D::sheet_params),
        defaulted("gauge_table", &D::gauge_table), defaulted("bend_allowance_table", &D::bend_allowance_table),
        defaulted("bend_deduction_table", &D::bend_deduction_table), defaulted("bends", &D::bends),
        defaulted("configurations", &D::configurations), optional_defaulted("active_config", &D::active_config),
        optional_defaulted("rollback_index", &D::rollback_index), defaulted("named_views", &D::named_views),
        defaulted("globals", &D::globals), defaulted("dimension_equations", &D::dimension_equations),
        defaulted("feature_equations", &D::feature_equations).omit_when(is_empty).only_in_objects());
}

}  // namespace cad

namespace cad::json {

template <>
struct Description<Material> {
    static constexpr auto value = variant_of<Material>(
        "Material", unit("Steel"), unit("StainlessSteel"), unit("Aluminum"), unit("Aluminum6061"), unit("Brass"),
        unit("Copper"), unit("Titanium"), unit("Abs"), unit("Pla"), unit("Nylon"), unit("Oak"),
        struct_variant("Custom", required("density_g_cm3", &material::Custom::density_g_cm3)));
};

template <>
struct Description<ParamOverride> {
    static constexpr auto value =
        variant_of<ParamOverride>("ParamOverride", newtype("Distance", &param_override::Distance::value),
                                  newtype("RevolveAngle", &param_override::RevolveAngle::value),
                                  newtype("FilletRadius", &param_override::FilletRadius::value),
                                  newtype("ChamferDistance", &param_override::ChamferDistance::value),
                                  newtype("ShellThickness", &param_override::ShellThickness::value),
                                  newtype("EdgeFlangeLength", &param_override::EdgeFlangeLength::value));
};

// Compiled once, in document_json.cpp.
template <>
struct Codec<Document, Auto> {
    static bool write(PrettyJsonWriter& w, const Document& v);
    static bool value(const Document& v, JsonValue& out, ValueContext& cx);
    static bool read(JsonReader& r, Document& v);
};

// The records that callers read or write on their own (the part file layer, the drawing and
// assembly files, the file-form tests), compiled once each (document_json_records*.cpp and, a unit
// per direction, document_json_sketch_node*.cpp) instead of in every caller; the Document codec
// calls them too.
struct DocumentCodecBody {};

CAD_JSON_OUT_OF_LINE_CODEC(DocumentMeta)
CAD_JSON_OUT_OF_LINE_CODEC(Parameter)
CAD_JSON_OUT_OF_LINE_CODEC(SketchNode)
CAD_JSON_OUT_OF_LINE_CODEC(MeshRef)
CAD_JSON_OUT_OF_LINE_CODEC(StandardPlaneVisibility)
CAD_JSON_OUT_OF_LINE_CODEC(SheetParams)
CAD_JSON_OUT_OF_LINE_CODEC(GaugeRow)
CAD_JSON_OUT_OF_LINE_CODEC(BendAllowanceRow)
CAD_JSON_OUT_OF_LINE_CODEC(BendRecord)
CAD_JSON_OUT_OF_LINE_CODEC(Configuration)
CAD_JSON_OUT_OF_LINE_CODEC(NamedView)
CAD_JSON_OUT_OF_LINE_VARIANT_CODEC(Material, DocumentCodecBody)
CAD_JSON_OUT_OF_LINE_CODEC(CustomMaterial)
CAD_JSON_OUT_OF_LINE_CODEC(Appearance)
CAD_JSON_OUT_OF_LINE_CODEC(BendDeductionRow)
CAD_JSON_OUT_OF_LINE_CODEC(FeatureNode)
CAD_JSON_OUT_OF_LINE_CODEC(Sketch3dNode)

}  // namespace cad::json
