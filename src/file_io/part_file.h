#pragma once
// Part files (.cadpart): UTF-8 JSON holding one envelope {format_version, document}. The writer
// writes the lowest version that holds the document and proves the text can be opened again
// before anyone writes it to disk; the reader accepts versions 1 to 14 and migrates older
// files on the way in. Every part save and part open goes through here.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/format_version.h"
#include "json/error.h"

namespace cad {

// The version probe of part and assembly files: everything but format_version is skipped.
struct FormatEnvelope {
    std::uint32_t format_version = 0;
    friend bool operator==(const FormatEnvelope&, const FormatEnvelope&) = default;
};

struct PartFile {
    std::uint32_t format_version = 0;
    Document document;
    friend bool operator==(const PartFile&, const PartFile&) = default;
};

// The newest version this build reads.
inline constexpr std::uint32_t kNewestReadablePartVersion = kLatestPartFormatVersion;

// The file text of the document (no line feed after the last "}"), or an error: a plane nested
// deeper than the file holds (document_nesting_check's text), else a Serialization error with
// the writer's message, or "part cannot be reopened: {reader's error}" when the text does not
// read back. The document is not changed.
std::expected<std::string, CadError> serialize_part_file(const Document& document);

// serialize_part_file, then the atomic write; nothing is written when serialising fails.
std::expected<void, CadError> save_part_file(const Document& document, const std::filesystem::path& path);

// The format_version of a part or assembly text, or a Serialization error with the reader's
// text.
std::expected<std::uint32_t, CadError> probe_format_version(std::string_view text);

// probe_format_version, then the refusal of version 0 and of versions past `newest`:
// "unsupported format_version {} (this build reads <= {})".
std::expected<std::uint32_t, CadError> readable_format_version(std::string_view text, std::uint32_t newest);

// The envelope of a whole text, exactly as written (no version check, no migration). A number
// the file holds as null (written so because it was not finite) reads as its member's default;
// `defaulted`, when given, receives how many did.
std::expected<PartFile, json::JsonReadError> parse_part_file_text(std::string_view text,
                                                                  std::size_t* defaulted = nullptr);

// The words the status line adds when an opened file held numbers as null, which were read as
// their defaults: "1 number the file held as null was read as its default", or "{n} numbers the
// file held as null were read as their defaults". Shared by the part, assembly and drawing opens.
std::string defaulted_numbers_note(std::size_t count);

// What loading does after reading the file: the byte-order mark removal and UTF-8 check (the
// file reader's error, naming `source` in place of the path), the version probe and its range
// check, the full read (a file of another kind is named as such), the migrations of older
// versions and the stored rollback applied afresh, so every feature is rebuilt, and the refusal
// of planes nested deeper than the editors follow (document_nesting_check's text). For texts that
// do not come from a file of their own (templates held in memory, recovered backups).
std::expected<Document, CadError> part_document_from_text(std::string_view text,
                                                          std::string_view source = "the part text",
                                                          std::size_t* defaulted = nullptr);

// The document of the part file at `path` (read whole, at most 1 GiB, a leading byte-order mark
// removed), through part_document_from_text; `defaulted` as there.
std::expected<Document, CadError> load_part_file(const std::filesystem::path& path, std::size_t* defaulted = nullptr);

}  // namespace cad
