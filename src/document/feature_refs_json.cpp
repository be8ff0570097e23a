/*
 * Defines in one unit the PlaneRef codec its header declares.
 */
#include "document/feature_refs_json.h"

#include "json/codec.h"

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(PlaneRef, PlaneRefCodecBody)

}  // namespace cad::json
