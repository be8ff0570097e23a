#pragma once
// The generic code over descriptions and value types: for every member type one codec with the
// three operations of the JSON layer,
//   write (pretty file text at the writer's position),
//   value (the value twin in a JsonValue tree, for fingerprints and comparisons),
//   read  (from the pull reader, with the exact error texts),
// and the entry points over whole texts (json/io.h). A codec is chosen by the member's type and
// an optional selector (json/describe.h); containers pass their selector on to their contents
// unless ListOf / MapOf give the contents their own.
//
// This header brings the whole layer: codec_core.h (the template and the shared reader helpers),
// codec_scalars.h, codec_containers.h, codec_records.h and codec_variants.h. The tests' check of
// the descriptions is tests/support/description_check.h.

#include "json/codec_containers.h"
#include "json/codec_core.h"
#include "json/codec_records.h"
#include "json/codec_scalars.h"
#include "json/codec_variants.h"
