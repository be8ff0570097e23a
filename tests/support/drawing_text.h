#pragma once
// The pretty JSON text of a drawing document record, its members in declaration order: what the
// tests compare written and read records by. The program writes drawing files through
// serialize_drawing_file, which adds the file's own checks.

#include <expected>
#include <string>

#include "drawing/drawing_ir_json.h"
#include "json/io.h"

namespace cad {

inline std::expected<std::string, json::JsonWriteError> drawing_document_text(const DrawingDocument& document) {
    return json::to_pretty_text(document);
}

}  // namespace cad
