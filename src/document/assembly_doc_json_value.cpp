#include "document/assembly_doc_json.h"

// The assembly document's value tree (comparisons, fingerprints); see assembly_doc_json.cpp.

namespace cad::json {

bool Codec<AssemblyDoc, Auto>::value(const AssemblyDoc& v, JsonValue& out, ValueContext& cx) {
    return nested_value(cx, [&] { return detail::value_fields(v, description_of<AssemblyDoc>.fields, out, cx); });
}

}  // namespace cad::json
