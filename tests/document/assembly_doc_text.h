#pragma once
// The assembly record as the tests read and write it: the whole document as file text, and the
// value trees of the document-wide records. The program goes through the assembly file
// (file_io/assembly_file.h), which adds the format's checks around the same codec.

#include <expected>
#include <string>
#include <string_view>

#include "document/assembly_doc.h"
#include "json/value.h"

namespace cad {

// The file text of the document record (two-space indentation, no final line break). Fails only
// for a part path that is not valid UTF-8: "path contains invalid UTF-8 characters".
std::expected<std::string, json::JsonWriteError> assembly_to_pretty_text(const AssemblyDoc& document);

// Reads a text holding one document record, with the reader's exact error texts and position
// ("missing field `suppressed` at line 12 column 7").
std::expected<AssemblyDoc, json::JsonReadError> assembly_from_text(std::string_view text);

// The document-wide records as objects ordered by key; 32-bit numbers are widened exactly and
// non-finite numbers become null. Nothing in them can fail.
json::JsonValue document_meta_to_json_value(const DocumentMeta& meta);
json::JsonValue named_view_to_json_value(const NamedView& view);
json::JsonValue named_view_projection_to_json_value(NamedViewProjection projection);
json::JsonValue appearance_to_json(const Appearance& appearance);

}  // namespace cad
