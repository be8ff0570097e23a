/*
 * Ties C++ members and enumerators to their JSON names in constexpr descriptions, with a
 * json_description overload per type picked by its json::Tag argument. The descriptions say which
 * keys a file must have and which may be missing, so a change here changes which documents can be
 * read. Larger records build on smaller ones, as TopoOrigin does with its carrier and rank.
 * GeometryRef and VertexRef also get codecs that are declared here and defined in a source file.
 */
#pragma once
// File forms of the geometry layer's values that documents store: persistent face, edge and
// vertex references with their hints, the neighbourhood records of a vertex reference, and the
// plane, section step and contour fingerprint records. Points and directions are [x, y, z]
// arrays; every enumeration is written by its variant name.

#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "geometry/reference.h"
#include "geometry/vertex_ref.h"
#include "json/describe.h"
#include "json/forwarding_codec.h"

namespace cad {

// The unused defaulted parameter makes this a template, so its body is instantiated only where the
// description is asked for.
template <int = 0>
constexpr auto json_description(json::Tag<TopoKind>) {
    return json::enumeration<TopoKind>("TopoKind", kTopoKindNames);
}

template <int = 0>
constexpr auto json_description(json::Tag<SurfaceKind>) {
    // Only names are passed, with no enumerator beside them, so their order has to follow the
    // enum's own.
    return json::enumeration<SurfaceKind>("SurfaceKind", "Plane", "Cylinder", "Cone", "Sphere", "Torus", "Other");
}
template <int = 0>
constexpr auto json_description(json::Tag<CurveKind>) {
    return json::enumeration<CurveKind>("CurveKind", "Line", "Circle", "Ellipse", "Other");
}

template <int = 0>
constexpr auto json_description(json::Tag<TopoHint>) {
    using namespace json;
    // direction can be missing because a hint taken from a vertex or a curved edge has none; the
    // other three keys must be present.
    return record<TopoHint>("TopoHint", required("point", &TopoHint::point, dvec3),
                            optional("direction", &TopoHint::direction, dvec3), required("measure", &TopoHint::measure),
                            required("index_at_creation", &TopoHint::index_at_creation));
}

template <int = 0>
constexpr auto json_description(json::Tag<CarrierShape>) {
    return json::enumeration<CarrierShape>("CarrierShape", kCarrierShapeNames);
}

template <int = 0>
constexpr auto json_description(json::Tag<TopoCarrier>) {
    using namespace json;
    // radius is required whatever the shape, so the record of a line or a plane carries one too,
    // although only circles and cylinders have a radius.
    return record<TopoCarrier>(
        "TopoCarrier", required("shape", &TopoCarrier::shape), required("point", &TopoCarrier::point, dvec3),
        required("direction", &TopoCarrier::direction, dvec3), required("radius", &TopoCarrier::radius));
}

template <int = 0>
constexpr auto json_description(json::Tag<TopoRank>) {
    using namespace json;
    return record<TopoRank>("TopoRank", required("place", &TopoRank::place), required("count", &TopoRank::count));
}

template <int = 0>
constexpr auto json_description(json::Tag<TopoOrigin>) {
    using namespace json;
    // An origin without a carrier or a rank is written without those keys, so their absence on
    // reading means the default and not an error.
    return record<TopoOrigin>("TopoOrigin", required("feature", &TopoOrigin::feature),
                              required("index", &TopoOrigin::index), required("structure", &TopoOrigin::structure),
                              optional_defaulted("carrier", &TopoOrigin::carrier).omit_when(is_none).only_in_objects(),
                              optional_defaulted("rank", &TopoOrigin::rank).omit_when(is_none).only_in_objects());
}

template <int = 0>
constexpr auto json_description(json::Tag<GeometryRef>) {
    using namespace json;
    // The hint is required even where an origin is present, since resolving by geometry works from
    // the hint.
    return record<GeometryRef>("GeometryRef", required("owning_feature", &GeometryRef::owning_feature),
                               required("kind", &GeometryRef::kind), required("hint", &GeometryRef::hint),
                               optional_defaulted("origin", &GeometryRef::origin).omit_when(is_none).only_in_objects());
}

template <int = 0>
constexpr auto json_description(json::Tag<VertexFace>) {
    using namespace json;
    return record<VertexFace>("VertexFace", required("surface", &VertexFace::surface),
                              optional("normal", &VertexFace::normal, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<VertexEdge>) {
    using namespace json;
    return record<VertexEdge>("VertexEdge", required("curve", &VertexEdge::curve),
                              optional("direction", &VertexEdge::direction, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<VertexRef>) {
    using namespace json;
    // faces and edges may be left out of a file, so code that uses a VertexRef must cope with one
    // that lists no neighbours.
    return record<VertexRef>("VertexRef", required("owning_feature", &VertexRef::owning_feature),
                             required("position", &VertexRef::position, dvec3),
                             required("index_at_creation", &VertexRef::index_at_creation),
                             defaulted("faces", &VertexRef::faces), defaulted("edges", &VertexRef::edges));
}

template <int = 0>
constexpr auto json_description(json::Tag<Plane>) {
    using namespace json;
    // No normal is stored: it has to be derived from the two axes, so exchanging them would turn
    // it round.
    return record<Plane>("Plane", required("origin", &Plane::origin, dvec3), required("x_axis", &Plane::x_axis, dvec3),
                         required("y_axis", &Plane::y_axis, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<SectionStep>) {
    using namespace json;
    return record<SectionStep>("SectionStep", required("at", &SectionStep::at),
                               required("offset", &SectionStep::offset));
}

template <int = 0>
constexpr auto json_description(json::Tag<ContourFingerprint>) {
    using namespace json;
    return record<ContourFingerprint>("ContourFingerprint", required("centroid", &ContourFingerprint::centroid, dvec2),
                                      required("area", &ContourFingerprint::area));
}

}  // namespace cad

namespace cad::json {

// Face, edge and vertex references sit inside most feature kinds, sketches and drawings: their
// codecs are compiled once (reference_json*.cpp), not in every unit that reads or writes a
// record holding one.
struct ReferenceCodecBody {};

// A type listed here needs its CAD_JSON_DEFINE_FORWARDING_CODEC in a source file, as
// reference_json.cpp has for both.
CAD_JSON_OUT_OF_LINE_CODEC(GeometryRef)
CAD_JSON_OUT_OF_LINE_CODEC(VertexRef)

}  // namespace cad::json
