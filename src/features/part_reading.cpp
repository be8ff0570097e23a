#include "features/part_reading.h"

#include "json/io.h"

namespace cad {

std::expected<VersionEnvelope, json::JsonReadError> parse_version_envelope_fx(std::string_view text) {
    return json::parse_text<VersionEnvelope>(text);
}

std::expected<NativePartFile, json::JsonReadError> parse_native_part_file_fx(std::string_view text) {
    return json::parse_text<NativePartFile>(text);
}

}  // namespace cad
