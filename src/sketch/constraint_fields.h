#pragma once
// The subject fields of every relation variant as a tuple of references, in subject order, so
// that generic code can read or rewrite them without a table per variant. Internal to the module.

#include <tuple>

#include "sketch/sketch.h"

namespace cad::sketch::detail {

template <class T>
auto subject_fields(T& v) {
    using U = std::remove_const_t<T>;
    if constexpr (std::is_same_v<U, Symmetric>) return std::tie(v.a, v.b, v.about);
    else if constexpr (std::is_same_v<U, PointOnCircle>) return std::tie(v.point, v.circle);
    else if constexpr (std::is_same_v<U, PointOnCurve>) return std::tie(v.point, v.curve);
    else if constexpr (std::is_same_v<U, PointOnLine> || std::is_same_v<U, Midpoint>) return std::tie(v.point, v.line);
    else if constexpr (std::is_same_v<U, Radius> || std::is_same_v<U, Diameter>) return std::tie(v.entity);
    else return std::tie(v.a, v.b);
}

inline const SketchEntityId& subject_entity(const PointRef& p) { return p.entity; }
inline const SketchEntityId& subject_entity(const SketchEntityId& e) { return e; }

}  // namespace cad::sketch::detail
