#pragma once
// The file forms of the sketch's values and its codec. The descriptions live here, not beside the
// records in sketch.h: even as templates their non-dependent calls are resolved where they are
// parsed, which builds every field descriptor in each unit that includes sketch.h, codec or not.
// The sketch, its entities and its relations each have an out-of-line codec compiled once in the
// sketch module (sketch_json*.cpp) instead of in every unit that reads or writes a part. Every
// unit that writes, values or reads a sketch value includes this header (document_json.h does),
// so that none instantiates the generic codec of these three types under the declared one.

#include "json/describe.h"
#include "json/forwarding_codec.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// ---- file forms ---------------------------------------------------------------------------
// Points and vectors are [x, y] arrays; maps keyed by identifiers are objects keyed by their
// texts; the run-time solve state is never written.

template <int = 0>
constexpr auto json_description(json::Tag<EntityGeo>) {
    using namespace json;
    return variant_of<EntityGeo>(
        "EntityGeo",
        struct_variant("Text", required("position", &Text::position, dvec2), required("height", &Text::height),
                       required("text", &Text::text)),
        struct_variant("Spline", required("control", &Spline::control, list_of<AsDVec2>)),
        struct_variant("Point", required("pos", &Point::pos, dvec2)),
        struct_variant("Line", required("start", &Line::start, dvec2), required("end", &Line::end, dvec2)),
        struct_variant("Circle", required("center", &Circle::center, dvec2), required("radius", &Circle::radius)),
        struct_variant("Arc", required("center", &Arc::center, dvec2), required("start", &Arc::start, dvec2),
                       required("end", &Arc::end, dvec2)),
        struct_variant("Ellipse", required("center", &Ellipse::center, dvec2),
                       required("major_axis", &Ellipse::major_axis, dvec2),
                       required("minor_radius", &Ellipse::minor_radius)),
        struct_variant("Conic", required("start", &Conic::start, dvec2), required("control", &Conic::control, dvec2),
                       required("end", &Conic::end, dvec2), required("weight", &Conic::weight)));
}

template <int = 0>
constexpr auto json_description(json::Tag<Entity>) {
    using namespace json;
    return record<Entity>("Entity", required("geo", &Entity::geo), required("construction", &Entity::construction),
                          required("fixed", &Entity::fixed));
}

template <int = 0>
constexpr auto json_description(json::Tag<PointRole>) {
    using namespace json;
    return variant_of<PointRole>("PointRole", unit("Position"), unit("Start"), unit("End"), unit("Center"),
                                 unit("MajorAxisStart"), unit("MajorAxisEnd"), unit("MinorAxisStart"),
                                 unit("MinorAxisEnd"), newtype("Control", &role::Control::index), unit("TextTop"));
}

template <int = 0>
constexpr auto json_description(json::Tag<PointRef>) {
    using namespace json;
    return record<PointRef>("PointRef", required("entity", &PointRef::entity), required("role", &PointRef::role));
}

template <int = 0>
constexpr auto json_description(json::Tag<Constraint>) {
    using namespace json;
    return variant_of<Constraint>(
        "Constraint", struct_variant("Coincident", required("a", &Coincident::a), required("b", &Coincident::b)),
        struct_variant("Horizontal", required("a", &Horizontal::a), required("b", &Horizontal::b)),
        struct_variant("Vertical", required("a", &Vertical::a), required("b", &Vertical::b)),
        struct_variant("Parallel", required("a", &Parallel::a), required("b", &Parallel::b)),
        struct_variant("Perpendicular", required("a", &Perpendicular::a), required("b", &Perpendicular::b)),
        struct_variant("Tangent", required("a", &Tangent::a), required("b", &Tangent::b)),
        struct_variant("Equal", required("a", &Equal::a), required("b", &Equal::b)),
        struct_variant("Concentric", required("a", &Concentric::a), required("b", &Concentric::b)),
        struct_variant("PointOnCircle", required("point", &PointOnCircle::point),
                       required("circle", &PointOnCircle::circle)),
        struct_variant("PointOnCurve", required("point", &PointOnCurve::point),
                       required("curve", &PointOnCurve::curve)),
        struct_variant("PointOnLine", required("point", &PointOnLine::point), required("line", &PointOnLine::line)),
        struct_variant("Midpoint", required("point", &Midpoint::point), required("line", &Midpoint::line)),
        struct_variant("Collinear", required("a", &Collinear::a), required("b", &Collinear::b)),
        struct_variant("Symmetric", required("a", &Symmetric::a), required("b", &Symmetric::b),
                       required("about", &Symmetric::about)),
        struct_variant("LineDistance", required("a", &LineDistance::a), required("b", &LineDistance::b),
                       required("value", &LineDistance::value)),
        struct_variant("Distance", required("a", &Distance::a), required("b", &Distance::b),
                       required("value", &Distance::value)),
        struct_variant("HorizontalDistance", required("a", &HorizontalDistance::a),
                       required("b", &HorizontalDistance::b), required("value", &HorizontalDistance::value)),
        struct_variant("VerticalDistance", required("a", &VerticalDistance::a), required("b", &VerticalDistance::b),
                       required("value", &VerticalDistance::value)),
        struct_variant("Radius", required("entity", &Radius::entity), required("value", &Radius::value)),
        struct_variant("Diameter", required("entity", &Diameter::entity), required("value", &Diameter::value)),
        struct_variant("Angle", required("a", &Angle::a), required("b", &Angle::b), required("value", &Angle::value)));
}

template <int = 0>
constexpr auto json_description(json::Tag<PlaneBasis>) {
    return json::enumeration<PlaneBasis>("PlaneBasis", kPlaneBasisNames);
}
template <int = 0>
constexpr auto json_description(json::Tag<PlaneOrigin>) {
    return json::enumeration<PlaneOrigin>("PlaneOrigin", kPlaneOriginNames);
}

// The reference values of the geometry layer (GeometryRef, VertexRef) carry their own
// descriptions there.
template <int = 0>
constexpr auto json_description(json::Tag<Sketch>) {
    using namespace json;
    return record<Sketch>(
        "Sketch", required("entities", &Sketch::entities), required("constraints", &Sketch::constraints),
        defaulted("dimension_drivers", &Sketch::dimension_drivers), required("origin", &Sketch::origin),
        optional_defaulted("revolve_axis", &Sketch::revolve_axis), defaulted("driven", &Sketch::driven),
        defaulted("projected_sources", &Sketch::projected_sources).omit_when(is_empty),
        defaulted("vertex_links", &Sketch::vertex_links).omit_when(is_empty),
        defaulted("label_offsets", &Sketch::label_offsets, map_of<AsDVec2>).omit_when(is_empty),
        defaulted("plane_basis", &Sketch::plane_basis).omit_when(equals<PlaneBasis::Legacy>),
        defaulted("plane_origin", &Sketch::plane_origin).omit_when(equals<PlaneOrigin::FaceCentroid>));
}

template <int = 0>
constexpr auto json_description(json::Tag<Entity3d>) {
    using namespace json;
    return variant_of<Entity3d>(
        "Entity3d", struct_variant("Point", required("position", &Point3d::position, dvec3)),
        struct_variant("Line", required("start", &Line3d::start, dvec3), required("end", &Line3d::end, dvec3)));
}

template <int = 0>
constexpr auto json_description(json::Tag<ActivePlane>) {
    return json::enumeration<ActivePlane>("ActivePlane", kActivePlaneNames);
}

template <int = 0>
constexpr auto json_description(json::Tag<Sketch3d>) {
    using namespace json;
    return record<Sketch3d>("Sketch3d", required("entities", &Sketch3d::entities),
                            defaulted("active_plane", &Sketch3d::active_plane));
}

}  // namespace cad::sketch

namespace cad::json {

// Selects the generic codec over the descriptions, in sketch_json*.cpp.
struct SketchCodecBody {};

CAD_JSON_OUT_OF_LINE_CODEC(sketch::Sketch)
CAD_JSON_OUT_OF_LINE_CODEC(sketch::Entity)
CAD_JSON_OUT_OF_LINE_VARIANT_CODEC(sketch::Constraint, SketchCodecBody)

}  // namespace cad::json
