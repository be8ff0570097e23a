#include "document/document_json.h"

namespace cad::json {

namespace {

constexpr const auto& document_fields() { return description_of<Document>.fields; }

}  // namespace

bool Codec<Document, Auto>::write(PrettyJsonWriter& w, const Document& v) {
    return detail::write_fields(w, v, document_fields(), detail::Owner{"Document", {}});
}

bool Codec<Document, Auto>::value(const Document& v, JsonValue& out, ValueContext& cx) {
    return nested_value(cx, [&] { return detail::value_fields(v, document_fields(), out, cx); });
}

bool Codec<Document, Auto>::read(JsonReader& r, Document& v) {
    return detail::read_fields(r, v, document_fields(), detail::Owner{"Document", {}});
}

}  // namespace cad::json
