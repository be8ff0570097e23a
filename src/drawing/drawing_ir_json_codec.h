#pragma once
// The bodies of the drawing codecs that are compiled once (drawing_ir_json.h): each writes,
// values and reads its record or variant through the generic code over its description. Only the
// drawing_ir_json_*.cpp files include this.

#include "drawing/drawing_ir_json.h"
#include "json/codec.h"

#define CAD_DRAWING_DEFINE_CODEC(T)                                                                                 \
    bool Codec<T, Auto>::write(PrettyJsonWriter& w, const T& v) { return Codec<T, DrawingCodecBody>::write(w, v); } \
    bool Codec<T, Auto>::value(const T& v, JsonValue& out, ValueContext& cx) {                                      \
        return Codec<T, DrawingCodecBody>::value(v, out, cx);                                                       \
    }                                                                                                               \
    bool Codec<T, Auto>::read(JsonReader& r, T& v) { return Codec<T, DrawingCodecBody>::read(r, v); }
