#pragma once
// The file form of a revision table row, apart from document/document_json.h so that the drawing
// records, whose pages hold revision tables, describe theirs without the whole document codec.

#include "document/document.h"
#include "json/codec_core.h"
#include "json/describe.h"
#include "json/forwarding_codec.h"

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<RevisionRow>) {
    using namespace json;
    return record<RevisionRow>("RevisionRow", required("rev", &RevisionRow::rev),
                               required("description", &RevisionRow::description), required("date", &RevisionRow::date),
                               required("approved", &RevisionRow::approved));
}

}  // namespace cad

namespace cad::json {

CAD_JSON_OUT_OF_LINE_CODEC(RevisionRow)

}  // namespace cad::json
