#pragma once
// Every input file is read whole through here, refused above a caller-given byte limit before
// any content is read, and never read past the limit even if the file grows meanwhile. A path
// that names no regular file (a folder, a FIFO, a device) is refused at once, without waiting
// for a writer. The content is held once, in a buffer of the reported size.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cad_core/error.h"

namespace cad {

inline constexpr std::uint64_t kDocumentReadLimit = 1073741824;  // 1 GiB
inline constexpr std::uint64_t kDxfReadLimit = 536870912;        // 512 MiB

// The bytes of the file (held in a std::string; no encoding implied).
std::expected<std::string, CadError> read_file_bounded(const std::filesystem::path& path, std::uint64_t limit);

// The same for the file `name` in the folder open as the descriptor `folder` (openat), named
// `shown` in the texts: a rename of the folder after it was opened cannot lead the read elsewhere.
// With `follow_last_link` false a name that is a symbolic link is refused (O_NOFOLLOW).
std::expected<std::string, CadError> read_file_bounded_at(int folder, std::string_view name,
                                                          const std::filesystem::path& shown, std::uint64_t limit,
                                                          bool follow_last_link = true);

// read_file_bounded, then the byte-order mark removed and the UTF-8 check.
std::expected<std::string, CadError> read_text_file_bounded(const std::filesystem::path& path, std::uint64_t limit);

// The byte-order mark removal and UTF-8 check alone, for bytes already read.
std::expected<std::string, CadError> utf8_check_input(const std::filesystem::path& path, std::string bytes);

// The same check for text that did not come from a file, without a copy: the text after its
// byte-order mark, or the same error naming `source` where the others name the path.
std::expected<std::string_view, CadError> utf8_check_text(std::string_view source, std::string_view bytes);

// The same bytes without a leading EF BB BF; unchanged when fewer than three bytes.
std::string_view strip_utf8_bom(std::string_view bytes);

// Length of the longest valid UTF-8 prefix.
std::size_t valid_utf8_prefix(std::string_view bytes);

}  // namespace cad
