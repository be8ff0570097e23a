#include "document/document_json.h"

// The document's file reader; see document_json.cpp.

namespace cad::json {

bool Codec<Document, Auto>::read(JsonReader& r, Document& v) {
    return detail::read_fields(r, v, description_of<Document>.fields, detail::Owner{"Document", {}});
}

}  // namespace cad::json
