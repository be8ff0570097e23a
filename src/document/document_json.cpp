#include "document/document_json.h"

// The document's file writer. Its writer, value writer and reader are each a large instantiation of the
// generic codec over every record a part holds, so each has a translation unit of its own
// (document_json_value.cpp, document_json_read.cpp).

namespace cad::json {

bool Codec<Document, Auto>::write(PrettyJsonWriter& w, const Document& v) {
    return detail::write_fields(w, v, description_of<Document>.fields, detail::Owner{"Document", {}});
}

}  // namespace cad::json
