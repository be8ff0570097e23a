/*
 * Decides what a file is from three kinds of evidence: the members of its JSON text, its first
 * bytes and the extension in its name. diagnose_wrong_kind works on a text that a reader has
 * already refused. classify_import_file goes by the extension first and opens the file only when
 * that does not settle the matter. The checks of export names, document kinds and native
 * extensions look at the name alone and never touch the disk. No function changes shared state, so
 * they can be called in any order.
 */
#include "file_io/file_kind.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "cad_core/bounded_read.h"
#include "json/reader.h"

namespace cad {

namespace {

// member is the top-level JSON key whose presence marks the kind; description completes the
// sentence "this file is ..., not ...".
struct KindMark {
    DocumentKind kind;
    std::string_view member;
    std::string_view description;
};

// In the order a file's kind is recognised.
constexpr KindMark kKindMarks[] = {
    {DocumentKind::Part, "document", "a part (.cadpart)"},
    {DocumentKind::Assembly, "assembly", "an assembly (.cadasm)"},
    {DocumentKind::Drawing, "sheets", "a drawing (.caddraw)"},
};

const KindMark& mark_of(DocumentKind kind) {
    for (const auto& m : kKindMarks)
        if (m.kind == kind) return m;
    // Reached only by a value without a row in the table; the reference returned still points at
    // static storage.
    return kKindMarks[0];
}

constexpr std::string_view kOleSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::string_view kStepSignature{"ISO-10303-21"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The extension in ASCII lower case; empty when there is none or it is not UTF-8.
std::string lower_extension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (ext.empty()) return {};
    ext.erase(0, 1);
    // A valid prefix shorter than the whole means a bad byte in the extension. It then counts as
    // none, and classify_import_file goes on to the first bytes.
    if (valid_utf8_prefix(ext) != ext.size()) return {};
    for (char& c : ext) c = ascii_lower(c);
    return ext;
}

}  // namespace

CadError diagnose_wrong_kind(std::string_view text, DocumentKind expected, const json::JsonReadError& error) {
    const auto own = [&] { return CadError::serialization(error.to_string()); };
    auto object = json::parse_json_object(text);
    if (!object) return own();
    // With the expected member present the kind is right and the refusal has another cause, which
    // only the reader's own message tells.
    if (object->contains(mark_of(expected).member)) return own();
    // The table's order decides between several marks: a text with both "assembly" and "sheets",
    // refused as a part, is called an assembly.
    for (const auto& m : kKindMarks) {
        if (object->contains(m.member)) {
            return CadError::serialization("this file is " + std::string(m.description) + ", not " +
                                           std::string(mark_of(expected).description));
        }
    }
    return own();
}

std::expected<bool, CadError> read_file_head(const std::filesystem::path& path, std::string_view signature) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(CadError::io_errno(errno));
    std::string head(signature.size(), '\0');
    std::size_t got = 0;
    // One read may return fewer bytes than asked for, so the loop goes on until the head is full
    // or the file ends.
    while (got < head.size()) {
        ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            int err = errno;
            ::close(fd);
            return std::unexpected(CadError::io_errno(err));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The count matters because head starts out filled with zero bytes, which a short file leaves
    // in place.
    return got == head.size() && head == signature;
}

std::expected<ImportKind, CadError> classify_import_file(const std::filesystem::path& path) {
    const std::string ext = lower_extension(path);
    // Settled by the name alone: the file is not opened, so even a missing one is classified as
    // STEP here.
    if (ext == "stp" || ext == "step") return ImportKind::Step;
    if (ext == "sldprt" || ext == "sldasm") {
        auto ole = read_file_head(path, kOleSignature);
        if (!ole) return std::unexpected(std::move(ole.error()));
        if (!*ole) {
            return std::unexpected(CadError::other(
                path.string() +
                " has a SolidWorks extension but is not an OLE compound document (wrong or renamed file)"));
        }
        // Both kinds share the one signature, so only the extension tells a part from an assembly.
        return ext == "sldprt" ? ImportKind::SolidWorksPart : ImportKind::SolidWorksAssembly;
    }
    auto ole = read_file_head(path, kOleSignature);
    if (!ole) return std::unexpected(std::move(ole.error()));
    // Without one of the two extensions nothing here marks an assembly, so an OLE file counts as a
    // part.
    if (*ole) return ImportKind::SolidWorksPart;
    auto step = read_file_head(path, kStepSignature);
    if (!step) return std::unexpected(std::move(step.error()));
    if (*step) return ImportKind::Step;
    return std::unexpected(CadError::other(path.string() + " is not a recognizable SolidWorks or STEP file"));
}

bool has_extension_ignore_case(const std::filesystem::path& path, std::string_view extension) {
    std::string ext = path.extension().string();
    if (ext.empty()) return false;
    ext.erase(0, 1);
    // The loop below indexes both texts with one counter and relies on their equal length.
    if (valid_utf8_prefix(ext) != ext.size() || ext.size() != extension.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (ascii_lower(ext[i]) != ascii_lower(extension[i])) return false;
    return true;
}

std::optional<std::string> export_name_refusal(const std::filesystem::path& path, std::string_view format,
                                               std::initializer_list<std::string_view> extensions) {
    std::string wanted;
    for (const std::string_view e : extensions) {
        if (has_extension_ignore_case(path, e)) return std::nullopt;
        // Built while searching, in the caller's order: "step" and "stp" give ".step or .stp".
        wanted += wanted.empty() ? "." : " or .";
        wanted += e;
    }
    return std::string(format) + " export requires a " + wanted + " filename";
}

namespace {

// The final extension without its dot, as the name's bytes.
std::string extension_text(const std::filesystem::path& path) {
    std::string ext = path.extension().native();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return ext;
}

std::string_view kind_plural(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Part: return "parts";
        case DocumentKind::Assembly: return "assemblies";
        case DocumentKind::Drawing: return "drawings";
    }
    return "parts";
}

}  // namespace

DocumentKind document_kind_of_path(const std::filesystem::path& path) {
    // A name that is not valid UTF-8 is still read by its extension, so that such an assembly
    // does not open as a part.
    std::string name = path.filename().native();
    constexpr std::string_view kBackup = ".autosave";
    // "frame.cadasm.autosave" loses its last nine characters and is judged as "frame.cadasm". The
    // suffix is matched with its case, unlike the extensions below, and is removed once.
    if (name.size() > 8 && name.ends_with(kBackup)) name.resize(name.size() - kBackup.size());
    const std::string ext = extension_text(name);
    if (is_drawing_extension(ext)) return DocumentKind::Drawing;
    if (ascii_equal_ignore_case(ext, "cadasm")) return DocumentKind::Assembly;
    return DocumentKind::Part;
}

bool is_drawing_extension(std::string_view extension) { return ascii_equal_ignore_case(extension, "caddraw"); }

std::optional<std::string> native_extension_refusal(DocumentKind kind, const std::filesystem::path& target) {
    const std::string ext = extension_text(target);
    // Neither an extension this long nor one with invalid UTF-8 can equal a native one, so there
    // is nothing to object to.
    if (ext.size() > 15 || valid_utf8_prefix(ext) != ext.size()) return std::nullopt;
    const bool native = ascii_equal_ignore_case(ext, "cadpart") || ascii_equal_ignore_case(ext, "cadasm") ||
                        ascii_equal_ignore_case(ext, "caddraw");
    if (!native || ascii_equal_ignore_case(ext, document_extension(kind))) return std::nullopt;
    return "Save " + std::string(kind_plural(kind)) + " with the ." + std::string(document_extension(kind)) +
           " extension; the selected native extension belongs to a different document type";
}

}  // namespace cad
