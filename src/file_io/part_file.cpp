#include "file_io/part_file.h"

#include <variant>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/log.h"
#include "document/part_migrations.h"
#include "file_io/file_envelopes.h"
#include "file_io/file_kind.h"
#include "json/io.h"
#include "platform/atomic_file.h"

namespace cad {

std::expected<std::string, CadError> serialize_part_file(const Document& document) {
    // Refused before writing, naming the plane, rather than written and then unreadable.
    if (auto nesting = document_nesting_check(document); !nesting) return std::unexpected(std::move(nesting.error()));
    const std::uint32_t version = choose_part_format_version(document);

    auto text = envelope_text(version, "document", document);
    if (!text) return text;

    // A file that cannot be opened again must never replace a good one.
    if (auto back = parse_part_file_text(*text); !back)
        return std::unexpected(CadError::serialization("part cannot be reopened: " + back.error().to_string()));
    return text;
}

std::expected<void, CadError> save_part_file(const Document& document, const std::filesystem::path& path) {
    auto text = serialize_part_file(document);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, path);
}

std::expected<std::uint32_t, CadError> probe_format_version(std::string_view text) {
    auto envelope = json::parse_text<FormatEnvelope>(text);
    if (!envelope) return std::unexpected(CadError::serialization(envelope.error().to_string()));
    return envelope->format_version;
}

std::expected<std::uint32_t, CadError> readable_format_version(std::string_view text, std::uint32_t newest) {
    auto version = probe_format_version(text);
    if (!version) return version;
    if (*version == 0 || *version > newest) {
        return std::unexpected(CadError::serialization(
            fmt::format("unsupported format_version {} (this build reads <= {})", *version, newest)));
    }
    return version;
}

std::expected<PartFile, json::JsonReadError> parse_part_file_text(std::string_view text, std::size_t* defaulted) {
    return json::parse_file_text<PartFile>(text, defaulted);
}

std::string defaulted_numbers_note(std::size_t count) {
    if (count == 1) return "1 number the file held as null was read as its default";
    return fmt::format("{} numbers the file held as null were read as their defaults", count);
}

namespace {

// part_document_from_text for a text already known to be UTF-8 without a byte-order mark.
std::expected<Document, CadError> document_from_checked_text(std::string_view text, std::size_t* defaulted) {
    auto version = readable_format_version(text, kNewestReadablePartVersion);
    if (!version) return std::unexpected(std::move(version.error()));
    auto file = parse_part_file_text(text, defaulted);
    if (!file) return std::unexpected(diagnose_wrong_kind(text, DocumentKind::Part, file.error()));
    // The probed version decides the migrations, not the envelope's own member.
    Document document = std::move(file->document);
    ready_loaded_part(document, *version);
    // The editors walk plane references recursively; a file nesting them deeper than they
    // allow is refused here rather than crashing the first editor that opens the plane.
    if (auto nesting = document_nesting_check(document); !nesting) return std::unexpected(std::move(nesting.error()));
    return document;
}

}  // namespace

std::expected<Document, CadError> part_document_from_text(std::string_view text, std::string_view source,
                                                          std::size_t* defaulted) {
    // The reader takes string bytes as they are; a text that skipped the file reader's check
    // would open with names or paths that can never be saved again.
    auto checked = utf8_check_text(source, text);
    if (!checked) return std::unexpected(std::move(checked.error()));
    return document_from_checked_text(*checked, defaulted);
}

std::expected<Document, CadError> load_part_file(const std::filesystem::path& path, std::size_t* defaulted) {
    auto text = read_text_file_bounded(path, kDocumentReadLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    auto document = document_from_checked_text(*text, defaulted);
    if (!document) return document;
    log_target("file_io")->info("loaded part path={}", path.string());
    return document;
}

}  // namespace cad
