#pragma once
// File forms of the reference values that sketches and features share: the standard planes,
// plane references (nesting through their bases), line and model point references, and the
// definitions of reference axes, points and coordinate systems. Every variant is externally
// tagged; a variant carrying one value is {"Name": value}, one with named members
// {"Name": {members...}}.
//
// The variant types declared as plain std::variant aliases in `cad` are described by
// specialising json::Description: lookup through their alternatives' namespaces would not find
// a function in `cad`.

#include "document/feature_body.h"
#include "document/feature_refs.h"
#include "geometry/reference_json.h"
#include "json/describe.h"
#include "json/forwarding_codec.h"

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<RefPlane>) {
    return json::enumeration<RefPlane>(TypeNames<RefPlane>::type_name, TypeNames<RefPlane>::names);
}

template <int = 0>
constexpr auto json_description(json::Tag<PlaneRef>) {
    using namespace json;
    using namespace plane_ref;
    return variant_of<PlaneRef>(
        "PlaneRef", newtype("Reference", &Reference::value), newtype("Face", &Face::value),
        struct_variant("Offset", required("base", &Offset::base), required("distance", &Offset::distance)),
        struct_variant("AtAngle", required("base", &AtAngle::base), required("axis", &AtAngle::axis),
                       required("angle_deg", &AtAngle::angle_deg)),
        struct_variant("ThreePoint", required("first", &ThreePoint::first), required("second", &ThreePoint::second),
                       required("third", &ThreePoint::third)),
        struct_variant("MidPlane", required("first", &MidPlane::first), required("second", &MidPlane::second)),
        struct_variant("ParallelAtPoint", required("base", &ParallelAtPoint::base),
                       required("point", &ParallelAtPoint::point)),
        newtype("Datum", &Datum::value));
}

template <int = 0>
constexpr auto json_description(json::Tag<CoordinateSystemDef>) {
    using namespace json;
    return record<CoordinateSystemDef>("CoordinateSystemDef", required("origin", &CoordinateSystemDef::origin),
                                       required("x_axis", &CoordinateSystemDef::x_axis),
                                       required("y_direction", &CoordinateSystemDef::y_direction));
}

}  // namespace cad

namespace cad::json {

template <>
struct Description<LineRef> {
    static constexpr auto value = variant_of<LineRef>("LineRef", newtype("Edge", &line_ref::Edge::value),
                                                      newtype("ReferenceAxis", &line_ref::ReferenceAxis::value));
};

// The model's point reference; files and error texts call it PointRef.
template <>
struct Description<ModelPointRef> {
    static constexpr auto value = variant_of<ModelPointRef>(
        "PointRef",
        struct_variant("SketchPoint", required("sketch", &point_ref::SketchPoint::sketch),
                       required("entity", &point_ref::SketchPoint::entity)),
        newtype("Vertex", &point_ref::Vertex::value), newtype("ReferencePoint", &point_ref::ReferencePoint::value));
};

template <>
struct Description<AxisPoint> {
    static constexpr auto value =
        variant_of<AxisPoint>("AxisPoint",
                              struct_variant("SketchPoint", required("sketch", &axis_point::SketchPoint::sketch),
                                             required("entity", &axis_point::SketchPoint::entity)),
                              newtype("Vertex", &axis_point::Vertex::value));
};

template <>
struct Description<AxisSource> {
    static constexpr auto value = variant_of<AxisSource>(
        "AxisSource",
        struct_variant("TwoPoints", required("a", &axis_source::TwoPoints::a),
                       required("b", &axis_source::TwoPoints::b)),
        newtype("Edge", &axis_source::Edge::value), newtype("CylindricalFace", &axis_source::CylindricalFace::value),
        struct_variant("TwoPlanes", required("first", &axis_source::TwoPlanes::first),
                       required("second", &axis_source::TwoPlanes::second)));
};

template <>
struct Description<CurvePosition> {
    static constexpr auto value =
        variant_of<CurvePosition>("CurvePosition", newtype("Distance", &curve_position::Distance::value),
                                  newtype("Percent", &curve_position::Percent::value));
};

template <>
struct Description<ReferencePointSource> {
    static constexpr auto value = variant_of<ReferencePointSource>(
        "ReferencePointSource", newtype("ArcCenter", &reference_point_source::ArcCenter::value),
        newtype("FaceCenter", &reference_point_source::FaceCenter::value),
        struct_variant("Intersection", required("first", &reference_point_source::Intersection::first),
                       required("second", &reference_point_source::Intersection::second)),
        struct_variant("Projection", required("point", &reference_point_source::Projection::point),
                       required("plane", &reference_point_source::Projection::plane)),
        struct_variant("AlongCurve", required("curve", &reference_point_source::AlongCurve::curve),
                       required("position", &reference_point_source::AlongCurve::position)),
        struct_variant("Offset", required("point", &reference_point_source::Offset::point),
                       required("offset", &reference_point_source::Offset::offset, dvec3)));
};

// Plane references are in sketches and in many feature kinds, and nest through their bases: their
// codec is compiled once (feature_refs_json.cpp).
struct PlaneRefCodecBody {};

CAD_JSON_OUT_OF_LINE_VARIANT_CODEC(PlaneRef, PlaneRefCodecBody)

}  // namespace cad::json
