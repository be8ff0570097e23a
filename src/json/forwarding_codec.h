#pragma once
// A record's codec compiled once, in a unit of its own, instead of in every unit that reads or
// writes it: the header that describes the record declares its codec with
// CAD_JSON_OUT_OF_LINE_CODEC, and one unit defines it with CAD_JSON_DEFINE_FORWARDING_CODEC, whose
// bodies run the generic codec over the description under a tag of the family's own (the generic
// codec takes any tag; the family's tag keeps its instantiation apart from the declared one).

#include "json/codec_core.h"

#define CAD_JSON_OUT_OF_LINE_CODEC(T)                                    \
    template <>                                                          \
    struct Codec<T, Auto> {                                              \
        static bool write(PrettyJsonWriter& w, const T& v);              \
        static bool value(const T& v, JsonValue& out, ValueContext& cx); \
        static bool read(JsonReader& r, T& v);                           \
    };

// The same for a variant, naming (only) the generic codec over its description as `Generic` for
// the description checks, which need its spellings and alternatives.
#define CAD_JSON_OUT_OF_LINE_VARIANT_CODEC(T, BODY)                      \
    template <>                                                          \
    struct Codec<T, Auto> {                                              \
        using Generic = Codec<T, BODY>;                                  \
        static bool write(PrettyJsonWriter& w, const T& v);              \
        static bool value(const T& v, JsonValue& out, ValueContext& cx); \
        static bool read(JsonReader& r, T& v);                           \
    };

// One direction at a time, for a record large enough to want a unit per direction.
#define CAD_JSON_DEFINE_FORWARDING_WRITE(T, BODY) \
    bool Codec<T, Auto>::write(PrettyJsonWriter& w, const T& v) { return Codec<T, BODY>::write(w, v); }
#define CAD_JSON_DEFINE_FORWARDING_VALUE(T, BODY)                              \
    bool Codec<T, Auto>::value(const T& v, JsonValue& out, ValueContext& cx) { \
        return Codec<T, BODY>::value(v, out, cx);                              \
    }
#define CAD_JSON_DEFINE_FORWARDING_READ(T, BODY) \
    bool Codec<T, Auto>::read(JsonReader& r, T& v) { return Codec<T, BODY>::read(r, v); }

#define CAD_JSON_DEFINE_FORWARDING_CODEC(T, BODY) \
    CAD_JSON_DEFINE_FORWARDING_WRITE(T, BODY)     \
    CAD_JSON_DEFINE_FORWARDING_VALUE(T, BODY)     \
    CAD_JSON_DEFINE_FORWARDING_READ(T, BODY)
