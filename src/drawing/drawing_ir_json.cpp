// The drawing document, its version probe and the whole-text entry points.

#include "drawing/drawing_ir_json.h"

#include "drawing/drawing_ir_json_codec.h"
#include "json/io.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingDocument)

}  // namespace cad::json

namespace cad {

std::expected<DrawingVersionProbe, json::JsonReadError> parse_drawing_version_probe(std::string_view text) {
    auto envelope = json::parse_text<DrawingEnvelope>(text);
    if (!envelope) return std::unexpected(std::move(envelope.error()));
    // An absent version stays empty here, unlike the 1 the document reader fills in. "sheets":
    // null counts as no sheets, while an empty array still counts as having them.
    return DrawingVersionProbe{envelope->format_version, envelope->sheets.present && !envelope->sheets.null};
}

std::expected<DrawingDocument, json::JsonReadError> parse_drawing_document(std::string_view text,
                                                                           std::size_t* defaulted) {
    // `defaulted` is handed on as given, and is null when the caller left it out.
    return json::parse_file_text<DrawingDocument>(text, defaulted);
}

}  // namespace cad
