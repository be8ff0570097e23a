#pragma once
// The toolbox's fastener files: the part file of one bolt, nut or washer (features/fasteners.h)
// written on demand into the toolbox folder of an assembly, one file per distinct fastener, and
// reused by later requests. Runs on the user-interface thread; the only lasting effect is the
// file. The text is proved to open as a part before it is written, and written atomically, so a
// reader never meets a half-written or unreadable fastener.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include "features/fasteners.h"

namespace cad {

struct FastenerError {
    enum class Kind : std::uint8_t { Invalid, Io, Json };
    Kind kind = Kind::Invalid;
    std::string text;           // the refusal, the system's message or the JSON layer's message
    std::error_code io_code{};  // Io only

    // "invalid fastener: {}", "toolbox I/O: {}", "toolbox JSON: {}".
    std::string to_string() const;
    friend bool operator==(const FastenerError&, const FastenerError&) = default;
};

// The part file text of the fastener: the envelope {document, format_version: 1} through the
// value tree (every object's members in key order), two-space indentation, no line feed at the
// end. A refusal of fastener_part is Invalid, a writer failure Json.
std::expected<std::string, FastenerError> fastener_file_text(const FastenerSpec& fastener);

// The path of the fastener's part file for the assembly saved at `base` (toolbox_part_path).
// A file already there that opens as a part is reused as it is, whoever wrote it; anything else
// at the path is replaced. A new text must read back through the part reader (else Json) before
// the folder is created (with its missing parents) and the file written atomically (Io). A
// refused fastener is Invalid before anything on disk is looked at.
std::expected<std::filesystem::path, FastenerError> make_fastener(const std::filesystem::path& base,
                                                                  const FastenerSpec& fastener);

}  // namespace cad
