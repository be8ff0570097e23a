#pragma once
// The bodies of the drawing codecs that are compiled once (drawing_ir_json.h): each writes,
// values and reads its record or variant through the generic code over its description. Only the
// drawing_ir_json_*.cpp files include this.

#include "drawing/drawing_ir_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

#define CAD_DRAWING_DEFINE_CODEC(T) CAD_JSON_DEFINE_FORWARDING_CODEC(T, DrawingCodecBody)
