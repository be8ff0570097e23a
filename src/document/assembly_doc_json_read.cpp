#include "document/assembly_doc_json.h"

// The assembly document's reader; see assembly_doc_json.cpp.

namespace cad::json {

bool Codec<AssemblyDoc, Auto>::read(JsonReader& r, AssemblyDoc& v) {
    return detail::read_fields(r, v, description_of<AssemblyDoc>.fields, detail::Owner{"AssemblyDoc", {}});
}

}  // namespace cad::json
