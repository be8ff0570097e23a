/*
 * Checks a layer name before export and words the refusal; blank names and control characters are
 * reported ahead of reserved characters.
 */
#include "file_io/dxf_names.h"

#include <fmt/format.h>

#include "cad_core/unicode.h"

namespace cad {

namespace {

// Tested on decoded characters because bytes 0x80 to 0x9F also occur inside ordinary UTF-8
// sequences.
bool control_character(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string> dxf_layer_name_problem(std::string_view name) {
    bool control = false;
    // The loop has no step of its own: decode_utf8 must advance pos.
    for (std::size_t pos = 0; pos < name.size();)
        if (const auto c = decode_utf8(name, pos); c && control_character(*c)) control = true;
    if (control || trim_unicode_whitespace(name).empty())
        return std::string("DXF export: layer name cannot be blank or contain control characters");
    // Reserved characters are ASCII, so a byte search cannot match inside a longer UTF-8 sequence.
    if (const std::size_t at = name.find_first_of(kDxfReservedNameCharacters); at != std::string_view::npos)
        return fmt::format("DXF export: layer name {} contains '{}', which DXF does not allow in layer names", name,
                           name[at]);
    return std::nullopt;
}

}  // namespace cad
