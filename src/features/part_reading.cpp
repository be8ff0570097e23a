#include "features/part_reading.h"

#include "json/io.h"

namespace cad {

std::expected<VersionEnvelope, json::JsonReadError> parse_version_envelope_fx(std::string_view text) {
    return json::parse_text<VersionEnvelope>(text);
}

std::expected<NativePartFile, json::JsonReadError> parse_native_part_file_fx(std::string_view text) {
    // The part file reader's own rule: a number the writer could only store as null reads as its
    // field's default, so a derived body reads every part its own tab opens.
    return json::parse_file_text<NativePartFile>(text);
}

}  // namespace cad
