#pragma once
// Telling files apart: the sentence for a document file of the wrong kind (an assembly opened
// as a part), the classification of files offered for conversion by extension and first bytes,
// the extension test of the loaders that pick a reader by extension, and a document's kind by its
// file name.

#include <expected>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "json/error.h"
#include "platform/user_files.h"

namespace cad {

// The Serialization error for a text that the reader of `expected` refused with `error`:
// "this file is {found}, not {expected}" when the text is a JSON object that lacks the member
// marking the expected kind but has one marking another (document, assembly, sheets, tried in
// this order); otherwise the reader's own error text.
CadError diagnose_wrong_kind(std::string_view text, DocumentKind expected, const json::JsonReadError& error);

enum class ImportKind : std::uint8_t { SolidWorksPart, SolidWorksAssembly, Step };

// By extension (case-insensitive) and, unless it is a STEP extension, by the first bytes: an
// OLE compound document is a native file of the other system, "ISO-10303-21" a STEP file.
// Unrecognised files are Other errors naming the path; read failures Io errors.
std::expected<ImportKind, CadError> classify_import_file(const std::filesystem::path& path);

// True when the file begins with `signature` (a shorter file never does); Io when it cannot be
// opened or read.
std::expected<bool, CadError> read_file_head(const std::filesystem::path& path, std::string_view signature);

// True when the final component's extension (after its last dot) is UTF-8 and equals
// `extension` ignoring ASCII case.
bool has_extension_ignore_case(const std::filesystem::path& path, std::string_view extension);

// The refusal of an export that writes one fixed format to `path`, so that no file carries a name
// that promises another format: none when the name ends in one of `extensions` (ignoring ASCII
// case), else "{format} export requires a .{first} filename" ("... a .step or .stp filename").
std::optional<std::string> export_name_refusal(const std::filesystem::path& path, std::string_view format,
                                               std::initializer_list<std::string_view> extensions);

// By the extension alone (ASCII case ignored): caddraw a drawing, cadasm an assembly, anything
// else (or none) a part. An autosave backup's name ("{name}.{ext}.autosave") counts by the
// document's extension before its own.
DocumentKind document_kind_of_path(const std::filesystem::path& path);
// Exactly "caddraw" with ASCII letters compared without case.
bool is_drawing_extension(std::string_view extension);

// Why a document of `kind` may not be saved under `target`: its extension is the native one of
// another kind, so the file would open as the wrong document ("Save {parts|assemblies|drawings}
// with the .{ext} extension; the selected native extension belongs to a different document
// type"). None for the kind's own extension and for any other name.
std::optional<std::string> native_extension_refusal(DocumentKind kind, const std::filesystem::path& target);

}  // namespace cad
