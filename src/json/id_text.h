#pragma once
// The text of a 16-byte identifier wherever the user interface writes one: the 36-character
// lower-case hyphenated form of the files, in a fixed buffer that callers use as a string, so
// naming an identifier allocates nothing.

#include <array>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "json/text.h"

namespace cad::json {

struct UuidText {
    std::array<char, 36> chars{};

    std::string_view view() const { return {chars.data(), chars.size()}; }
    operator std::string_view() const { return view(); }  // NOLINT: used where a text is expected
    std::string str() const { return std::string(view()); }
    friend bool operator==(const UuidText&, const UuidText&) = default;
};

inline UuidText id128_to_uuid_text(const UuidBytes& bytes) {
    UuidText text;
    format_uuid(bytes, text.chars.data());
    return text;
}

}  // namespace cad::json
