#pragma once
// The bodies of the drawing codecs that are compiled once (drawing_ir_json.h): each writes,
// values and reads its record through the generic record code over its description. Only the
// drawing_ir_json_*.cpp files include this.

#include "drawing/drawing_ir_json.h"
#include "json/codec.h"

#define CAD_DRAWING_DEFINE_CODEC(T)                                                                             \
    bool Codec<T, Auto>::write(PrettyJsonWriter& w, const T& v) {                                               \
        return detail::write_fields(w, v, description_of<T>.fields, detail::Owner{description_of<T>.name, {}}); \
    }                                                                                                           \
    bool Codec<T, Auto>::value(const T& v, JsonValue& out, ValueContext& cx) {                                  \
        return nested_value(cx, [&] { return detail::value_fields(v, description_of<T>.fields, out, cx); });    \
    }                                                                                                           \
    bool Codec<T, Auto>::read(JsonReader& r, T& v) {                                                            \
        return detail::read_fields(r, v, description_of<T>.fields, detail::Owner{description_of<T>.name, {}});  \
    }
