/*
 * Thin wrappers over the templated JSON codec: the text functions hand its result or error
 * straight back, while the record functions unwrap its fallible conversion and end in fatal() with
 * the error message if it ever fails.
 */
#include "assembly_doc_text.h"

#include <utility>

#include "cad_core/fatal.h"
#include "document/assembly_doc_json.h"
#include "json/io.h"

namespace cad {

namespace {

// For records that hold no path or other refusable value: their conversion cannot fail.
template <class T>
json::JsonValue infallible_value(const T& v) {
    auto value = json::to_value(v);
    if (!value) fatal("value conversion failed: " + value.error().message);
    // Dereferencing a named result gives an lvalue, so without the move the return would copy the
    // whole value tree.
    return std::move(*value);
}

}  // namespace

std::expected<std::string, json::JsonWriteError> assembly_to_pretty_text(const AssemblyDoc& document) {
    return json::to_pretty_text(document);
}

std::expected<AssemblyDoc, json::JsonReadError> assembly_from_text(std::string_view text) {
    return json::parse_text<AssemblyDoc>(text);
}

json::JsonValue document_meta_to_json_value(const DocumentMeta& meta) { return infallible_value(meta); }
json::JsonValue named_view_to_json_value(const NamedView& view) { return infallible_value(view); }
json::JsonValue named_view_projection_to_json_value(NamedViewProjection projection) {
    return infallible_value(projection);
}
json::JsonValue appearance_to_json(const Appearance& appearance) { return infallible_value(appearance); }

}  // namespace cad
