#pragma once
// The bodies of the drawing codecs that are compiled once (drawing_ir_json.h): each writes,
// values and reads its record or variant through the generic code over its description. Only the
// drawing_ir_json_*.cpp files include this.

#include "drawing/drawing_ir_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

#define CAD_DRAWING_DEFINE_CODEC(T) CAD_JSON_DEFINE_FORWARDING_CODEC(T, DrawingCodecBody)

// One direction of a record's codec, for the records whose codec is split into a unit per direction.
#define CAD_DRAWING_DEFINE_CODEC_WRITE(T) CAD_JSON_DEFINE_FORWARDING_WRITE(T, DrawingCodecBody)
#define CAD_DRAWING_DEFINE_CODEC_VALUE(T) CAD_JSON_DEFINE_FORWARDING_VALUE(T, DrawingCodecBody)
#define CAD_DRAWING_DEFINE_CODEC_READ(T) CAD_JSON_DEFINE_FORWARDING_READ(T, DrawingCodecBody)
