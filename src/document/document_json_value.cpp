#include "document/document_json.h"

// The document's compact value (fingerprints, comparisons); see document_json.cpp.

namespace cad::json {

bool Codec<Document, Auto>::value(const Document& v, JsonValue& out, ValueContext& cx) {
    return nested_value(cx, [&] { return detail::value_fields(v, description_of<Document>.fields, out, cx); });
}

}  // namespace cad::json
